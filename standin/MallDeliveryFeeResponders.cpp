/*
 * Answers the delivery fee of a gift through a chain of checks, each with its own refusal: the
 * gift must be in the demo list, the province must accept delivery, and the three region codes
 * must fit together. Only then is the fee taken from a fixed table. The gift file is read on each
 * call.
 */
#include "standin/MallDeliveryFeeResponders.h"

#include "standin/MallService.h"

#include <fstream>
#include <map>
#include <sstream>

namespace standin {

namespace {

using Json = nlohmann::ordered_json;

// Numbers are dumped as text, so an id of 12 and an id of "12" compare equal; a missing key gives
// an empty text.
std::string feeText(const Json& j, const char* key) {
    if (!j.is_object() || !j.contains(key)) return {};
    const Json& v = j[key];
    return v.is_string() ? v.get<std::string>() : v.dump();
}

bool knownGift(const std::string& path, const std::string& wareId) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const Json value = Json::parse(text.str(), nullptr, false);
    if (value.is_discarded() || !value.is_object()) return false;
    for (const auto& gift : value.value("gifts", Json::array()))
        if (feeText(gift, "wareId") == wareId) return true;
    return false;
}

}  // namespace

void addMallDeliveryFeeResponders(MallService& mall, const std::string& demoDir) {
    const std::string giftsPath = demoDir + "/mall/gifts.json";
    mall.addResponder("yfcx", [giftsPath](const MallCall& call) {
        // Fee by province; the capital city costs the base fee, other cities 5 more.
        static const std::map<std::string, std::pair<int, std::string>> kFees = {
            {"11", {10, "1101"}}, {"31", {15, "3101"}}, {"44", {20, "4401"}}, {"32", {25, "3201"}}};
        const std::string province = feeText(call.bean, "provinceCode");
        const std::string city = feeText(call.bean, "cityCode");
        const std::string district = feeText(call.bean, "districtCode");
        if (!knownGift(giftsPath, feeText(call.bean, "wareId")))
            return MallReply{Json(), std::string("1001"), "该礼品不存在或已下架"};
        // Must come before the table lookup: this province has no entry there and would otherwise
        // get the general region error 2102.
        if (province == "51")
            return MallReply{Json(), std::string("2101"), "该地区暂不支持配送此礼品"};
        const auto fee = kFees.find(province);
        // rfind at position 0 is a prefix test: "440106" must start with "4401", and that with
        // "44".
        if (fee == kFees.end() || city.rfind(province, 0) != 0 || district.rfind(city, 0) != 0)
            return MallReply{Json(), std::string("2102"), "配送地区有误，请重新选择"};
        // City "4401" pays 20, while "4403" pays 20 + 5 = 25.
        const int value = fee->second.first + (city == fee->second.second ? 0 : 5);
        return MallReply{Json{{"integralValue", value}}, std::nullopt, {}};
    });
}

}  // namespace standin
