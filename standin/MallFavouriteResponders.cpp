/*
 * Keeps a list of collected gift ids per subscriber in memory and lets three responders list,
 * remove and add entries. They share one state object, and each holds its mutex for the whole
 * call. A subscriber's list is created at the first request of whichever kind, and ids become full
 * gift rows only when listed.
 */
#include "standin/MallFavouriteResponders.h"

#include "standin/MallService.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <vector>

namespace standin {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kCollector = "13800138000";
constexpr std::size_t kCollected = 45;

// The methods take no lock themselves; the caller must hold the mutex for as long as it uses a
// returned reference.
struct Favourites {
    std::mutex mutex;
    std::string giftsPath;
    Json gifts;                                             // read once
    std::map<std::string, std::vector<std::string>> lists;  // wareIds by number, newest last

    const Json& allGifts() {
        // Null means not read yet. A failed read stores an empty array, so the file is not tried
        // again.
        if (gifts.is_null()) {
            std::ifstream in(giftsPath, std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            Json value = Json::parse(text.str(), nullptr, false);
            gifts = value.is_object() ? value.value("gifts", Json::array()) : Json::array();
        }
        return gifts;
    }
    std::vector<std::string>& listOf(const std::string& number) {
        auto it = lists.find(number);
        if (it != lists.end()) return it->second;
        std::vector<std::string> ids;
        // Seeding happens only when the list is created, so gifts removed later do not come back.
        if (number == kCollector) {
            const Json& all = allGifts();
            for (std::size_t i = 0; i < all.size() && i < kCollected; ++i)
                ids.push_back(mallText(all[i], "wareId"));
        }
        return lists.emplace(number, std::move(ids)).first->second;
    }
    // Builds the row from a copy of the gift, leaving the cached list unchanged; null means the id
    // is not in the demo list.
    Json row(const std::string& wareId, std::size_t place) {
        for (const Json& gift : allGifts()) {
            if (mallText(gift, "wareId") != wareId) continue;
            Json r = gift;
            Json brands = Json::array();
            for (char c : mallText(gift, "wareSupportBrand")) brands.push_back(std::string(1, c));
            r["wareSupportBrand"] = brands;
            char date[16];
            // The date follows from the place in the list: place 0 gives 2026-11-01, place 30
            // gives 2026-10-03. Months stay within 1 to 11 and days within 1 to 28, so each date
            // is valid.
            std::snprintf(date, sizeof date, "2026-%02zu-%02zu", 11 - place / 28 % 11, place % 28 + 1);
            r["collectDate"] = date;
            return r;
        }
        return Json();
    }
};

}  // namespace

void addMallFavouriteResponders(MallService& mall, const std::string& demoDir) {
    // Each responder captures the shared pointer, which keeps the state alive after this function
    // returns.
    auto state = std::make_shared<Favourites>();
    state->giftsPath = demoDir + "/mall/gifts.json";
    mall.addResponder("sclb", [state](const MallCall& call) {
        std::lock_guard lock(state->mutex);
        const auto& ids = state->listOf(call.number);
        Json rows = Json::array();
        for (std::size_t i = 0; i < ids.size(); ++i) {
            Json r = state->row(ids[i], i);
            if (!r.is_null()) rows.push_back(std::move(r));
        }
        return MallReply{std::move(rows), std::nullopt, {}};
    });
    mall.addResponder("scsclp", [state](const MallCall& call) {
        std::lock_guard lock(state->mutex);
        auto& ids = state->listOf(call.number);
        const Json wanted = call.bean.value("wareIds", Json::array());
        if (!wanted.is_array() || wanted.empty())
            return MallReply{Json(), std::string("1001"), "请选择要删除的礼品"};
        // Ids that are not in the list are passed over, and the reply is still a success.
        for (const Json& w : wanted) {
            const std::string id = w.is_string() ? w.get<std::string>() : w.dump();
            ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
        }
        return MallReply{Json(""), std::nullopt, {}};
    });
    mall.addResponder("tjsc", [state](const MallCall& call) {
        std::lock_guard lock(state->mutex);
        auto& ids = state->listOf(call.number);
        const std::string id = mallText(call.bean, "wareId");
        if (std::find(ids.begin(), ids.end(), id) != ids.end())
            return MallReply{Json(), std::string("1001"), "该礼品已在您的收藏夹中"};
        // The id is not looked up in the demo list; an unknown one takes a place here but yields
        // no row in "sclb".
        ids.push_back(id);
        return MallReply{Json(""), std::nullopt, {}};
    });
}

}  // namespace standin
