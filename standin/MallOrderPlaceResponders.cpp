/*
 * Takes a subscriber from the SMS code through the address list and pre-check to a placed order.
 * The code request and the points spent live in one process-wide state, while gifts and starting
 * points are read from the demo files on each call. Placing an order needs an earlier "fsdxqrm"
 * call for the same number and the session key that the pre-check builds. Points are taken first,
 * then the order goes to the order store, and the reply carries the remaining balance.
 */
#include "standin/MallOrderPlaceResponders.h"

#include "standin/MallAddressResponders.h"
#include "standin/MallConfirmResponders.h"
#include "standin/MallOrderResponders.h"
#include "standin/MallService.h"

#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

namespace standin {

namespace {

using Json = nlohmann::ordered_json;

// The mutex guards all the fields below. It is not recursive, so code that holds it must not call
// mallPointsSpent.
struct PlacementState {
    std::mutex mutex;
    std::set<std::string> codeAsked;             // numbers that asked for their code
    std::map<std::string, long long> spent;      // points taken per number
    int nextOrder = 1;
};

// One instance serves the responders and the free functions below, so the user record and the
// order check see the same spending.
PlacementState& placement() {
    static PlacementState s;
    return s;
}

Json readPlaceFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    Json value = Json::parse(text.str(), nullptr, false);
    return value.is_discarded() ? Json::object() : value;
}

// The whole text must be a number: "12a", an empty text and an overflowing value all give -1.
long long placeInteger(const std::string& text) {
    try {
        size_t used = 0;
        const long long v = std::stoll(text, &used);
        return used == text.size() ? v : -1;
    } catch (...) {
        return -1;
    }
}

MallReply placeRefused(const std::string& msg) {
    return MallReply{Json(), std::string("1001"), msg};
}

// Gives the starting points from the file, without subtracting what was spent; an unknown number
// has 0.
long long pointsOf(const std::string& subscribersPath, const std::string& number) {
    for (const Json& s : readPlaceFile(subscribersPath).value("subscribers", Json::array()))
        if (mallText(s, "number") == number) return placeInteger(mallText(s, "points"));
    return 0;
}

std::string orderDate() {
    return MallOrderStore::timeText(MallOrderStore::Clock::now()).substr(0, 10);
}

}  // namespace

std::string mallDemoSmsCode(const std::string& number) {
    return number.size() >= 4 ? number.substr(number.size() - 4) : std::string("0000");
}

long long mallPointsSpent(const std::string& number) {
    std::lock_guard lock(placement().mutex);
    const auto it = placement().spent.find(number);
    return it == placement().spent.end() ? 0 : it->second;
}

// With nothing spent the text is passed through unchanged, without being parsed; "5000" after
// spending 1200 becomes "3800".
std::string mallPointsLeft(const std::string& points, const std::string& number) {
    const long long spent = mallPointsSpent(number);
    return spent == 0 ? points : std::to_string(placeInteger(points) - spent);
}

// The order counter is left alone, so numbering continues after a reset.
void resetMallOrderPlacement() {
    std::lock_guard lock(placement().mutex);
    placement().codeAsked.clear();
    placement().spent.clear();
}

void addMallOrderPlaceResponders(MallService& mall, const std::string& demoDir,
                                 std::shared_ptr<MallOrderStore> orders) {
    const std::string giftsPath = demoDir + "/mall/gifts.json";
    const std::string subscribersPath = demoDir + "/subscribers.json";

    mall.addResponder("fsdxqrm", [](const MallCall& call) {
        std::lock_guard lock(placement().mutex);
        // Only the request is recorded, since the code itself follows from the number. Placing an
        // order does not clear the entry, so one request also serves later orders.
        placement().codeAsked.insert(call.number);
        return MallReply{Json(""), std::nullopt, {}};
    });

    // The address list as the address store keeps it, each record with the display names of
    // its regions, as the order confirmation's picker shows them.
    mall.addResponder("cxshdz", [demoDir](const MallCall& call) {
        // The names are added to this local list, for the reply only.
        Json list = mallAddressesOf(call.number);
        for (Json& a : list) addMallRegionNames(a, demoDir);
        return MallReply{list, std::nullopt, {}};
    });

    // The pre-check as before, with the address the subscriber chose.
    mall.addResponder("zjdh", [giftsPath, demoDir](const MallCall& call) {
        const std::string wareId = mallText(call.bean, "wareId");
        const Json gifts = readPlaceFile(giftsPath).value("gifts", Json::array());
        for (std::size_t i = 0; i < gifts.size(); ++i) {
            if (mallText(gifts[i], "wareId") != wareId) continue;
            Json chosen = mallChosenAddress(call.number);
            Json first;
            const Json list = mallAddressesOf(call.number);
            if (!list.empty()) first = list[0];
            // The chosen address wins over the first of the list; with neither, the address stays
            // null and the record asks for one.
            Json address = chosen.is_null() ? first : chosen;
            if (address.is_object()) addMallRegionNames(address, demoDir);
            Json record = mallExchangeRecord(gifts[i], i, address, call.number);
            // The record builder leaves out the address at every fourth place, even if one is
            // given. A chosen address overrides that: place 3 would ask for an address but now
            // carries the chosen one. Virtual gifts keep their empty address.
            if (!chosen.is_null() && record.value("isLogicWare", 0) == 1) {
                record["needWriteAddr"] = 0;
                record["userCurAddr"] = address;
            }
            return MallReply{record, std::nullopt, {}};
        }
        return placeRefused("该礼品不存在或已下架");
    });

    // Refusals come in a fixed order, and the first failing check decides the message. No points
    // are taken and no order number is used until all of them, including the balance, have passed.
    mall.addResponder("ddqr", [giftsPath, subscribersPath, orders](const MallCall& call) {
        const std::string wareId = mallText(call.bean, "wareId");
        const Json gifts = readPlaceFile(giftsPath).value("gifts", Json::array());
        std::size_t index = gifts.size();
        for (std::size_t i = 0; i < gifts.size(); ++i)
            if (mallText(gifts[i], "wareId") == wareId) index = i;
        if (index == gifts.size()) return placeRefused("该礼品不存在或已下架");
        const Json& gift = gifts[index];
        // Built without an address because the session key, the gift kind and the fee read from it
        // below do not depend on one.
        const Json check = mallExchangeRecord(gift, index, Json(), call.number);
        {
            std::lock_guard lock(placement().mutex);
            if (!placement().codeAsked.count(call.number)) return placeRefused("请先获取短信验证码");
        }
        if (mallText(call.bean, "confirmCode") != mallDemoSmsCode(call.number))
            return placeRefused("短信验证码错误，请重新输入");
        if (mallText(call.bean, "sessionKey") != mallText(check, "sessionKey"))
            return placeRefused("兑换信息已失效，请重新兑换");
        const long long amount = placeInteger(mallText(call.bean, "amount"));
        // Text that is not a number arrives as -1 and is refused here too.
        if (amount < 1 || amount > 999) return placeRefused("兑换数量有误");
        const bool physical = check.value("isLogicWare", 0) == 1;
        const std::string feeText = mallText(check, "intergralValue");
        // Must be caught before the conversion below, which would turn this text into a fee of -1.
        // The gift at place 5 is refused here.
        if (feeText == "NULL") return placeRefused("此礼品配送积分存在异常");
        const long long fee = physical ? placeInteger(feeText) : 0;
        Json address;
        if (physical) {
            const std::string addressId = mallText(call.bean, "addressId");
            for (const Json& a : mallAddressesOf(call.number))
                if (mallText(a, "addressId") == addressId) address = a;
            // Still null when no address of this subscriber has the requested id, so another
            // subscriber's id does not pass.
            if (address.is_null()) return placeRefused("收货地址不存在，请重新选择");
            const std::string time = mallText(call.bean, "deliverTime");
            if (time != "01" && time != "02" && time != "03") return placeRefused("请选择配送时间");
        }
        const std::string brand = mallText(call.bean, "wareBrand");
        // Any brand other than "1" or "2", including a missing one, uses the "hCurValue" price.
        const char* priceKey = brand == "1" ? "qCurValue" : brand == "2" ? "rCurValue" : "hCurValue";
        const long long price = placeInteger(mallText(gift, priceKey));
        // The fee is charged once per order, not per piece: 2 pieces at 500 with a fee of 15 make
        // 1015.
        const long long total = price * amount + fee;
        long long left = 0;
        std::string ordSeq;
        {
            // The balance check and the deduction share one lock, so two orders arriving together
            // cannot spend the same points. The order number is drawn under it as well, which
            // keeps the counter unique.
            std::lock_guard lock(placement().mutex);
            left = pointsOf(subscribersPath, call.number) - placement().spent[call.number];
            if (left < total) return placeRefused("您的积分不足");
            placement().spent[call.number] += total;
            left -= total;
            char seq[8];
            std::snprintf(seq, sizeof seq, "%04d", placement().nextOrder++);
            // Cuts year, month and day out of a text shaped like 2026-11-01; with counter 1 this
            // gives "D202611010001".
            ordSeq = "D" + orderDate().substr(0, 4) + orderDate().substr(5, 2) + orderDate().substr(8, 2) + seq;
        }
        const std::string picture = mallText(gift, "mainPicFile");
        const std::string name = mallText(gift, "wareName");
        Json consignee{{"CusTel", mallText(address, "receiverTel")},
                       {"CusAdd", mallText(address, "receiverAddress")},
                       {"DelivTimeRequest", physical ? "工作日、双休日均可送货" : ""},
                       {"CusAddCode", mallText(address, "receiverPostCode")},
                       {"CusName", mallText(address, "receiverName")}};
        Json subOrder{{"SubOrdSeq", ordSeq + "-1"}, {"wareId", gift["wareId"]}, {"ItemName", name},
                      {"ItemPayPoint", std::to_string(price * amount)},
                      {"SuborderStatus", "待发货"}, {"ItemType", physical ? "12" : "13"},
                      {"mainPicFile", picture},    {"wareType", physical ? "0" : "1"}};
        // The gift price and the fee are kept apart here; their sum appears only in
        // "orderSumPoint" below.
        Json package{{"PagProductFee", std::to_string(price * amount)},
                     {"PagDeliverFee", std::to_string(fee)},
                     {"suborderList", Json::array({subOrder})}};
        Json group{{"delivInfo", consignee}, {"stackPackage", Json{{"packageList", Json::array({package})}}}};
        // Runs after the placement lock is released, with the points already taken.
        orders->add(Json{{"ordSeq", ordSeq},
                         {"orderSumPoint", std::to_string(total)},
                         {"orderDeliverSumFee", std::to_string(fee)},
                         {"packageNum", std::to_string(amount)},
                         {"pictureList", picture.empty() ? Json::array() : Json::array({picture})}},
                    Json{{"subOrdInfoBeans", Json::array({group})}}, MallOrderStore::Clock::now());
        // The balance is the one computed under the lock, so a later order by the same subscriber
        // does not change this reply.
        Json retInfo{{"ordSeq", ordSeq},
                     {"userScore", std::to_string(left)},
                     {"successRemind", index % 3 == 0 ? "<p>温馨提示：礼品将于七个工作日内送达，请保持手机畅通。</p>" : ""}};
        return MallReply{retInfo, std::nullopt, {}};
    });
}

}  // namespace standin
