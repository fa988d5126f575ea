/*
 * Answers code 30 by cutting one page out of a product list that was parsed at installation and is
 * shared by the requests through a pointer.
 */
#include "standin/CatalogueResponders.h"

#include "standin/InterfaceService.h"
#include "standin/TableFamily.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>

namespace standin {

namespace {

using Json = nlohmann::ordered_json;

std::string catalogueField(const InterfaceRequest& request, const std::string& name) {
    auto it = request.fields.find(name);
    return it != request.fields.end() ? it->second : std::string();
}

}  // namespace

void addCatalogueResponders(InterfaceService& service) {
    auto catalogue = std::make_shared<Json>();
    std::ifstream in(service.demoDir() + "/interface/catalogue.json");
    // A missing file leaves a null value and malformed text a discarded one; neither is an object,
    // so code 30 then keeps its earlier answer.
    if (in) *catalogue = Json::parse(in, nullptr, false);
    if (!catalogue->is_object()) return;
    service.addResponder("30", [catalogue](const InterfaceRequest& request) {
        const std::string dir = catalogueField(request, "PRODUCT_ID");
        const Json& levels = (*catalogue)["levels"];
        auto it = levels.find(dir.empty() ? "first" : dir);
        if (it == levels.end()) return InterfaceReply{1, InterfaceService::messageCodeBody("7296")};
        const int pageSize = catalogue->value("pageSize", 6);
        // Pages count from 1; a missing or non-numeric CUR_PAGE reads as 0 and is raised to 1.
        const int page = std::max(1, std::atoi(catalogueField(request, "CUR_PAGE").c_str()));
        Json items = Json::array();
        // With a page size of 6, page 2 covers indexes 6 to 11. A page past the end gives no
        // items.
        for (std::size_t i = std::size_t(page - 1) * pageSize;
             i < it->size() && i < std::size_t(page) * pageSize; ++i)
            items.push_back((*it)[i]);
        Json body;
        body["TOTAL_PDCT"] = std::to_string(it->size());
        body["ITEM"] = items;
        return InterfaceReply{0, xmlFromJson(body)};
    });
}

}  // namespace standin
