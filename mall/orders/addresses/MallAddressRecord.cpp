/*
 * Reads the fields of an address record as text, joins its region names into one line, and fills
 * the answer-handling settings the address screens share.
 */
#include "mall/orders/addresses/ROZavuHDMyAddressDelegate.h"

namespace mall::orders {

std::string addressText(const MallAddressRecord& record, const char* key) {
    if (!record.is_object()) return {};
    const auto it = record.find(key);
    // A record that is no object, a missing key and a JSON null all read as empty text, so callers
    // need no checks.
    if (it == record.end() || it->is_null()) return {};
    if (it->is_string()) return it->get<std::string>();
    // A number or boolean returns its JSON text: a mainFlag stored as 1 still equals "1".
    return it->dump();
}

std::string addressRegionLine(const frame::MallAreaTree& tree, const MallAddressRecord& record) {
    // Each level is looked up under the one above, so an unknown city code leaves the province
    // name alone.
    const auto p = tree.provinceRow(addressText(record, "provinceCode"));
    if (!p) return {};
    std::string line = tree.provinceName(*p);
    const auto c = tree.cityRow(*p, addressText(record, "cityCode"));
    if (!c) return line;
    line += tree.cityName(*p, *c);
    const auto k = tree.countyRow(*p, *c, addressText(record, "countyCode"));
    if (!k) return line;
    return line + tree.countyName(*p, *c, *k);
}

frame::MallAnswerHandling addressHandling(int failureTag, bool failureClearsHandover,
                                          bool timeOutBranch) {
    frame::MallAnswerHandling h;
    h.loginBound = true;
    h.clearsHandover = failureClearsHandover;
    h.timeOutBranch = timeOutBranch;
    h.loginPromptForgetsSession = false;
    h.failureTag = failureTag;
    return h;
}

}  // namespace mall::orders
