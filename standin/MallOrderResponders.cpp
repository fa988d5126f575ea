/*
 * Keeps mall orders in memory and answers the three order interfaces from them. The responders
 * registered at the end share one store through a shared pointer: a call takes its parameter from
 * the bean, asks the store, and turns the result into a reply with data or with a code and a
 * message. An order is a list row, a detail tree and a resend count, and it is found by the
 * "ordSeq" text in its row. The methods that touch the orders take the lock themselves and hand
 * back copies, so callers need no lock and hold no pointer into the store.
 */
#include "standin/MallOrderResponders.h"

#include "standin/MallService.h"

#include <algorithm>
#include <ctime>

namespace standin {

namespace {

using Json = MallOrderStore::Json;

// Numbers are passed as texts too, and the keys keep this order because Json is the ordered kind.
Json subOrder(const char* seq, const char* wareId, const char* name, const char* points,
              const char* status, const char* itemType, const char* picture, const char* wareType) {
    return Json{{"SubOrdSeq", seq},     {"wareId", wareId},       {"ItemName", name},
                {"ItemPayPoint", points}, {"SuborderStatus", status}, {"ItemType", itemType},
                {"mainPicFile", picture}, {"wareType", wareType}};
}

Json package(const char* productFee, const char* deliverFee, Json subOrders) {
    return Json{{"PagProductFee", productFee},
                {"PagDeliverFee", deliverFee},
                {"suborderList", std::move(subOrders)}};
}

Json group(Json consignee, Json packages) {
    return Json{{"delivInfo", std::move(consignee)},
                {"stackPackage", Json{{"packageList", std::move(packages)}}}};
}

Json consignee(const char* name, const char* tel, const char* address) {
    Json c{{"CusTel", tel}, {"CusAdd", address}, {"DelivTimeRequest", "工作日、双休日均可送货"},
           {"CusAddCode", "100000"}};
    // A null name leaves "CusName" out altogether, while an empty one writes the key with an empty
    // text. The demo orders use both forms.
    if (name) c["CusName"] = name;
    return c;
}

}  // namespace

std::string MallOrderStore::timeText(Clock::time_point t) {
    const std::time_t seconds = Clock::to_time_t(t);
    std::tm local{};
    // localtime_r fills the caller's own struct, so threads formatting times at once share no
    // buffer.
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// The figures agree with one another: packages of 900, 200 and 80 points plus 20 for delivery make
// the first order's 1200, and 2990 plus 10 make the third's 3000. "packageNum" follows the
// sub-orders, not the packages: five sub-orders in three packages give "5". Keep both in step when
// changing a gift.
void MallOrderStore::withDemoOrders(Clock::time_point now) {
    using std::chrono::hours;
    const auto daysAgo = [&](int days) { return now - hours(24 * days); };

    // About a month old: five pictures; the first group has no consignee name, the second
    // has one (the third's is never shown); card secrets in several states and a gift that
    // cannot be viewed in the client.
    add(Json{{"ordSeq", "D202611130001"},
             {"orderSumPoint", "1200"},
             {"orderDeliverSumFee", "20"},
             {"packageNum", "5"},
             {"pictureList", Json::array({"ware01.jpg", "ware02.jpg", "ware03.jpg", "ware04.jpg",
                                          "ware05.jpg"})}},
        Json{{"subOrdInfoBeans",
              Json::array(
                  {group(consignee("", "", ""),
                         Json::array({package(
                             "900", "0",
                             Json::array({subOrder("S0001-1", "W0001", "充电宝 1号", "300",
                                                   "已发货", "12", "ware01.jpg", "0"),
                                          subOrder("S0001-2", "W0002", "蓝牙耳机 2号", "300",
                                                   "分拣、包装", "15", "ware02.jpg", "0"),
                                          subOrder("S0001-3", "W0003", "便携音箱 3号", "300",
                                                   "待发货", "12", "ware03.jpg", "0")}))})),
                   group(consignee("张明", "13800138000", "北京市海淀区学院路1号"),
                         Json::array({package("200", "20",
                                              Json::array({subOrder("S0001-4", "W0004",
                                                                    "数码相框 4号", "200",
                                                                    "已完结", "13", "ware04.jpg",
                                                                    "1")})),
                                      package("80", "0",
                                              Json::array({subOrder("S0001-5", "W0005",
                                                                    "不粘锅 5号", "80", "已完结",
                                                                    "15", "ware05.jpg", "0")}))})),
                   group(consignee("李华", "13900139000", "上海市浦东新区世纪大道2号"),
                         Json::array())})}},
        daysAgo(30));

    // About four months old: a card secret only, no consignee anywhere.
    add(Json{{"ordSeq", "D202608150002"},
             {"orderSumPoint", "500"},
             {"orderDeliverSumFee", "0"},
             {"packageNum", "1"},
             {"pictureList", Json::array({"ware06.jpg"})}},
        Json{{"subOrdInfoBeans",
              Json::array({group(consignee(nullptr, "", ""),
                                 Json::array({package("500", "0",
                                                      Json::array({subOrder(
                                                          "S0002-1", "W0006", "陶瓷餐具 6号",
                                                          "500", "已完结", "12", "ware06.jpg",
                                                          "0")}))}))})}},
        daysAgo(120));

    // About ten months old: no pictures; one package of two delivered gifts.
    add(Json{{"ordSeq", "D202602160003"},
             {"orderSumPoint", "3000"},
             {"orderDeliverSumFee", "10"},
             {"packageNum", "2"},
             {"pictureList", Json::array()}},
        Json{{"subOrdInfoBeans",
              Json::array({group(consignee("王芳", "13700137000", "广州市天河区体育西路3号"),
                                 Json::array({package(
                                     "2990", "10",
                                     Json::array({subOrder("S0003-1", "W0007", "纯棉毛巾 7号",
                                                           "1500", "已发货", "13", "ware07.jpg",
                                                           "0"),
                                                  subOrder("S0003-2", "W0008", "四件套 8号", "1490",
                                                           "已发货", "13", "ware08.jpg",
                                                           "0")}))}))})}},
        daysAgo(300));
}

void MallOrderStore::add(Json row, Json detail, Clock::time_point placed) {
    // Text and `placed` come from one value, so the time a row shows agrees with the one used to
    // filter and sort it.
    row["ordOprTime"] = timeText(placed);
    std::lock_guard lock(mutex_);
    // Read before the row is moved away below. A row without "ordSeq" gives an empty text and so
    // replaces an earlier row without one.
    const std::string seq = mallText(row, "ordSeq");
    // Erasing and appending, rather than overwriting, starts the replacement with zero resends.
    orders_.erase(std::remove_if(orders_.begin(), orders_.end(),
                                 [&](const Order& o) { return mallText(o.row, "ordSeq") == seq; }),
                  orders_.end());
    orders_.push_back(Order{std::move(row), std::move(detail), placed, 0});
}

Json MallOrderStore::listWithin(int days, Clock::time_point now) const {
    std::lock_guard lock(mutex_);
    // Pointers into the vector stay valid because the lock is held until the rows have been
    // copied.
    std::vector<const Order*> within;
    // The cut-off itself counts as within. Just after start, 90 days give the demo order of 30
    // days, 180 add the one of 120, and 360 add the one of 300.
    for (const auto& o : orders_)
        if (o.placed >= now - std::chrono::hours(24 * days)) within.push_back(&o);
    // Newest first; orders with equal times keep the sequence in which they were added, because
    // the sort is stable.
    std::stable_sort(within.begin(), within.end(),
                     [](const Order* a, const Order* b) { return a->placed > b->placed; });
    Json rows = Json::array();
    for (const Order* o : within) rows.push_back(o->row);
    return rows;
}

std::optional<Json> MallOrderStore::detail(const std::string& ordSeq) const {
    std::lock_guard lock(mutex_);
    for (const auto& o : orders_)
        if (mallText(o.row, "ordSeq") == ordSeq) return o.detail;
    return std::nullopt;
}

bool MallOrderStore::resend(const std::string& ordSeq) {
    std::lock_guard lock(mutex_);
    for (auto& o : orders_) {
        if (mallText(o.row, "ordSeq") != ordSeq) continue;
        // Counting is all a resend does here; the row and the details stay as they are.
        ++o.resends;
        return true;
    }
    return false;
}

// An unknown number gives 0, just like a known order without resends; `detail` tells the two
// apart.
int MallOrderStore::resends(const std::string& ordSeq) const {
    std::lock_guard lock(mutex_);
    for (const auto& o : orders_)
        if (mallText(o.row, "ordSeq") == ordSeq) return o.resends;
    return 0;
}

std::shared_ptr<MallOrderStore> addMallOrderResponders(MallService& mall) {
    // The lambdas below hold the store by shared pointer, so it lives on even if the caller drops
    // the returned one.
    auto store = std::make_shared<MallOrderStore>();
    // Ages count from this moment and grow while the server runs: 61 days later the first order is
    // 91 days old and leaves the 90-day list.
    store->withDemoOrders(MallOrderStore::Clock::now());
    mall.addResponder("ddcx", [store](const MallCall& call) {
        // "90", "180" or "360"; anything else lists the half year.
        int days = 180;
        try {
            // stoi throws on a text without leading digits or beyond int, which leaves 180 in
            // place. It stops at the first character that is no digit, so "90x" counts as 90.
            days = std::stoi(mallText(call.bean, "timePrior"));
        } catch (...) {
        }
        return MallReply{store->listWithin(days, MallOrderStore::Clock::now()), {}, {}};
    });
    mall.addResponder("ddxq", [store](const MallCall& call) {
        auto detail = store->detail(mallText(call.bean, "ordSeq"));
        // A set code makes the mall service build a failure from the code and the message, and the
        // empty data is not sent.
        if (!detail) return MallReply{Json(), std::string("2101"), "订单不存在"};
        return MallReply{std::move(*detail), {}, {}};
    });
    mall.addResponder("fskmjk", [store](const MallCall& call) {
        if (!store->resend(mallText(call.bean, "ordSeq")))
            return MallReply{Json(), std::string("2101"), "订单不存在"};
        return MallReply{Json(""), {}, {}};
    });
    return store;
}

}  // namespace standin
