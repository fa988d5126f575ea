/*
 * Answers account queries from a stored JSON file by wrapping the responders the service already
 * has. For each code the earlier responder is fetched first and kept as the fallback for numbers
 * the file does not cover. Stored months are mostly relative to today, so the helpers turn them
 * into dates from the local clock when a request arrives. The last two wrappers edit or reuse
 * another responder's XML, which makes the order of registration matter.
 */
#include "standin/AccountQueryResponders.h"

#include "standin/InterfaceService.h"
#include "standin/TableFamily.h"

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace standin {

namespace {

using Json = nlohmann::ordered_json;

std::string field(const InterfaceRequest& request, const std::string& name) {
    auto it = request.fields.find(name);
    return it != request.fields.end() ? it->second : std::string();
}

std::string twoDigits(int value) {
    return (value < 10 ? "0" : "") + std::to_string(value);
}

std::tm localNow() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

std::string nowText(const std::tm& t) {
    // `tm_year` counts from 1900 and `tm_mon` from 0, hence the two corrections; the other parts
    // only need padding to two digits.
    return std::to_string(t.tm_year + 1900) + "-" + twoDigits(t.tm_mon + 1) + "-" +
           twoDigits(t.tm_mday) + " " + twoDigits(t.tm_hour) + ":" + twoDigits(t.tm_min) + ":" +
           twoDigits(t.tm_sec);
}

// An object with a "refuse" entry becomes reply code 1 with that message code as its body; other
// stored data becomes reply code 0 with the data as XML.
InterfaceReply reply(const Json& stored) {
    if (stored.is_object() && stored.contains("refuse"))
        return {1, InterfaceService::messageCodeBody(stored["refuse"].get<std::string>())};
    return {0, xmlFromJson(stored)};
}

// Whether `list` holds `value`.
bool holds(const Json& list, int value) {
    if (!list.is_array()) return false;
    for (const Json& v : list)
        if (v.is_number_integer() && v.get<int>() == value) return true;
    return false;
}

InterfaceReply monthlyBill(const Json& stored, const InterfaceRequest& request) {
    if (stored.contains("refuse")) return reply(stored);
    const std::string month = field(request, "QUERY_DATE").substr(0, 2);
    const int asked = std::atoi(month.c_str());
    // How many months ago the asked month last came round: in March, month 11 gives (3 - 11 + 12)
    // % 12 = 4 and month 3 gives 0.
    const int back = (localNow().tm_mon + 1 - asked + 12) % 12;
    // The two relative lists are checked before the stored months, so they win when a month
    // appears in both.
    if (holds(stored.value("noBillMonthsBack", Json::array()), back))
        return reply(Json{{"refuse", "7222"}});
    if (holds(stored.value("emptyMonthsBack", Json::array()), back))
        return reply(
            Json{{"InBill", month}, {"ToatlBill", "0.00"}, {"OprTime", nowText(localNow())}});
    const Json& months = stored.value("months", Json::object());
    auto it = months.find(month);
    if (it == months.end()) return reply(Json{{"refuse", "7291"}});
    // Copied because the stored file is shared and must stay unchanged; the time is stamped on the
    // copy, and a stored refusal gets none.
    Json answer = *it;
    if (answer.is_object() && !answer.contains("refuse")) answer["OprTime"] = nowText(localNow());
    return reply(answer);
}

InterfaceReply paymentHistory(const Json& stored) {
    if (stored.contains("refuse")) return reply(stored);
    const std::tm now = localNow();
    Json months = Json::array();
    for (const Json& month : stored.value("months", Json::array())) {
        const int back = month.value("monthsBack", 0);
        int m = now.tm_mon + 1 - back;
        int year = now.tm_year + 1900;
        // Steps back over the new year: in January, 2 months back gives 1 - 2 = -1, so month 11 of
        // the year before. A single step is enough for up to 12 months back.
        if (m <= 0) {
            m += 12;
            --year;
        }
        Json info = Json::array();
        for (const Json& p : month.value("payments", Json::array())) {
            // A stored payment has only its day and time; year and month come from the calculation
            // above, so the history moves along with the clock.
            info.push_back({{"PaymentDate", std::to_string(year) + "-" + twoDigits(m) + "-" +
                                                p.value("day", "01") + " " + p.value("time", "")},
                            {"Staffappprem", p.value("amount", "")},
                            {"paymentDateCode", p.value("channel", "")}});
        }
        months.push_back({{"QryMonth", twoDigits(m)}, {"Info", info}});
    }
    return reply(Json{{"OprTime", nowText(now)}, {"CapHistoryinfo", months}});
}

}  // namespace

void addAccountQueryResponders(InterfaceService& service) {
    // The parsed file is shared with the process's other servers, and no one changes it.
    auto file = demoJson(service.demoDir() + "/interface/account-queries/accounts.json");
    // This points into the parsed file, so the responders below capture `file` together with it.
    const Json* accounts = &demoMember(*file, "accounts");
    for (const std::string code : {"1101", "1301", "1401", "67"}) {
        // Fetched before `addResponder` below, so that it is the earlier responder and not the new
        // one calling itself.
        InterfaceService::Responder before = service.responder(code);
        service.addResponder(code, [file, accounts, code, before](const InterfaceRequest& request) {
            auto number = accounts->find(field(request, "TEL_NO"));
            if (number == accounts->end() || !number->contains(code)) {
                return before ? before(request)
                              : InterfaceReply{1, InterfaceService::messageCodeBody("6014")};
            }
            // The `contains` check above is what permits this lookup: `[]` on a constant JSON
            // object must not be used with a missing key.
            const Json& stored = (*number)[code];
            if (code == "1101") return monthlyBill(stored, request);
            if (code == "1301") return paymentHistory(stored);
            return reply(stored);
        });
    }
    // The package usage (2801) is of the time it is asked.
    if (InterfaceService::Responder usage = service.responder("2801")) {
        service.addResponder("2801", [usage](const InterfaceRequest& request) {
            InterfaceReply reply = usage(request);
            const std::string open = "<OprTime>", close = "</OprTime>";
            const auto at = reply.body.find(open);
            // If the opening tag is missing, `end` is also `npos` and the body goes back
            // unchanged.
            const auto end = at == std::string::npos ? at : reply.body.find(close, at);
            if (end != std::string::npos)
                reply.body.replace(at + open.size(), end - at - open.size(), nowText(localNow()));
            return reply;
        });
    }
    // The cost of the month so far (66) is the total of the month's bill (1101, asked for the
    // same number and month), so the two pages agree; a number without that bill keeps the
    // answer before.
    InterfaceService::Responder bill = service.responder("1101");
    // `bill` was fetched after the loop, so it is the wrapped 1101 responder and its totals
    // include the stored accounts.
    InterfaceService::Responder costBefore = service.responder("66");
    service.addResponder("66", [bill, costBefore](const InterfaceRequest& request) {
        if (bill) {
            const InterfaceReply billed = bill(request);
            const std::string open = "<ToatlBill>", close = "</ToatlBill>";
            const auto at = billed.body.find(open);
            const auto end = at == std::string::npos ? at : billed.body.find(close, at);
            // Only a successful bill with a complete total is used. A refused bill falls through
            // to the earlier answer for 66.
            if (billed.rspCode == 0 && end != std::string::npos)
                return InterfaceReply{
                    // The total is copied as text without parsing, so a bill showing 35.20 gives a
                    // cost of exactly 35.20.
                    0, "<ROOT>\n<TOTALBILL>" +
                           billed.body.substr(at + open.size(), end - at - open.size()) +
                           "</TOTALBILL>\n</ROOT>\n"};
        }
        return costBefore ? costBefore(request)
                          : InterfaceReply{1, InterfaceService::messageCodeBody("7296")};
    });
}

}  // namespace standin
