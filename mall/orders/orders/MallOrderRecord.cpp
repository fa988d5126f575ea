/*
 * Turns single members of an order's JSON record into text or integers, with "" or 0 for what
 * cannot be read, and derives row keys, picture addresses and line widths from plain arguments,
 * keeping no state between calls.
 */
#include "mall/orders/orders/MallOrderRecord.h"

#include "mall/frame/protocol/MallServerProtocol.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextMetrics.h"

namespace mall::orders {

std::string orderText(const nlohmann::json& record, const char* key) {
    if (!record.is_object()) return {};
    auto it = record.find(key);
    if (it == record.end() || it->is_null()) return {};
    // A string is returned unquoted and unparsed, so "007" keeps its leading zeros.
    if (it->is_string()) return it->get<std::string>();
    // A number in decimal; NaN and the infinities (no number JSON can write) give "".
    if (it->is_number()) return frame::mallNumber(*it) ? frame::mallText(*it) : std::string();
    // Booleans, arrays and objects end here, so a caller cannot tell a member holding true from a
    // missing one.
    return {};
}

long long orderInteger(const nlohmann::json& record, const char* key) {
    return frame::mallIntegerMember(record, key);
}

std::string MallCardSendKey(const std::string& ordSeq, int section, int row) {
    // Order "A7" gives "A7/1/12" for section 1, row 12, but "A7/11/2" for section 11, row 2.
    return ordSeq + "/" + std::to_string(section) + "/" + std::to_string(row);
}

std::string orderPictureURL(const std::string& path) {
    return frame::mallPictureURL("ware", path, "_110");
}

double orderLineWidth(const std::string& text) {
    return ui::TextMetrics::current().measure(text, ui::Font::systemFont(16), 100).width;
}

}  // namespace mall::orders
