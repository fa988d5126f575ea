/*
 * Keeps delivery addresses in one process-wide store and lets four mall responders list, add,
 * change and delete them. addressesOf copies a subscriber's list from the demo file on first use;
 * from then on changes go to the copy in memory until resetMallAddresses drops it. The public
 * functions that use the store lock its mutex themselves, so they must not call one another while
 * holding it. addMallRegionNames works apart from the store, on a record the caller passes in.
 */
#include "standin/MallAddressResponders.h"

#include "standin/MallService.h"

#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

namespace standin {

namespace {

using Json = nlohmann::ordered_json;

constexpr std::size_t kMaxAddresses = 10;

struct AddressStore {
    std::mutex mutex;
    std::string seedPath;
    std::map<std::string, Json> byNumber;  // each a list of address records
    std::set<std::string> chosen;          // numbers that made an address the default
    // Goes up for the life of the process and is not set back by resetMallAddresses, so an id
    // handed out before a reset is not given again. The first is "A9001".
    int nextId = 9001;
};

AddressStore& store() {
    // Built on first use, which the language makes thread-safe, and shared by all MallService
    // objects of the process.
    static AddressStore s;
    return s;
}

// The addresses of `number`, taken from the demo file the first time (store locked).
Json& addressesOf(AddressStore& s, const std::string& number) {
    // The returned reference points into the map. Adding other numbers leaves it valid but a reset
    // does not, so use it only while the lock is held.
    auto it = s.byNumber.find(number);
    if (it != s.byNumber.end()) return it->second;
    std::ifstream in(s.seedPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const Json seed = Json::parse(text.str(), nullptr, false);
    // A missing or malformed file, or a number it does not name, leaves an empty list. That list
    // is kept too, so the file is not read again for this number before a reset.
    Json list = Json::array();
    if (!seed.is_discarded() && seed.is_object())
        list = seed.value("subscribers", Json::object()).value(number, Json::array());
    if (!list.is_array()) list = Json::array();
    for (Json& a : list) a["userMobile"] = number;
    return s.byNumber.emplace(number, std::move(list)).first->second;
}

// The members a request gives, under the record's keys.
void takeMembers(Json& record, const Json& bean) {
    // Only members the request holds are copied, so a change request with one field leaves the
    // rest of the record as it was.
    for (const char* key : {"receiverName", "receiverTel", "receiverAddress", "provinceCode",
                            "cityCode", "province"}) {
        if (bean.contains(key)) record[key] = mallText(bean, key);
    }
    // The request and the record name these two members differently, so they cannot go through the
    // loop above.
    if (bean.contains("postCode")) record["receiverPostCode"] = mallText(bean, "postCode");
    if (bean.contains("districtCode")) record["countyCode"] = mallText(bean, "districtCode");
}

// Rewrites the flag of the whole list, so the former default loses it in the same step. An id that
// is not in the list would leave no default.
void makeDefault(Json& list, const std::string& addressId) {
    for (Json& a : list) a["mainFlag"] = mallText(a, "addressId") == addressId ? "1" : "0";
}

MallReply refused(const std::string& msg) {
    return MallReply{Json(), std::string("1001"), msg};
}

}  // namespace

void resetMallAddresses() {
    std::lock_guard lock(store().mutex);
    store().byNumber.clear();
    store().chosen.clear();
}

Json mallAddressesOf(const std::string& number) {
    std::lock_guard lock(store().mutex);
    // The copy is made while the lock is still held, so the caller can use it without locking.
    return addressesOf(store(), number);
}

Json mallChosenAddress(const std::string& number) {
    std::lock_guard lock(store().mutex);
    // Only "xgshdz" enters a number in chosen, so a default that comes from the demo file or was
    // set by "tjshdz" alone gives null. Null also comes back once the default address has been
    // deleted.
    if (!store().chosen.count(number)) return Json();
    for (const Json& a : addressesOf(store(), number))
        if (mallText(a, "mainFlag") == "1") return a;
    return Json();
}

void addMallAddressResponders(MallService& mall, const std::string& demoDir) {
    {
        // The path is shared by the whole process: after a second call, lists not loaded yet come
        // from the new folder.
        std::lock_guard lock(store().mutex);
        store().seedPath = demoDir + "/mall/addresses.json";
    }
    mall.addResponder("cxshdz", [](const MallCall& call) {
        std::lock_guard lock(store().mutex);
        return MallReply{addressesOf(store(), call.number), std::nullopt, {}};
    });
    mall.addResponder("tjshdz", [](const MallCall& call) {
        std::lock_guard lock(store().mutex);
        Json& list = addressesOf(store(), call.number);
        // Tested before an id is taken, so a refusal uses up none.
        if (list.size() >= kMaxAddresses) return refused("您的收货地址已达上限，不可再增加！");
        Json record;
        record["addressId"] = "A" + std::to_string(store().nextId++);
        record["userMobile"] = call.number;
        record["mainFlag"] = "0";
        takeMembers(record, call.bean);
        // The post code may also come under the record's own key; "postCode" wins when both are
        // given.
        if (!record.contains("receiverPostCode"))
            record["receiverPostCode"] = mallText(call.bean, "receiverPostCode");
        list.push_back(record);
        // Comes after push_back, because makeDefault looks for the new id in the list.
        if (call.bean.value("isDefaultAddr", false) == true)
            makeDefault(list, record["addressId"].get<std::string>());
        return MallReply{Json{{"addressId", record["addressId"]}}, std::nullopt, {}};
    });
    mall.addResponder("xgshdz", [](const MallCall& call) {
        std::lock_guard lock(store().mutex);
        Json& list = addressesOf(store(), call.number);
        const std::string id = mallText(call.bean, "addressId");
        for (Json& a : list) {
            if (mallText(a, "addressId") != id) continue;
            takeMembers(a, call.bean);
            // A false or missing isDefaultAddr does not take the flag away from an address that
            // has it.
            if (call.bean.value("isDefaultAddr", false) == true) {
                makeDefault(list, id);
                store().chosen.insert(call.number);
            }
            return MallReply{Json(""), std::nullopt, {}};
        }
        return refused("该收货地址不存在！");
    });
    mall.addResponder("scshdz", [](const MallCall& call) {
        std::lock_guard lock(store().mutex);
        Json& list = addressesOf(store(), call.number);
        const std::string id = mallText(call.bean, "addressId");
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (mallText(*it, "addressId") != id) continue;
            // erase invalidates the iterator, so the responder returns at once. When the default
            // is deleted, no other address takes its place.
            list.erase(it);
            return MallReply{Json(""), std::nullopt, {}};
        }
        return refused("该收货地址不存在！");
    });
}

void addMallRegionNames(Json& address, const std::string& demoDir) {
    std::ifstream in(demoDir + "/mall/regions.json", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const Json table = Json::parse(text.str(), nullptr, false);
    const Json names = table.is_object() ? table.value("names", Json::object()) : Json::object();
    // A value that is not text gives "", and so does a region file that cannot be read, because
    // names is then an empty object.
    const auto name = [&](const char* key) {
        const auto it = names.find(mallText(address, key));
        return it != names.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    address["provinceName"] = name("provinceCode");
    address["cityName"] = name("cityCode");
    address["countyName"] = name("countyCode");
}

}  // namespace standin
