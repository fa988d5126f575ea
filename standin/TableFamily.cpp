/*
 * Answers the table-style business codes from JSON demo files, turning the chosen JSON value into
 * the XML body. `installTableFamily` loads the data once and registers responders that share it;
 * after that the data is only read, except for an atomic payment counter, so server threads need
 * no lock. A responder reads its request fields, checks the subscriber where the code concerns
 * one, and ends in either `answer` or `refuse`. `demoJson` keeps parsed files in a locked cache
 * for the whole process, and `demoMember` hands out references into them.
 */
#include "standin/TableFamily.h"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>

#include "standin/InterfaceService.h"
#include "standin/MallOrderPlaceResponders.h"

namespace standin {
namespace {

using Json = nlohmann::ordered_json;

// Writes a value as XML, calling itself for children. An array has no element of its own: it
// repeats the name, so "A" with [1, 2] gives <A>1</A> and <A>2</A>, and an empty array writes
// nothing.
void appendElement(std::string& out, const std::string& name, const Json& value) {
    if (value.is_array()) {
        for (const Json& entry : value) appendElement(out, name, entry);
        return;
    }
    out += "<" + name + ">";
    if (value.is_object()) {
        out += "\n";
        for (const auto& [child, childValue] : value.items()) appendElement(out, child, childValue);
    } else if (value.is_string()) {
        // Text is escaped here, while element names are written as they stand, so the keys of the
        // demo data must be valid XML names.
        out += InterfaceService::xmlEscape(value.get<std::string>());
    } else if (!value.is_null()) {
        // Numbers and booleans are written in their JSON form; null falls through and leaves an
        // empty element.
        out += value.dump();
    }
    out += "</" + name + ">\n";
}

// A refusal carries code 1 with the message code in the body, where `answer` carries code 0.
InterfaceReply refuse(const std::string& messageCode) {
    return {1, InterfaceService::messageCodeBody(messageCode)};
}

InterfaceReply answer(const Json& body) {
    return {0, xmlFromJson(body)};
}

// A missing field reads as "", so the callers treat it the same as one sent empty.
std::string tableField(const InterfaceRequest& request, const std::string& name) {
    auto it = request.fields.find(name);
    return it != request.fields.end() ? it->second : std::string();
}

std::string now() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    // `localtime_r` fills the caller's own struct; plain `localtime` shares one buffer between the
    // server's threads.
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// The first day of this month, and the last day of next year, as the start pictures' days.
std::string startPictureBegins() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    // The day and time are fixed text in the format: on 2026-07-19 this gives "2026-07-01
    // 00:00:00".
    std::strftime(text, sizeof text, "%Y-%m-01 00:00:00", &local);
    return text;
}

std::string startPictureEnds() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // `tm_year` counts from 1900, so in 2026 it is 126, and 126 + 1900 + 1 gives 2027.
    return std::to_string(local.tm_year + 1900 + 1) + "-12-31 23:59:59";
}

// The demo data, loaded once.
struct DemoData {
    Json subscribers;  // number -> subscriber
    // The parsed account and content files, shared with the process's other servers.
    std::shared_ptr<const Json> accountsFile, contentFile;
    // Refers into the parsed file, so the file pointer must be declared above it: members are
    // initialised in declaration order. The pointer also keeps the referenced JSON alive. The same
    // holds for `content`.
    const Json& accounts = demoMember(*accountsFile, "accounts");  // number -> code -> answer
    // business code -> answer or {"$by", "$answers", "$default"}
    const Json& content = demoMember(*contentFile, "answers");

    DemoData(std::shared_ptr<const Json> accountsData, std::shared_ptr<const Json> contentData)
        : accountsFile(std::move(accountsData)), contentFile(std::move(contentData)) {}

    // The returned pointer leads into `subscribers`, which is filled before the responders are
    // registered and not changed afterwards. Null means the number is unknown.
    const Json* subscriber(const std::string& number) const {
        auto it = subscribers.find(number);
        return it != subscribers.end() ? &*it : nullptr;
    }
    // Payment serials handed out (code 4701): each payment gets its own.
    std::atomic<unsigned> serials{0};

    // Looks up in two steps, number and then business code; null when either is missing.
    const Json* account(const std::string& number, const std::string& code) const {
        auto it = accounts.find(number);
        if (it == accounts.end()) return nullptr;
        auto answerIt = it->find(code);
        return answerIt != it->end() ? &*answerIt : nullptr;
    }
};

// The login check of the service password: 7201 unknown number, 7202 wrong password.
const char* loginRefusal(const DemoData& data, const std::string& number,
                         const std::string& password) {
    // The number is checked before the password, so an unknown number gives 7201 whatever the
    // password. Null means the login is accepted, and the callers then rely on the subscriber
    // being there.
    const Json* subscriber = data.subscriber(number);
    if (!subscriber) return "7201";
    if (subscriber->value("password", "") != password) return "7202";
    return nullptr;
}

Json pushItems() {
    return Json::array({
        {{"PUSH_ID", "P01"}, {"PUSH_INFO", "欢迎使用随身服务站"}, {"PUSH_TYPE", "1"}, {"PUSH_FLAG", "0"}},
        {{"PUSH_ID", "P02"}, {"PUSH_INFO", "本月流量半价，详情请查看活动"}, {"PUSH_TYPE", "2"}, {"PUSH_FLAG", "1"}},
    });
}

// The signed-in profile fields shared by the login and the client start with login.
void addProfile(Json& body, const Json& subscriber) {
    // A detail missing from the subscriber's entry is sent as an empty element, not left out.
    body["CLIENT_NAME"] = subscriber.value("name", "");
    body["MEAL"] = subscriber.value("brand", "");
    body["D_FLAG"] = "0";
    // The area code and the city element below both come from the stored "city".
    body["AREA_CODE"] = subscriber.value("city", "");
    body["LOC_CITY"] = subscriber.value("city", "");
    body["LOC_PROVINCE"] = subscriber.value("province", "");
    body["PROVINCE_NAME"] = subscriber.value("provinceName", "");
    body["CITY_NAME"] = subscriber.value("cityName", "");
    body["UNREAD"] = "1";
    body["FDBACK_TM"] = "2026-12-02 08:30";
    body["PERSONFLAG"] = "0";
}

// The advertisement codes offered to a guest (element CODE) or a signed-in user (CODE_LOGIN).
Json advertCodes(const char* code, bool login) {
    Json list = Json::array();
    // A guest gets these two codes; a signed-in user gets them and a third.
    for (const char* value : {"AD001", "AD002"}) list.push_back({{code, value}});
    if (login) list.push_back({{code, "AD101"}});
    return list;
}

InterfaceReply startClient(const DemoData& data, const InterfaceRequest& request) {
    // The business code decides between guest and login. A guest start reads no number or
    // password.
    const bool login = request.code == "5401" || request.code == "54";
    const Json* subscriber = nullptr;
    if (login) {
        if (const char* refusal =
                loginRefusal(data, tableField(request, "TEL_NO"), tableField(request, "PS")))
            return refuse(refusal);
        // Cannot be null here: `loginRefusal` has just found the same number.
        subscriber = data.subscriber(tableField(request, "TEL_NO"));
    }
    // The ordered JSON type keeps the keys as inserted, so the XML elements come out in this
    // order, with the profile or advertisement elements after them.
    Json body = {
        {"CURSYS_DATE_TIME", now()},
        {"CONF_VER", "3"},
        {"NEW_LOGIN_URL", ""},
        {"CLIENT_VER", "1.0.0"},
        {"DOWN_TYPE", "2"},  // "2": no update, so the demo client goes on to the home page
        {"DOWN_URL", "${PAGES}download.html"},
        {"UPDATE_MSG", "当前已是最新版本"},
        {"NEW_USER_URL", "${PAGES}newuser.html"},
        {"PUSH_ITEM", pushItems()},
        // One start picture, shown from the first day of this month to the end of next year,
        // so that it has always begun and the day it begins names it for a whole month.
        {"START_IMG_ITEM",
         Json::array({{{"START_IMG_URL", "${PICTURES}start-1.jpg"},
                       {"START_IMG_DATETIEM", startPictureBegins()},
                       {"END_IMG_DATETIEM", startPictureEnds()}}})},
    };
    if (login) {
        addProfile(body, *subscriber);
        body["ADD_ITEM_LOGIN"] = advertCodes("CODE_LOGIN", true);
    } else {
        body["ADD_ITEM"] = advertCodes("CODE", false);
    }
    return answer(body);
}

InterfaceReply login(const DemoData& data, const InterfaceRequest& request) {
    const std::string number = tableField(request, "TEL_NO");
    if (const char* refusal = loginRefusal(data, number, tableField(request, "PS")))
        return refuse(refusal);
    Json body = Json::object();
    addProfile(body, *data.subscriber(number));
    body["CUR_DATETIME"] = now();
    body["PUSH_ITEM"] = pushItems();
    body["ADD_ITEM_LOGIN"] = advertCodes("CODE_LOGIN", true);
    return answer(body);
}

// An account answer of the number (a month's answer for the bill and the traffic).
// The time of a query ("OprTime") is the time it is answered; a payment's serial (4701) is the
// number's stored serial followed by a running count, so no two payments share one.
InterfaceReply accountAnswer(DemoData& data, const InterfaceRequest& request,
                             const std::string& code, const char* missing) {
    const std::string number = tableField(request, "TEL_NO");
    if (!data.subscriber(number)) return refuse("7201");
    const Json* stored = data.account(number, code);
    // For these two codes the stored value holds one more level, keyed by month: a QUERY_DATE
    // starting with "07" picks the entry "07". A month without an entry is refused just like a
    // number without an answer.
    if (stored && (code == "1101" || code == "12")) {
        const std::string month = tableField(request, "QUERY_DATE").substr(0, 2);
        auto it = stored->find(month);
        stored = it != stored->end() ? &*it : nullptr;
    }
    if (!stored) return refuse(missing);
    // A copy, because the changes below are for this reply and must not reach the shared data.
    Json body = *stored;
    // The two spellings belong to different stored answers; a key is replaced where it exists and
    // never added.
    for (const char* time : {"OprTime", "OPRTIME"})
        if (body.is_object() && body.contains(time)) body[time] = now();
    if (code == "4701" && body.is_object()) {
        char count[16];
        // The atomic increment gives each thread its own number, starting at 1, so the first
        // payment ends in "00001". Five digits is a minimum; a larger count takes more.
        std::snprintf(count, sizeof count, "%05u", ++data.serials);
        body["OprNumb"] = body.value("OprNumb", "") + count;
    }
    return answer(body);
}

InterfaceReply amount(const DemoData& data, const InterfaceRequest& request, const char* element,
                      const char* key) {
    const Json* subscriber = data.subscriber(tableField(request, "TEL_NO"));
    if (!subscriber) return refuse("7201");
    // A subscriber without this key is answered with an empty element rather than refused.
    return answer({{element, subscriber->value(key, "")}});
}

// Whether the number holds the product among its subscribed services.
bool holdsProduct(const DemoData& data, const std::string& number, const std::string& product) {
    // Reads the same stored answer that code 2701 sends, so orders and cancellations are judged by
    // the list the client is shown.
    const Json* services = data.account(number, "2701");
    if (!services) return false;
    for (const Json& type : services->value("PRODUCT_LIST", Json::array()))
        for (const Json& item : type.value("ITEM", Json::array()))
            if (item.value("PRODUCT_ID", "") == product) return true;
    return false;
}

InterfaceReply changeService(const DemoData& data, const InterfaceRequest& request, bool order) {
    const std::string number = tableField(request, "TEL_NO");
    if (!data.subscriber(number)) return refuse("7201");
    const std::string product = tableField(request, "PRODUCT_ID");
    // To cancel, a missing product gives the same code as a product that is not held; to order, it
    // has a code of its own.
    if (product.empty()) return refuse(order ? "7274" : "7233");
    const bool held = holdsProduct(data, number, product);
    if (order && held) return refuse("7275");
    if (!order && !held) return refuse("7233");
    // The data is const here: success is reported, but the stored services stay as they were.
    return answer({{"MESSAGE_CODE", "0000"},
                   {"MESSAGE_INFO", order ? "您已成功订购该业务，次日生效" : "您已成功退订该业务"}});
}

InterfaceReply changePassword(const DemoData& data, const InterfaceRequest& request) {
    const Json* subscriber = data.subscriber(tableField(request, "TEL_NO"));
    if (!subscriber) return refuse("7201");
    const std::string current = subscriber->value("password", "");
    const std::string oldPassword = tableField(request, "OLD_PSWD");
    const std::string newPassword = tableField(request, "NEW_PSWD");
    // The order of the checks decides the code. A wrong old password wins over faults in the new
    // one, and a new one of another length gives 7216 before it is compared with the current one.
    if (oldPassword != current) return refuse("7215");
    if (newPassword.size() != current.size()) return refuse("7216");
    if (newPassword == current) return refuse("7217");
    return answer({{"MESSAGE_CODE", "0000"}, {"MESSAGE_INFO", "您的服务密码已修改成功"}});
}

InterfaceReply contentAnswer(const Json& entry, const InterfaceRequest& request) {
    // An entry without "$by" is itself the answer, whatever the request holds.
    if (!entry.is_object() || !entry.contains("$by")) return answer(entry);
    const Json& answers = entry.value("$answers", Json::object());
    // "$by" names the request field whose value picks the answer. If it names "X" and the request
    // has X = "2", the entry "2" of "$answers" is sent; without one "$default" follows, and
    // without that a refusal.
    auto it = answers.find(tableField(request, entry["$by"].get<std::string>()));
    if (it != answers.end()) return answer(*it);
    if (entry.contains("$default")) return answer(entry["$default"]);
    return refuse("7296");
}

}  // namespace

// Gives the parsed content of a file, or an empty object when the file is missing or is not valid
// JSON.
std::shared_ptr<const Json> demoJson(const std::string& path) {
    struct Parsed {
        std::string text;
        std::shared_ptr<const Json> value;
    };
    static std::mutex mutex;
    static std::map<std::string, Parsed> parsed;  // by path
    std::ifstream in(path, std::ios::binary);
    std::ostringstream read;
    // The file is read on each call and before the lock is taken; the lock covers the comparison
    // and the parsing.
    if (in) read << in.rdbuf();
    std::string text = in ? std::move(read).str() : std::string();
    std::lock_guard lock(mutex);
    Parsed& file = parsed[path];
    // The whole text is compared, so an edited file is parsed again at the next call. Those who
    // hold the earlier pointer keep the earlier content.
    if (!file.value || file.text != text) {
        // With exceptions turned off, a parse error gives a discarded value, which the next line
        // replaces.
        Json value = Json::parse(text, nullptr, false);
        if (value.is_discarded()) value = Json::object();
        file.value = std::make_shared<const Json>(std::move(value));
        file.text = std::move(text);
    }
    return file.value;
}

const Json& demoMember(const Json& file, const char* name) {
    // Static, so the reference returned for a missing member stays valid. A reference to a found
    // member lives only as long as the file it came from, which the caller must hold.
    static const Json none = Json::object();
    auto it = file.find(name);
    return it != file.end() ? *it : none;
}

std::string xmlFromJson(const Json& body) {
    std::string out = "<ROOT>\n";
    for (const auto& [name, value] : body.items()) appendElement(out, name, value);
    return out + "</ROOT>\n";
}

void installTableFamily(InterfaceService& service) {
    // Each responder that needs the data captures this shared pointer, so it lives as long as they
    // do.
    auto data =
        std::make_shared<DemoData>(demoJson(service.demoDir() + "/interface/table/accounts.json"),
                                   demoJson(service.demoDir() + "/interface/table/content.json"));
    data->subscribers = Json::object();
    // Held in a local so that the parsed file outlives the loop over its member; the entries are
    // copied into the map, so it can go afterwards.
    const auto subscribers = demoJson(service.demoDir() + "/subscribers.json");
    for (const Json& subscriber : demoMember(*subscribers, "subscribers"))
        data->subscribers[subscriber.value("number", "")] = subscriber;

    // Each content responder answers from its entry of the shared content file.
    for (const auto& [code, entry] : data->content.items()) {
        // Points at the element in the content file, not at a loop variable; the captured `data`
        // keeps that file alive.
        const Json* answers = &entry;
        service.addResponder(
            code, [data, answers](const InterfaceRequest& r) { return contentAnswer(*answers, r); });
    }
    for (const char* code : {"1", "5401"})
        service.addResponder(code, [data](const InterfaceRequest& r) { return startClient(*data, r); });
    service.addResponder("291", [data](const InterfaceRequest& r) { return login(*data, r); });
    // Account answers and the message code of a refusal when the number has none.
    const std::pair<const char*, const char*> accountCodes[] = {
        {"1101", "7291"}, {"12", "7292"},   {"1301", "7293"}, {"4701", "7296"},
        {"1401", "7296"}, {"2701", "7294"}, {"9", "7296"},    {"58", "7296"},
    };
    for (const auto& [code, missing] : accountCodes) {
        // The responder captures its own copies of both texts, so it depends on nothing local to
        // this function.
        std::string key = code;
        std::string refusal = missing;
        service.addResponder(code, [data, key, refusal](const InterfaceRequest& r) {
            return accountAnswer(*data, r, key, refusal.c_str());
        });
    }
    // The points are one balance with the mall: what its orders took in this run is gone.
    service.addResponder("801", [data](const InterfaceRequest& r) {
        const Json* subscriber = data->subscriber(tableField(r, "TEL_NO"));
        if (!subscriber) return refuse("7201");
        return answer({{"AVAIL_BALANCE",
                        mallPointsLeft(subscriber->value("points", ""), tableField(r, "TEL_NO"))}});
    });
    service.addResponder("701", [data](const InterfaceRequest& r) {
        return amount(*data, r, "BALANCE", "balance");
    });
    // Ordering and cancelling share one function; the flag selects the checks and the message.
    service.addResponder("2001", [data](const InterfaceRequest& r) { return changeService(*data, r, true); });
    service.addResponder("2301", [data](const InterfaceRequest& r) { return changeService(*data, r, false); });
    service.addResponder("2501", [data](const InterfaceRequest& r) { return changePassword(*data, r); });
}

}  // namespace standin
