/*
 * Builds the XML answers of four business codes from one JSON object that is parsed at
 * registration and then shared, unchanged, by the responders. A responder reads its request fields
 * with homeField, picks the matching part of the data and writes it out through element, which
 * does the escaping. Refusals leave through homeRefusal, with RspCode 1 and a message code as the
 * body. Picture and page addresses are put together at answer time from the port function. The
 * shared data is const, so the responders read it without a lock.
 */
#include "standin/HomeResponders.h"

#include "standin/InterfaceService.h"
#include "standin/Placeholders.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace standin {
namespace {

using nlohmann::json;

// A missing field and an empty one both come back as "", so callers cannot tell them apart.
std::string homeField(const InterfaceRequest& request, const std::string& name) {
    auto it = request.fields.find(name);
    return it != request.fields.end() ? it->second : std::string();
}

// Only the value is escaped; the name goes in as it is and must be a valid tag name. Pass the
// value raw, or it is escaped twice.
std::string element(const std::string& name, const std::string& value) {
    return "<" + name + ">" + InterfaceService::xmlEscape(value) + "</" + name + ">\n";
}

InterfaceReply homeRefusal(const std::string& messageCode) {
    return {1, InterfaceService::messageCodeBody(messageCode)};
}

// A list that is not an array counts as empty, and items that are not strings are skipped, so get
// cannot throw here.
bool listed(const json& list, const std::string& value) {
    if (!list.is_array()) return false;
    for (const auto& item : list)
        if (item.is_string() && item.get<std::string>() == value) return true;
    return false;
}

}  // namespace

void addHomeResponders(InterfaceService& service, std::function<int()> httpPort) {
    std::ifstream in(service.demoDir() + "/interface/home/home.json", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Parsing runs with exceptions off: a missing or malformed file gives a value that is not an
    // object, and then none of the responders below is added.
    auto data = std::make_shared<const json>(json::parse(text.str(), nullptr, false));
    if (!data->is_object()) return;

    service.addResponder("97", [data, httpPort](const InterfaceRequest& request) {
        const std::string province = homeField(request, "LOC_PROVINCE");
        // operator[] on const JSON cannot add a missing member, so the demo file must hold
        // "adverts", "refusedProvinces", "provinces" and "specialZone".
        const json& adverts = (*data)["adverts"];
        if (province.empty() || listed((*data)["refusedProvinces"], province))
            return homeRefusal("6001");
        // A province without a list of its own gets the "*" list, so the demo file needs that
        // entry too. A province's own list replaces it, even when empty.
        const json& list = adverts.contains(province) ? adverts[province] : adverts["*"];
        const std::string base = "http://localhost:" + std::to_string(httpPort());
        const std::string pictures = base + "/pictures/";
        // A web advert's page is one this stand-in serves, at its own address.
        const std::map<std::string, std::string> pages{{"PAGES", base + "/pages/"}};
        std::string body = "<ROOT>\n<ADDLIST>\n";
        for (const auto& ad : list) {
            body += "<ITEM>\n" + element("ADD_CODE", ad.value("code", "")) +
                    element("ADD_URL", pictures + ad.value("picture", "")) +
                    element("ADD_TYPE", ad.value("type", "")) +
                    element("ADD_NAME", ad.value("name", "")) +
                    element("VISIT_TYPE", ad.value("visit", "")) +
                    element("VISIT_URL", fillPlaceholders(ad.value("url", ""), pages)) +
                    "</ITEM>\n";
        }
        body += "</ADDLIST>\n</ROOT>\n";
        return InterfaceReply{0, body};
    });

    service.addResponder("98", [data](const InterfaceRequest& request) {
        if (homeField(request, "CLIENT_VER").empty()) return homeRefusal("other");
        std::string body = "<ROOT>\n<PROVLIST>\n";
        for (const auto& entry : (*data)["provinces"]) {
            body += "<ITEM>\n" + element("PROCODE", entry.value("code", "")) + "<DIVLIST>\n";
            // The items of "offered" must be strings, since get throws on another type.
            for (const auto& code : entry["offered"])
                body += "<DIV>\n" + element("BIZ_CODE", code.get<std::string>()) + "</DIV>\n";
            body += "</DIVLIST>\n</ITEM>\n";
        }
        body += "</PROVLIST>\n</ROOT>\n";
        return InterfaceReply{0, body};
    });

    // The special zone, one page of entries by PAGE and UNIT (default 1 and 10). Entries
    // point at the bridge pages and pictures this stand-in serves, at its own address.
    service.addResponder("91", [data, httpPort](const InterfaceRequest& request) {
        const json& entries = (*data)["specialZone"];
        const long total = entries.is_array() ? static_cast<long>(entries.size()) : 0;
        // Takes a whole decimal number of at least 1; an empty text, trailing characters as in
        // "5x", 0 or a negative number give the fallback. A number too large for long arrives as
        // the largest long and is passed on.
        auto number = [&request](const char* name, long fallback) {
            const std::string text = homeField(request, name);
            char* end = nullptr;
            const long value = std::strtol(text.c_str(), &end, 10);
            return text.empty() || *end != '\0' || value < 1 ? fallback : value;
        };
        // The unit ends up between 1 and 100, so the division below cannot be by zero.
        const long page = number("PAGE", 1), unit = std::min(number("UNIT", 10), 100L);
        const std::string base = "http://localhost:" + std::to_string(httpPort());
        std::string body =
            "<ROOT>\n" + element("TOTAL_COUNT", std::to_string(total)) + "<DIVLIST>\n";
        // Pages count from 1. With 25 entries and unit 10 the limit is 25 / 10 + 1 = 3, so page 3
        // starts at 20, while page 4 gets first = 25 and the loop adds nothing. Testing the page
        // before multiplying keeps a huge PAGE from overflowing.
        const long first = page <= total / unit + 1 ? (page - 1) * unit : total;
        for (long i = first; i < std::min(total, first + unit); ++i) {
            const json& e = entries[static_cast<std::size_t>(i)];
            const std::string pageFile = e.value("page", "");
            const std::string code = e.value("code", "");
            // An entry without a "page" sends an empty ADURL instead of an address without a file
            // name.
            body +=
                "<ITEM>\n" + element("BNAME", e.value("name", "")) +
                element("IPATH", base + "/pictures/" + e.value("picture", "")) +
                element("ADURL", pageFile.empty() ? std::string()
                                                  : base + "/pages/" + pageFile + "?item=" + code) +
                element("LDWAY", "1") + element("PCKID", "") + element("PCKNM", "") +
                element("APPID", "") + element("BCODE", code) + "</ITEM>\n";
        }
        body += "</DIVLIST>\n</ROOT>\n";
        return InterfaceReply{0, body};
    });

    service.addResponder("102", [data](const InterfaceRequest& request) {
        const std::string code = homeField(request, "CODE");
        // An empty CODE counts as known from the start. Otherwise the advert lists of all
        // provinces are searched, "*" included, because the request's province plays no part here.
        bool known = code.empty();
        for (const auto& [province, list] : (*data)["adverts"].items())
            for (const auto& ad : list) known = known || ad.value("code", "") == code;
        // Special-zone codes count only for TYPE "2"; with another TYPE such a code is refused
        // unless an advert has it too.
        if (homeField(request, "TYPE") == "2")
            for (const auto& entry : (*data)["specialZone"])
                known = known || entry.value("code", "") == code;
        return known ? InterfaceReply{0, "<ROOT>\n<RESULT>0</RESULT>\n</ROOT>\n"}
                     : homeRefusal("other");
    });
}

}  // namespace standin
