/*
 * Loads the number data once at registration and answers codes 85 and 84 from that one shared,
 * read-only copy. Each responder takes its request fields as text, looks the answer up in the JSON
 * and turns it into XML; a refusal is reply code 1 with a message code as its body. A data file
 * that is missing or does not parse counts as an empty object, so owner queries then get the
 * unknown answer and list queries the refusal.
 */
#include "standin/NumberToolResponders.h"

#include "standin/InterfaceService.h"
#include "standin/TableFamily.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace standin {

namespace {

using Json = nlohmann::ordered_json;

std::string numberToolField(const InterfaceRequest& request, const std::string& name) {
    auto it = request.fields.find(name);
    return it != request.fields.end() ? it->second : std::string();
}

InterfaceReply numberOwner(const Json& data, const InterfaceRequest& request) {
    const std::string number = numberToolField(request, "TEL_NO");
    // Refusals are looked up first, so a number under both "refuse" and "owners" is refused.
    const Json& refused = data.value("refuse", Json::object());
    if (refused.contains(number))
        return {1, InterfaceService::messageCodeBody(refused[number].get<std::string>())};
    const Json& owners = data.value("owners", Json::object());
    auto it = owners.find(number);
    if (it == owners.end()) return {0, xmlFromJson(Json{{"PROVNM", ""}, {"CITYNM", "null"}})};
    return {0, xmlFromJson(Json{{"PROVNM", it->value("province", "")},
                                {"CITYNM", it->value("city", "")}})};
}

InterfaceReply cityNumbers(const Json& data, const InterfaceRequest& request) {
    const Json& all = data.value("cityNumbers", Json::array());
    const long page = std::atol(numberToolField(request, "PAGE").c_str());
    const long unit = std::atol(numberToolField(request, "UNIT").c_str());
    const long total = long(all.size());
    // A missing or non-numeric field comes out of atol as 0 and is refused here, like a page past
    // the end. With 45 numbers and UNIT 20, page 3 starts at index 40 and holds 5 entries, while
    // page 4 would start at 60; an empty list refuses even page 1.
    if (page < 1 || unit < 1 || (page - 1) * unit >= total)
        return {1, InterfaceService::messageCodeBody(data.value("noMorePages", "6014"))};
    Json items = Json::array();
    for (long i = (page - 1) * unit; i < total && i < page * unit; ++i)
        items.push_back({{"TELNO", all[size_t(i)].value("number", "")},
                         {"TELDESC", all[size_t(i)].value("description", "")}});
    return {0, xmlFromJson(Json{{"TOTAL_COUNT", std::to_string(total)},
                                {"TELLIST", Json{{"ITEM", items}}}})};
}

}  // namespace

void addNumberToolResponders(InterfaceService& service) {
    std::ifstream in(service.demoDir() + "/interface/numbers/numbers.json", std::ios::binary);
    Json parsed = in ? Json::parse(in, nullptr, false) : Json::object();
    auto data = std::make_shared<const Json>(parsed.is_discarded() ? Json::object() : parsed);
    service.addResponder("85", [data](const InterfaceRequest& r) { return numberOwner(*data, r); });
    service.addResponder("84", [data](const InterfaceRequest& r) { return cityNumbers(*data, r); });
}

}  // namespace standin
