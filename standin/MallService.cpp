/*
 * Answers the mall endpoint's form posts and serves the gift pictures and share pages. A request's
 * "paramdata" field is parsed into a bean and checked, tied to a session by cookie, and then
 * answered from the interface's JSON file, a registered responder or the gift list, followed by
 * paging, wrapping and link rewriting. A test override is applied last, over the finished body.
 * Sessions, overrides, the idle time and the last "paramdata" are shared between requests under
 * one mutex, which is released while the answer is built. Responders are looked up without that
 * mutex, so add them before requests are served.
 */
#include "standin/MallService.h"

#include "mall/frame/protocol/MallInterfaceCatalogue.h"
#include "standin/InterfaceService.h"
#include "standin/MallOrderPlaceResponders.h"

#include <openssl/rand.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>
#include <vector>

namespace standin {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kCookieName = "JSESSIONID";
constexpr int kPageSize = 20;
constexpr int kLargestPage = 100;

// A file that cannot be opened gives an empty text, the same as an empty file; callers do not tell
// the two apart.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Parsing runs without exceptions, so a missing or malformed file becomes an empty object and the
// callers' `value` defaults apply. The files need an object at the top, since `value` throws on
// other kinds.
Json readMallJson(const std::string& path) {
    Json value = Json::parse(fileText(path), nullptr, false);
    return value.is_discarded() ? Json::object() : value;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// application/x-www-form-urlencoded: "+" is a blank, "%XX" a byte.
std::string formDecoded(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            // An escape is decoded only when two hex digits follow: "%41" gives 4 * 16 + 1 = 65,
            // an "A". A cut-off or malformed one, such as "%4" at the end, falls through and is
            // copied as it stands.
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
                   hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Splits at "&" and "=" before decoding, so an encoded "%26" inside a value does not end it. The
// first pair with the name wins. A name without "=" counts as present and empty, while an absent
// one gives nothing.
std::optional<std::string> formField(const std::string& body, const std::string& name) {
    size_t at = 0;
    while (at <= body.size()) {
        size_t end = body.find('&', at);
        if (end == std::string::npos) end = body.size();
        const std::string pair = body.substr(at, end - at);
        const size_t eq = pair.find('=');
        if (formDecoded(pair.substr(0, eq)) == name) {
            return eq == std::string::npos ? std::string() : formDecoded(pair.substr(eq + 1));
        }
        at = end + 1;
    }
    return std::nullopt;
}

std::string cookieFromHeader(const std::string& header, const std::string& name) {
    size_t at = 0;
    while (at < header.size()) {
        size_t end = header.find(';', at);
        if (end == std::string::npos) end = header.size();
        std::string part = header.substr(at, end - at);
        const size_t first = part.find_first_not_of(' ');
        // Comparing from the first character that is not a blank, with the "=" included, keeps a
        // longer cookie name that merely contains or starts with this one from matching.
        if (first != std::string::npos && part.compare(first, name.size() + 1, name + "=") == 0) {
            return part.substr(first + name.size() + 1);
        }
        at = end + 1;
    }
    return {};
}

std::string randomSessionHex(size_t bytes) {
    std::string raw(bytes, '\0');
    RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(bytes));
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : raw) {
        // High half first, so the byte 0x3F becomes "3F" and the result has twice as many
        // characters as bytes.
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Absent keys, null, booleans, arrays and objects all give an empty text, as does an `object` that
// is no JSON object. `mallText` differs: it writes out booleans, arrays and objects.
std::string text(const Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number()) return it->dump();
    return {};
}

// A member read as a whole number: integers as they are, a finite float within the range
// truncated, digits in a text; anything else (NaN, infinities, huge values, other kinds) is the
// fallback, so that no conversion leaves the range of `long long`.
long long number(const Json& object, const char* key, long long fallback) {
    auto it = object.find(key);
    if (it == object.end()) return fallback;
    // Tested first because is_number_integer is also true for unsigned values, and one above
    // LLONG_MAX would not survive the plain read.
    if (it->is_number_unsigned()) {
        const auto v = it->get<unsigned long long>();
        return v <= static_cast<unsigned long long>(LLONG_MAX) ? static_cast<long long>(v)
                                                               : fallback;
    }
    if (it->is_number_integer()) return it->get<long long>();
    if (it->is_number_float()) {
        const double v = it->get<double>();
        // The bound lies a little below LLONG_MAX, which a double cannot hold exactly, so a value
        // that passes is sure to fit.
        return std::isfinite(v) && std::fabs(v) < 9.0e18 ? static_cast<long long>(v) : fallback;
    }
    if (it->is_string()) {
        try {
            // Leading digits are enough: "12abc" gives 12. A text without them, or one out of
            // range, throws and gives the fallback.
            return std::stoll(it->get<std::string>());
        } catch (...) {
            return fallback;
        }
    }
    return fallback;
}

// A paging member ("pageNo", "pageNum", "ioffset"): absent gives the fallback; a whole number
// from 1 to one million is taken; anything else (a float, zero, a negative or huge number) is
// nothing, and the request is refused.
std::optional<long long> pagingNumber(const Json& object, const char* key, long long fallback) {
    // The bound also keeps the row arithmetic of the paging small: (1000000 - 1) * 100 is far
    // inside long long. Unlike `number`, a text such as "2" is refused here.
    constexpr long long kLargest = 1000000;
    auto it = object.find(key);
    if (it == object.end()) return fallback;
    // (A JSON integer that is not negative is read as unsigned.)
    if (!it->is_number_integer()) return std::nullopt;
    if (it->is_number_unsigned()) {
        const auto v = it->get<unsigned long long>();
        if (v < 1 || v > static_cast<unsigned long long>(kLargest)) return std::nullopt;
        return static_cast<long long>(v);
    }
    const long long v = it->get<long long>();
    return v >= 1 && v <= kLargest ? std::optional<long long>(v) : std::nullopt;
}

bool plainName(const std::string& name) {
    // Refuses separators and the two dot names, so that a name joined to a folder stays one entry
    // of that folder. The length 3 is given because the zero byte would otherwise end the set
    // early.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

Json failure(const std::string& retCode, const std::string& msg) {
    return Json{{"isSuccess", "0"}, {"retCode", retCode}, {"msg", msg}};
}

HttpAnswer jsonAnswer(const Json& body) {
    HttpAnswer answer;
    answer.contentType = "text/html;charset=utf-8";
    // dump throws on a text that is not valid UTF-8, so whatever goes into a body has to be UTF-8.
    answer.body = body.dump();
    return answer;
}

// The price of a gift for a brand number ("0" H, "1" Q, "2" R).
long long priceFor(const Json& gift, const std::string& brand) {
    const char* key = brand == "1" ? "qCurValue" : brand == "2" ? "rCurValue" : "hCurValue";
    return number(gift, key, 0);
}

// The gifts of a list interface, chosen and sorted by the bean.
Json chosenGifts(const Json& gifts, const std::string& filter, const Json& bean,
                 const std::string& province) {
    // A filter name without a branch below, such as the default "all", keeps the gifts as they
    // are.
    Json out = Json::array();
    for (const Json& gift : gifts) {
        bool keep = true;
        if (filter == "search") {
            const std::string name = text(bean, "wareName");
            keep = name.empty() || text(gift, "wareName").find(name) != std::string::npos;
            // "wareBrand" is a brand number ("0" H, "1" Q, "2" R); a gift lists the letters.
            const std::string brand = text(bean, "wareBrand");
            if (keep && !brand.empty()) {
                const char* letter = brand == "0"   ? "H"
                                     : brand == "1" ? "Q"
                                     : brand == "2" ? "R"
                                                    : "";
                // An unknown brand number has an empty letter and matches no gift. Without the
                // first test it would match all of them, since an empty text is found in any
                // other.
                keep = *letter && text(gift, "wareSupportBrand").find(letter) != std::string::npos;
            }
            // "valueLevel" 1 to 7: the points ranges of the search form.
            static const long long kLevels[][2] = {{0, 1000},      {1000, 2000},  {2000, 3000},
                                                   {3000, 5000},   {5000, 10000}, {10000, 20000},
                                                   {20000, 999999}};
            // An absent level reads as 0 and, like one above 7, does not filter.
            const long long level = number(bean, "valueLevel", 0);
            if (keep && level >= 1 && level <= 7) {
                const long long value = number(gift, "wareIntegralValue", 0);
                // Both ends belong to the range, so a gift of exactly 1000 points shows up under
                // level 1 and under level 2.
                keep = value >= kLevels[level - 1][0] && value <= kLevels[level - 1][1];
            }
        } else if (filter == "smallKind") {
            keep = text(gift, "smallKindId") == text(bean, "smallKindId");
        } else if (filter == "brand") {
            keep = text(gift, "wareBrandId") == text(bean, "wareBrandId");
        } else if (filter == "affordable") {
            // A price the gift lacks reads as 0 and an absent score reads as 0, so without a score
            // the gifts that cost nothing remain.
            keep = priceFor(gift, text(bean, "wareBrand")) <= number(bean, "userScore", 0);
        } else if (filter == "local") {
            // Without a known province the list is empty instead of matching gifts that have no
            // province.
            keep = !province.empty() && text(gift, "provinceCode") == province;
        }
        if (keep) out.push_back(gift);
    }
    const std::string column = text(bean, "sortColumn");
    // Anything but "ASC", an absent "sortWay" included, sorts from high to low.
    const bool ascending = text(bean, "sortWay") == "ASC";
    // An unknown column gives each gift the same key, and the stable sort then leaves the list's
    // order untouched.
    auto key = [&column](const Json& gift) -> long long {
        if (column == "SALE_AMOUNT") return number(gift, "saleAmount", 0);
        if (column == "OPEN_DATE") return number(gift, "openDate", 0);
        if (column == "H_CUR_VALUE") return number(gift, "hCurValue", 0);
        return 0;
    };
    if (!column.empty()) {
        std::stable_sort(out.begin(), out.end(), [&](const Json& a, const Json& b) {
            // Both comparisons are strict, as the sort requires; with "<=" equal gifts would each
            // come before the other.
            return ascending ? key(a) < key(b) : key(a) > key(b);
        });
    }
    return out;
}

// The ranking's order by "topType": 0 most exchanged, 3 highest price, 5 newest.
Json rankedGifts(const Json& gifts, long long topType) {
    Json out = gifts;
    // Other values of "topType" rank by the amount sold, like 0.
    const char* field = topType == 3 ? "hCurValue" : topType == 5 ? "openDate" : "saleAmount";
    std::stable_sort(out.begin(), out.end(), [field](const Json& a, const Json& b) {
        return number(a, field, 0) > number(b, field, 0);
    });
    return out;
}

// `first` counts from zero. A start beyond the end gives an empty array, and so does a null list,
// whose size is 0.
Json page(const Json& list, long long first, long long count) {
    Json out = Json::array();
    for (long long i = std::max(0LL, first);
         i < static_cast<long long>(list.size()) && static_cast<long long>(out.size()) < count;
         ++i) {
        out.push_back(list[static_cast<size_t>(i)]);
    }
    return out;
}

}  // namespace

std::optional<std::string> mallFormField(const std::string& body, const std::string& name) {
    return formField(body, name);
}

// The variant shared with the responders: 300 gives "300" and true gives "true", while null, an
// absent key or a value that is no object gives an empty text.
std::string mallText(const Json& j, const char* key) {
    if (!j.is_object() || !j.contains(key)) return {};
    const Json& v = j[key];
    if (v.is_null()) return {};
    return v.is_string() ? v.get<std::string>() : v.dump();
}

// `root_` is the "mall" folder below the demo folder; the subscribers' file is reached from it
// through the parent folder.
MallService::MallService(std::string demoDir, InterfaceService& interface)
    : root_(std::move(demoDir) + "/mall"), interface_(interface) {}

void MallService::addRoutes(Server& server) {
    // The routes capture `this`, so the service has to stay alive for as long as the server may
    // call them.
    Server::Route requests = [this](const HttpRequest& r) { return answer(r); };
    server.addRoute(Scheme::Both, mall::frame::kMallEndpointPath, requests);
    for (const char* folder : {"ware", "brand", "market"}) {
        const std::string name = folder;
        server.addRoute(
            Scheme::Http, "/pic/" + name + "/([^/]+)",
            [this, name](const HttpRequest& r) { return picture(name, r); }, Method::Get);
    }
    // The empty folder tells `picture` to send the fixed logo file whatever the path says.
    server.addRoute(
        Scheme::Http, "/styles/default/images/jflogo.gif",
        [this](const HttpRequest& r) { return picture("", r); }, Method::Get);
    server.addRoute(
        Scheme::Http, "/ware/([^/]+)", [this](const HttpRequest& r) { return sharePage(r); },
        Method::Get);
}

// The name "*" stands for interfaces without an override of their own. A second override for a
// name replaces the first.
void MallService::setOverride(const std::string& name, MallOverride override) {
    std::lock_guard lock(mutex_);
    overrides_[name] = std::move(override);
}

void MallService::clearOverrides() {
    std::lock_guard lock(mutex_);
    overrides_.clear();
}

// Sessions already open are measured against the new limit at their next request.
void MallService::setIdleTimeout(std::chrono::milliseconds idle) {
    std::lock_guard lock(mutex_);
    idle_ = idle;
}

// A second responder for a name replaces the first.
void MallService::addResponder(const std::string& name, MallResponder responder) {
    responders_[name] = std::move(responder);
}

int MallService::sessionsOpened() const {
    std::lock_guard lock(mutex_);
    return sessionsOpened_;
}

std::string MallService::lastParamdata() const {
    std::lock_guard lock(mutex_);
    return lastParamdata_;
}

HttpAnswer MallService::answer(const HttpRequest& request) {
    const auto paramdata = formField(request.body, "paramdata");
    {
        std::lock_guard lock(mutex_);
        // Recorded before any check, so a refused request shows up here too, and one without the
        // field leaves an empty text.
        lastParamdata_ = paramdata.value_or("");
    }
    Json bean = Json::parse(paramdata.value_or(""), nullptr, false);
    if (!paramdata || bean.is_discarded()) {
        return jsonAnswer(failure("1001", "请求参数有误：paramdata"));
    }
    // Has to come first: the lines below read members as strings, which throws on other kinds, and
    // use the catalogue entry without a null test. They rely on this check having passed.
    const std::string problem = mall::frame::mallBeanProblem(bean);
    if (!problem.empty()) return jsonAnswer(failure("1001", "请求参数有误：" + problem));
    const std::string name = bean["busicode"].get<std::string>();
    const mall::frame::MallInterface* entry = mall::frame::findMallInterface(name);
    const bool loginBound = entry->access == mall::frame::MallAccess::LoginBound;
    const std::string mobile = bean["userMobile"].get<std::string>();

    // The session of the request's cookie (a new one without a known cookie).
    std::string cookie = cookieFromHeader(request.header("Cookie"), kCookieName);
    std::string setCookie;
    std::optional<MallOverride> override;
    bool timedOut = false;
    std::string confirmed;
    {
        // Override and session are taken together under the lock. The override is copied, so
        // clearing the overrides while the answer is built does not disturb this request.
        std::lock_guard lock(mutex_);
        if (auto it = overrides_.find(name); it != overrides_.end()) {
            override = it->second;
        } else if (auto all = overrides_.find("*"); all != overrides_.end()) {
            override = all->second;
        }
        const auto now = std::chrono::steady_clock::now();
        auto session = sessions_.find(cookie);
        // An id the service did not hand out itself is not adopted; the client gets a fresh one of
        // 32 hex digits.
        if (cookie.empty() || session == sessions_.end()) {
            cookie = randomSessionHex(16);
            session = sessions_.emplace(cookie, Session{"", now}).first;
            setCookie = std::string(kCookieName) + "=" + cookie + "; Path=/";
            ++sessionsOpened_;
        }
        // Applies to sessions with a confirmed number. Clearing the number but keeping the session
        // means the timeout is reported once: the next request finds no number and is handled
        // normally.
        if (!session->second.number.empty() && now - session->second.lastSeen > idle_) {
            session->second.number.clear();
            timedOut = true;
        }
        // Set after the comparison above, which needs the time of the previous request.
        session->second.lastSeen = now;
        confirmed = session->second.number;
    }

    Json body;
    if (timedOut) {
        body = failure("1619", "会话超时");
    } else {
        // A login-bound request confirms the session when its number is signed in at the
        // interface server with the token it carries.
        if (loginBound && !mobile.empty()) {
            // Asked without holding `mutex_`, so a call into the interface server does not hold up
            // other requests.
            const std::string signedIn =
                interface_.signedInNumber(bean["token"].get<std::string>());
            if (signedIn == mobile) {
                confirmed = mobile;
            } else if (confirmed != mobile) {
                // A token that does not match leaves a session alone if it was already confirmed
                // for the same number. If it was confirmed for A and the request names B, the
                // confirmation is dropped.
                confirmed.clear();
            }
            std::lock_guard lock(mutex_);
            // Looked up again because the lock was released in between.
            if (auto it = sessions_.find(cookie); it != sessions_.end())
                it->second.number = confirmed;
        }
        // Both tests matter: with an empty "userMobile" an unconfirmed session would otherwise
        // compare equal and count as logged in.
        const bool loggedIn = !confirmed.empty() && confirmed == mobile;
        const Json users = readMallJson(root_ + "/hqyhxx.json");
        const Json subscribers =
            readMallJson(root_ + "/../subscribers.json").value("subscribers", Json::array());
        Json userInfo;
        std::string province;
        // With no matching subscriber `userInfo` stays null and the province empty, which also
        // empties a list filtered by "local".
        for (const Json& s : subscribers) {
            if (s.value("number", "") != confirmed) continue;
            const std::string brand =
                users.value("brands", Json::object()).value(s.value("brand", ""), "0");
            province = s.value("province", "");
            userInfo = {{"userScore", mallPointsLeft(s.value("points", "0"), confirmed)},
                        {"mobileProvince", province},
                        {"wareBrand", brand},
                        {"userLevel", users.value("userLevel", "1")},
                        {"userStatus", users.value("userStatus", "0")}};
        }
        body = {{"isSuccess", "1"}, {"isLogin", loggedIn ? "ok" : "no"}};
        if (loggedIn) {
            body["isHasUserInfo"] = "1";
            body["userInfo"] = userInfo;
        } else {
            body["isHasUserInfo"] = "0";
        }
        // A login-bound request without a login skips all of this: it gets "isSuccess" "1" with
        // "isLogin" "no" and no "retInfo", and its responder does not run.
        if (!loginBound || loggedIn) {
            const Json data = readMallJson(root_ + "/" + name + ".json");
            Json retInfo = data.value("retInfo", Json());
            if (name == "hqyhxx") retInfo = userInfo;
            std::optional<std::string> failed;
            bool responded = false;
            if (auto responder = responders_.find(name); responder != responders_.end()) {
                MallReply reply =
                    responder->second(MallCall{name, bean, confirmed, province, data});
                if (reply.retCode) {
                    failed = *reply.retCode;
                    // `failure` builds a fresh body without "isLogin", so the value is carried
                    // over by hand, here and at the other two places that replace the body.
                    const Json login = body.value("isLogin", "no");
                    body = failure(*reply.retCode, reply.msg);
                    body["isLogin"] = login;
                } else {
                    retInfo = std::move(reply.retInfo);
                }
                // Set for a failure as well, so that the gift list below does not overwrite what
                // the responder decided.
                responded = true;
            }
            const std::string list = data.value("list", "");
            if (list == "gifts" && !responded) {
                const Json gifts =
                    readMallJson(root_ + "/gifts.json").value("gifts", Json::array());
                Json chosen = name == "lpph"
                                  ? rankedGifts(gifts, number(bean, "topType", 0))
                                  : chosenGifts(gifts, data.value("filter", "all"), bean, province);
                retInfo = chosen;
            }
            // Paging also applies to data from a responder, which can therefore return its full
            // list.
            const std::string paging = data.value("paging", "");
            std::string badPaging;
            if (paging == "pageNo") {
                const auto size = pagingNumber(bean, "pageNum", kPageSize);
                const auto pageNo = pagingNumber(bean, "pageNo", 1);
                // With both members wrong, "pageNum" is the one reported.
                badPaging = !size ? "pageNum" : !pageNo ? "pageNo" : "";
                if (badPaging.empty()) {
                    // The cap comes before the start is worked out, so pages neither overlap nor
                    // leave gaps: "pageNum" 500 with "pageNo" 3 gives 100 rows from index 200.
                    const long long rows = std::min(*size, (long long)kLargestPage);
                    retInfo = page(retInfo, (*pageNo - 1) * rows, rows);
                }
            } else if (paging == "ioffset") {
                const auto offset = pagingNumber(bean, "ioffset", 1);
                if (offset)
                    retInfo = page(retInfo, *offset - 1, kPageSize);
                else
                    badPaging = "ioffset";
            }
            // A responder's own failure takes precedence over a paging mistake.
            if (!badPaging.empty() && !failed) {
                failed = "1001";
                const Json login = body.value("isLogin", "no");
                body = failure("1001", "请求参数有误：" + badPaging);
                body["isLogin"] = login;
            }
            const std::string wrap = data.value("wrap", "");
            // Comes after the paging, which needs the bare array.
            if (!wrap.empty()) retInfo = Json{{wrap, retInfo}};
            if (httpPort_) {
                // Links of the demo data point at this stand-in's own plain port.
                std::string text = retInfo.dump();
                const std::string fixed = "http://localhost:8080",
                                  own = "http://localhost:" + std::to_string(httpPort_());
                // The search resumes behind the inserted address. If both addresses are equal,
                // resuming at the same place would find it again without end.
                for (auto at = text.find(fixed); at != std::string::npos;
                     at = text.find(fixed, at + own.size()))
                    text.replace(at, fixed.size(), own);
                retInfo = Json::parse(text);
            }
            if (!failed) body["retInfo"] = retInfo;
        }
    }

    HttpAnswer answer;
    // Applied after the normal work, so an overridden request still opens its session and still
    // runs its responder.
    if (override) {
        if (override->retCode) {
            const Json login = body.value("isLogin", "no");
            body = failure(*override->retCode, override->msg.value_or("操作失败"));
            body["isLogin"] = login;
            // The timeout code also drops the session's number, so that the session is in the
            // state a real timeout leaves behind.
            if (*override->retCode == "1619") {
                std::lock_guard lock(mutex_);
                if (auto it = sessions_.find(cookie); it != sessions_.end())
                    it->second.number.clear();
            }
        } else if (override->msg) {
            body["msg"] = *override->msg;
        }
        if (override->isLogin) body["isLogin"] = *override->isLogin;
        answer = jsonAnswer(body);
        // Replaces the finished text as it is, so it may be something other than JSON. The changes
        // to code, message and login above are then lost.
        if (override->body) answer.body = *override->body;
        if (override->httpStatus) answer.status = *override->httpStatus;
        answer.delay = override->delay;
        answer.closeConnection = override->closeConnection;
    } else {
        answer = jsonAnswer(body);
    }
    // Sent for a newly opened session even when an override has replaced the body or the status.
    if (!setCookie.empty()) answer.headers.emplace_back("Set-Cookie", setCookie);
    return answer;
}

void MallService::setGiftPictureTrial(std::string kind, int count) {
    std::lock_guard lock(mutex_);
    giftPictureTrial_ = {std::move(kind), count};
}

std::pair<std::string, int> MallService::giftPictureTrial() const {
    std::lock_guard lock(mutex_);
    return giftPictureTrial_;
}

namespace {

// A grey 4096 x 4096 PNG (8-bit greyscale): 16 MiB of pixels in a file of some kilobytes.
const std::string& hugePicture() {
    // Built on the first call and then kept; the language makes other threads wait while a static
    // local is being set up.
    static const std::string png = [] {
        constexpr std::uint32_t kSide = 4096;
        std::string raw;
        // One filter byte goes in front of each row: 4097 * 4096 = 16781312 bytes.
        raw.reserve(std::size_t(kSide + 1) * kSide);
        for (std::uint32_t y = 0; y < kSide; ++y) {
            raw += '\0';  // no row filter
            // The shade rises by 4 after 512 rows, from 0xB0 in the top band to 0xB0 + 7 * 4 =
            // 0xCC in the last of eight.
            raw.append(kSide, char(0xB0 + (y / 512) * 4));
        }
        uLongf packedSize = compressBound(uLong(raw.size()));
        std::string packed(packedSize, '\0');
        compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                  reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()), 9);
        // compress2 turned the size from the room available into the bytes written; the rest is
        // cut off.
        packed.resize(packedSize);
        auto be32 = [](std::uint32_t v) {
            // PNG stores numbers with the high byte first: 4096 becomes 00 00 10 00.
            return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        };
        auto chunk = [&](const char* type, const std::string& data) {
            const std::string typed = std::string(type) + data;
            const auto crc =
                crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()));
            // The length counts the data alone, while the checksum covers the type and the data.
            return be32(std::uint32_t(data.size())) + typed + be32(std::uint32_t(crc));
        };
        std::string header = be32(kSide) + be32(kSide);
        // Depth 8, greyscale, deflate, no filter method, no interlace.
        header += std::string{8, 0, 0, 0, 0};
        return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", packed) +
               chunk("IEND", "");
    }();
    return png;
}

}  // namespace

HttpAnswer MallService::picture(const std::string& folder, const HttpRequest& request) const {
    HttpAnswer answer;
    std::string path;
    const std::string asked = request.path.substr(request.path.rfind('/') + 1);
    // The two special name prefixes are tested before the folder, so they work in each picture
    // folder and need no file on disk.
    if (asked.rfind("huge-", 0) == 0) {
        answer.body = hugePicture();
        answer.contentType = "image/png";
        return answer;
    }
    if (asked.rfind("stall-", 0) == 0) {
        answer.delay = std::chrono::hours(1);  // released when the server stops
        answer.closeConnection = true;
        return answer;
    }
    if (folder.empty()) {
        path = root_ + "/pic/jflogo.gif";
    } else {
        const std::string name = request.path.substr(request.path.rfind('/') + 1);
        if (!plainName(name)) {
            answer.status = 404;
            return answer;
        }
        path = root_ + "/pic/" + folder + "/" + name;
    }
    answer.body = fileText(path);
    // An empty file is treated like a missing one.
    if (answer.body.empty()) {
        answer.status = 404;
        answer.contentType = "text/plain";
        return answer;
    }
    const std::string ext = path.substr(path.rfind('.') + 1);
    // The ending is compared as written, so "GIF" in capitals, like any other ending, is sent as
    // JPEG.
    answer.contentType = ext == "gif" ? "image/gif" : ext == "png" ? "image/png" : "image/jpeg";
    return answer;
}

HttpAnswer MallService::sharePage(const HttpRequest& request) const {
    std::string id = request.path.substr(request.path.rfind('/') + 1);
    // "W0001.html" becomes "W0001"; an id without the ending is taken as it is.
    if (const size_t dot = id.rfind(".html"); dot != std::string::npos) id.resize(dot);
    HttpAnswer answer;
    answer.contentType = "text/html;charset=utf-8";
    // `value` returns a copy, so the list outlives the temporary document it was read from.
    for (const Json& gift : readMallJson(root_ + "/gifts.json").value("gifts", Json::array())) {
        if (text(gift, "wareId") != id) continue;
        auto escaped = [](std::string value) {
            std::string out;
            for (char c : value) {
                // Works character by character, so the "&" of an inserted entity is not escaped
                // again. The quote matters because the picture name goes into an attribute.
                if (c == '<')
                    out += "&lt;";
                else if (c == '>')
                    out += "&gt;";
                else if (c == '&')
                    out += "&amp;";
                else if (c == '"')
                    out += "&quot;";
                else
                    out += c;
            }
            return out;
        };
        answer.body = "<html><head><meta charset=\"utf-8\"><title>" +
                      escaped(text(gift, "wareName")) + "</title></head><body><h1>" +
                      escaped(text(gift, "wareName")) + "</h1><img src=\"/pic/ware/" +
                      escaped(text(gift, "mainPicFile")) + "\"><p>" +
                      escaped(text(gift, "funcDesc")) + "</p><p>长按分享给好友</p></body></html>";
        return answer;
    }
    answer.status = 404;
    answer.body = "<html><body>礼品不存在</body></html>";
    return answer;
}

}  // namespace standin
