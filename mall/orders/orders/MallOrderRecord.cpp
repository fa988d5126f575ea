#include "mall/orders/orders/MallOrderRecord.h"

#include "mall/frame/protocol/MallServerProtocol.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextMetrics.h"

#include <cstdio>

namespace mall::orders {

std::string orderText(const nlohmann::json& record, const char* key) {
    if (!record.is_object()) return {};
    auto it = record.find(key);
    if (it == record.end() || it->is_null()) return {};
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number()) return it->dump();
    return {};
}

long long orderInteger(const nlohmann::json& record, const char* key) {
    if (!record.is_object()) return 0;
    auto it = record.find(key);
    if (it == record.end()) return 0;
    if (it->is_number_integer()) return it->get<long long>();
    if (it->is_number()) return static_cast<long long>(it->get<double>());
    if (!it->is_string()) return 0;
    long long n = 0;
    if (std::sscanf(it->get<std::string>().c_str(), "%lld", &n) != 1) return 0;
    return n;
}

std::string MallCardSendKey(const std::string& ordSeq, int section, int row) {
    return ordSeq + "/" + std::to_string(section) + "/" + std::to_string(row);
}

std::string orderPictureURL(const std::string& path) {
    return frame::mallPictureURL("ware", path, "_110");
}

double orderLineWidth(const std::string& text) {
    return ui::TextMetrics::current().measure(text, ui::Font::systemFont(16), 100).width;
}

}  // namespace mall::orders
