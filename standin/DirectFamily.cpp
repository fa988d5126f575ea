/*
 * Answers six business codes from three demo files read at start and from one changing table, the
 * code last sent to each number. Codes 61 and 73 call sendCode, which stores a code and writes it
 * to a file; 64 and 74 compare the request with the stored one, so a send has to come before them.
 * Code 63 expands record templates for a category and month, and 62 judges a card by its digits
 * alone. One DirectFamily object is shared by the six responders, and its mutex guards the table
 * of codes.
 */
#include "standin/DirectFamily.h"

#include <openssl/rand.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

#include "standin/InterfaceService.h"

namespace standin {
namespace {

using nlohmann::json;

// An unreadable file gives empty text, which does not parse; the result is a discarded value
// instead of an exception, so readers test is_object() before use.
json readDirectJson(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return json::parse(text.str(), nullptr, false);
}

// The value is escaped here but the name is written as given, so a name must already be a valid
// element name.
std::string directElement(const std::string& name, const std::string& value) {
    return "<" + name + ">" + InterfaceService::xmlEscape(value) + "</" + name + ">\n";
}

InterfaceReply directRefusal(const std::string& messageCode) {
    return {1, InterfaceService::messageCodeBody(messageCode)};
}

// The body goes in unescaped, so it has to consist of finished elements such as directElement
// makes.
InterfaceReply ok(const std::string& body) {
    return {0, "<ROOT>\n" + body + "</ROOT>\n"};
}

std::string directField(const InterfaceRequest& request, const std::string& name) {
    auto it = request.fields.find(name);
    return it != request.fields.end() ? it->second : std::string();
}

// sendCode puts the number into a file name, so separators and dots must not get through; empty
// text and more than 20 digits fail too.
bool digitsOnly(const std::string& text) {
    return !text.empty() && text.size() <= 20 &&
           text.find_first_not_of("0123456789") == std::string::npos;
}

// The demo data and the codes sent, shared by the responders of one service.
class DirectFamily {
  public:
    // The files are read once, so a change on disk shows after a restart. Nothing changes the
    // three parsed values later, which lets the responders read them without the lock.
    DirectFamily(std::string demoDir, std::string dataDir, std::string smsCode)
        : demoDir_(std::move(demoDir)), dataDir_(std::move(dataDir)), smsCode_(std::move(smsCode)) {
        subscribers_ = readDirectJson(demoDir_ + "/subscribers.json");
        regions_ = readDirectJson(demoDir_ + "/interface/direct/regions.json");
        billDetail_ = readDirectJson(demoDir_ + "/interface/direct/bill-detail.json");
    }

    // The demo subscriber of that number, or null.
    const json* subscriber(const std::string& number) const {
        if (!subscribers_.is_object() || !subscribers_.contains("subscribers")) return nullptr;
        // The first entry with the number wins. The pointer leads into subscribers_ and stays
        // valid as long as this object.
        for (const json& s : subscribers_["subscribers"])
            if (s.value("number", "") == number) return &s;
        return nullptr;
    }

    // "Sends" a new six-digit code to a demo number; false for any other number.
    bool sendCode(const std::string& number) {
        // Checked before anything is stored or written, so an unknown number leaves no code and no
        // file behind.
        if (!digitsOnly(number) || !subscriber(number)) return false;
        unsigned int random = 0;
        RAND_bytes(reinterpret_cast<unsigned char*>(&random), sizeof random);
        char code[8];
        // The remainder is padded to six digits: 1234567 gives "234567" and 42 gives "000042".
        std::snprintf(code, sizeof code, "%06u", random % 1000000u);
        // A fixed code is cut to its first six characters, which fits the eight-byte buffer; a
        // shorter one is used as it is.
        if (!smsCode_.empty()) std::snprintf(code, sizeof code, "%.6s", smsCode_.c_str());
        std::cout << "standin: SMS to " << number << ": " << code << std::endl;
        const std::string folder = dataDir_ + "/sms";
        const std::string path = folder + "/" + number + ".txt";
        const std::string temp = path + ".part";
        // The file is written whole beside its place and renamed into it, so a reader that
        // sees it (a test, someone watching the folder) never reads a half-written code; the
        // lock keeps the file's code the one kept in memory when codes are asked at once.
        std::lock_guard lock(mutex_);
        // Overwrites the previous code, which stops being accepted from here on. The parent folder
        // is then made before its subfolder; where they already exist the calls change nothing.
        codes_[number] = code;
        ::mkdir(dataDir_.c_str(), 0700);
        ::mkdir(folder.c_str(), 0700);
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before it is renamed.
        std::ofstream(temp, std::ios::binary | std::ios::trunc) << code;
        std::rename(temp.c_str(), path.c_str());
        return true;
    }

    // The code last sent to the number ("" when none).
    std::string sentCode(const std::string& number) {
        // Returns a copy, so callers compare after the lock is released. Reading does not use the
        // code up. The itemised bill and the login share one code per number, so a send for either
        // replaces the other's.
        std::lock_guard lock(mutex_);
        auto it = codes_.find(number);
        return it != codes_.end() ? it->second : std::string();
    }

    std::string regionName(const std::string& kind, const std::string& code) const {
        // Without a name the code stands in for it, so the answer still has a value to show.
        if (!regions_.is_object() || !regions_.contains(kind)) return code;
        return regions_[kind].value(code, code);
    }

    InterfaceReply billSms(const InterfaceRequest& request) {
        return sendCode(directField(request, "TEL_NO")) ? ok(directElement("RESULT", "0"))
                                                        : directRefusal("7201");
    }

    InterfaceReply loginSms(const InterfaceRequest& request) {
        return sendCode(directField(request, "TEL")) ? ok(directElement("RESULT", "0"))
                                                     : directRefusal("7201");
    }

    // The checks run from general to specific: unknown number 7201, no password 6013, no code sent
    // 6012, wrong code 6011. An empty password and an empty stored code are refused before the
    // comparison, because two empty strings would otherwise match.
    InterfaceReply loginWithSms(const InterfaceRequest& request) {
        const std::string number = directField(request, "TEL");
        const json* s = subscriber(number);
        if (!s) return directRefusal("7201");
        const std::string password = directField(request, "PS");
        if (password.empty()) return directRefusal("6013");
        const std::string sent = sentCode(number);
        if (sent.empty()) return directRefusal("6012");
        if (password != sent) return directRefusal("6011");
        const std::string province = s->value("province", "");
        const std::string city = s->value("city", "");
        std::string body =
            directElement("CITY", city) + directElement("PROV", province) +
            directElement("CTIME", now("%Y-%m-%d %H:%M:%S")) +
            directElement("PVNE", regionName("provinces", province)) +
            directElement("CYNE", regionName("cities", city)) + directElement("UNRD", "2") +
            directElement("BRAND", s->value("brand", "")) +
            directElement("CLIENT_NAME", s->value("name", "")) + directElement("PERSONFLAG", "0");
        // The advertisement sets offered to a signed-in user.
        body += "<ADD_LIST_LOGIN>\n<ADD_ITEM_LOGIN>\n" + directElement("CODE_LOGIN", "AD2026A") +
                "</ADD_ITEM_LOGIN>\n<ADD_ITEM_LOGIN>\n" + directElement("CODE_LOGIN", "AD2026B") +
                "</ADD_ITEM_LOGIN>\n</ADD_LIST_LOGIN>\n";
        return ok(body);
    }

    // Needs the service password and the SMS code together. Missing fields are refused first
    // (7311, 7310), then a wrong password (7202), and the SMS code is looked at last (7308 when
    // none was sent, 7307 when it differs).
    InterfaceReply billAccess(const InterfaceRequest& request) {
        const std::string number = directField(request, "TEL_NO");
        const json* s = subscriber(number);
        if (!s) return directRefusal("7201");
        const std::string password = directField(request, "PS");
        const std::string code = directField(request, "SCRTCD");
        if (password.empty()) return directRefusal("7311");
        if (code.empty()) return directRefusal("7310");
        if (password != s->value("password", "")) return directRefusal("7202");
        const std::string sent = sentCode(number);
        if (sent.empty()) return directRefusal("7308");
        if (code != sent) return directRefusal("7307");
        std::string items;
        // This JSON type keeps its keys sorted as text, so the categories come out in that order
        // whatever their order in the file.
        for (const auto& [tp, category] : billCategories().items())
            items += "<ITEM>\n" + directElement("TP", tp) +
                     directElement("TP_NAME", category.value("name", "")) + "</ITEM>\n";
        return ok("<INFO_LIST>\n" + items + "</INFO_LIST>\n");
    }

    InterfaceReply billDetail(const InterfaceRequest& request) {
        if (!subscriber(directField(request, "TEL_NO"))) return directRefusal("7201");
        const json& categories = billCategories();
        const std::string type = directField(request, "TYP");
        const std::string month = directField(request, "MTH");
        // The month must have two characters, as in "03"; "3" is refused like an unknown category.
        if (!categories.contains(type) || month.size() != 2) return directRefusal("7306");
        const json& category = categories[type];
        // Months are compared as text, so the data must write them in the same two-digit form. The
        // category's own message code is used, or 7306 when it names none.
        for (const json& empty : category.value("emptyMonths", json::array()))
            if (empty == month) return directRefusal(category.value("noData", "7306"));
        std::string items;
        int count = 0;
        for (const json& item : category.value("items", json::array())) {
            items += "<ITEM>\n";
            // Each member of a template becomes an element of the same name. Its value has to be a
            // JSON string, since get throws for another type, and the month is put in before
            // escaping.
            for (const auto& [name, value] : item.items())
                items += directElement(name, withMonth(value.get<std::string>(), month));
            items += "</ITEM>\n";
            ++count;
        }
        // The category names the element that encloses its records, while CNT carries how many
        // were written.
        const std::string list = category.value("list", "");
        return ok(directElement("TP", type) + directElement("CNT", std::to_string(count)) +
                  directElement("OTIME", now("%Y-%m-%d %H:%M:%S")) + "<" + list + ">\n" + items +
                  "</" + list + ">\n");
    }

    InterfaceReply cardRecharge(const InterfaceRequest& request) {
        if (!subscriber(directField(request, "PHONENUMIS"))) return directRefusal("7280");
        // Demo cards: any password of 18 digits; "000000000000000000" is a used card, and
        // cards beginning "999" fall in a period without card recharges.
        const std::string password = directField(request, "CARDPWD");
        // Tested before the general check because its message differs: "999" followed by fifteen
        // zeros gives 7281, whereas a shorter password beginning "999" falls through to 7280.
        if (password.size() == 18 && password.rfind("999", 0) == 0) return directRefusal("7281");
        if (password.size() != 18 || !digitsOnly(password) || password == std::string(18, '0'))
            return directRefusal("7280");
        return ok(directElement("RESULT", "0"));
    }

  private:
    const json& billCategories() const {
        // A static empty object lets this return a reference even without data; 64 then lists no
        // categories and 63 refuses each type.
        static const json none = json::object();
        if (!billDetail_.is_object() || !billDetail_.contains("categories")) return none;
        return billDetail_["categories"];
    }

    // "{MONTH}" becomes the month asked for, within the latest year that has had that month.
    static std::string withMonth(std::string text, const std::string& month) {
        std::time_t t = std::time(nullptr);
        std::tm local{};
        localtime_r(&t, &local);
        int year = local.tm_year + 1900;
        // tm_mon counts from 0. In March 2026 it is 2, so month "03" gives "2026-03", while "04"
        // has not come yet this year and gives "2025-04".
        if (std::atoi(month.c_str()) > local.tm_mon + 1) --year;
        const std::string stamp = std::to_string(year) + "-" + month;
        for (std::size_t at; (at = text.find("{MONTH}")) != std::string::npos;)
            text.replace(at, 7, stamp);
        return text;
    }

    static std::string now(const char* format) {
        std::time_t t = std::time(nullptr);
        std::tm local{};
        localtime_r(&t, &local);
        // The format in use gives 19 characters, well within the buffer; strftime would leave it
        // undefined for a result that does not fit, so a longer format needs a larger one.
        char text[32];
        std::strftime(text, sizeof text, format, &local);
        return text;
    }

    std::string demoDir_;
    std::string dataDir_;
    std::string smsCode_;
    json subscribers_;
    json regions_;
    json billDetail_;
    // Guards codes_ and the writing of the SMS files.
    std::mutex mutex_;
    std::map<std::string, std::string> codes_;
};

}  // namespace

void addDirectFamilyResponders(InterfaceService& service, const std::string& dataDir,
                               const std::string& smsCode) {
    // One object for all six codes, so that a code sent by 61 or 73 is found by 64 and 74. Each
    // responder holds a share of it, which keeps it alive after this function returns.
    auto family = std::make_shared<DirectFamily>(service.demoDir(), dataDir, smsCode);
    auto bind = [&service, family](const std::string& code, InterfaceReply (DirectFamily::*answer)(
                                                                const InterfaceRequest&)) {
        service.addResponder(code, [family, answer](const InterfaceRequest& request) {
            return ((*family).*answer)(request);
        });
    };
    bind("61", &DirectFamily::billSms);
    bind("73", &DirectFamily::loginSms);
    bind("74", &DirectFamily::loginWithSms);
    bind("64", &DirectFamily::billAccess);
    bind("63", &DirectFamily::billDetail);
    bind("62", &DirectFamily::cardRecharge);
}

}  // namespace standin
