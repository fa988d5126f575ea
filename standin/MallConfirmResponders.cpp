/*
 * Answers the exchange pre-check by finding the requested gift in the demo list and building its
 * record from its place there. Both demo files are read again on each call, so nothing is kept
 * between requests. The record depends on the arguments alone, which lets order placement build it
 * a second time and compare session keys.
 */
#include "standin/MallConfirmResponders.h"

#include "standin/MallAddressResponders.h"
#include "standin/MallService.h"

#include <fstream>
#include <sstream>

namespace standin {

namespace {

using Json = nlohmann::ordered_json;

// A missing or malformed file gives an empty object, so the callers' value() lookups fall back to
// their defaults.
Json readConfirmFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    Json value = Json::parse(text.str(), nullptr, false);
    return value.is_discarded() ? Json::object() : value;
}

// The subscriber's first demo address with the display names of its regions.
Json firstAddress(const Json& addresses, const std::string& number, const std::string& demoDir) {
    // An unknown number yields an empty array and then null, which the record builder treats as no
    // address.
    const Json list = addresses.value("subscribers", Json::object()).value(number, Json::array());
    if (!list.is_array() || list.empty()) return Json();
    Json a = list[0];
    addMallRegionNames(a, demoDir);
    return a;
}

}  // namespace

Json mallExchangeRecord(const Json& gift, std::size_t index, const Json& address,
                        const std::string& number) {
    Json record;
    // The gifts without stock check (every fifth) are the virtual ones.
    const bool physical = index % 5 != 4;
    const bool noAddress = !physical || index % 4 == 3 || address.is_null();
    record["isLogicWare"] = physical ? 1 : 0;
    // A virtual gift also counts as noAddress, so the physical test keeps its flag at 0; place 7
    // is physical without an address and gets 1.
    record["needWriteAddr"] = physical && noAddress ? 1 : 0;
    record["isExistPLWare"] = !mallText(gift, "provinceCode").empty();
    // Tested before the physical check, so a virtual gift at place 29 also gets the text; place 7
    // costs 10 + 1 * 5 = 15.
    if (index % 6 == 5)
        record["intergralValue"] = "NULL";
    else
        record["intergralValue"] = physical ? 10 + static_cast<int>(index % 3) * 5 : 0;
    static const char* kLessTypes[] = {"1", "2", "3"};
    record["lessType"] = index % 10 >= 7 ? kLessTypes[index % 10 - 7] : "0";
    // Ends in the last four digits, or in the whole number if it is shorter: "W0006" with
    // 13800138000 gives "SKW00068000".
    record["sessionKey"] = "SK" + mallText(gift, "wareId") + number.substr(number.size() > 4 ? number.size() - 4 : 0);
    record["wareInfo"] = {{"wareId", gift.value("wareId", Json(""))}, {"wareName", mallText(gift, "wareName")}};
    record["userCurAddr"] = physical && !noAddress ? address : Json("");
    return record;
}

void addMallConfirmResponders(MallService& mall, const std::string& demoDir) {
    const std::string giftsPath = demoDir + "/mall/gifts.json";
    const std::string addressesPath = demoDir + "/mall/addresses.json";
    mall.addResponder("zjdh", [giftsPath, addressesPath, demoDir](const MallCall& call) {
        const std::string wareId = mallText(call.bean, "wareId");
        const Json gifts = readConfirmFile(giftsPath).value("gifts", Json::array());
        for (std::size_t i = 0; i < gifts.size(); ++i) {
            if (mallText(gifts[i], "wareId") != wareId) continue;
            const Json address = firstAddress(readConfirmFile(addressesPath), call.number, demoDir);
            return MallReply{mallExchangeRecord(gifts[i], i, address, call.number), std::nullopt, {}};
        }
        return MallReply{Json(), std::string("1001"), "该礼品不存在或已下架"};
    });
}

}  // namespace standin
