/*
 * Builds a search index from the demo content once, at registration, and answers codes 16 and 80
 * from it without reading the file again. The index holds businesses, then activities, then
 * notices, and results keep that order. List entries get in only when a detail answer exists for
 * their id, and the wrapped code 33 looks for details in the same tables, so index and wrapper
 * must change together. The responders of codes 33, 35 and 36 have to be in place before
 * `addSearchResponders` runs, because it takes copies of them.
 */
#include "standin/SearchResponders.h"

#include "standin/InterfaceService.h"
#include "standin/TableFamily.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace standin {
namespace {

using Json = nlohmann::ordered_json;

constexpr long kSearchPageSize = 10;

struct SearchEntry {
    std::string id, title, type;  // type: "0" business, "1" activity, "3" notice
};

std::string searchField(const InterfaceRequest& request, const std::string& name) {
    auto it = request.fields.find(name);
    return it != request.fields.end() ? it->second : std::string();
}

// Only the value is escaped; the name goes in as it is and must be a valid element name.
std::string searchElement(const std::string& name, const std::string& value) {
    return "<" + name + ">" + InterfaceService::xmlEscape(value) + "</" + name + ">\n";
}

std::string lowerAscii(std::string text) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes of UTF-8 titles can be where char is signed.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The ids an answer table ({"$by", "$answers"}) of a detail code answers.
std::set<std::string> detailIds(const Json& answers, const char* code) {
    std::set<std::string> ids;
    auto it = answers.find(code);
    if (it == answers.end() || !it->is_object()) return ids;
    auto tableAnswers = it->find("$answers");
    if (tableAnswers == it->end()) return ids;
    for (const auto& [id, answer] : tableAnswers->items()) ids.insert(id);
    return ids;
}

// The items of every page of a paged list answer ({"$by": "PAGE", "$answers": {page: ...}}).
void listEntries(const Json& answers, const char* code, const char* type,
                 const std::set<std::string>& opened, std::vector<SearchEntry>& out) {
    auto it = answers.find(code);
    if (it == answers.end() || !it->is_object()) return;
    auto tableAnswers = it->find("$answers");
    if (tableAnswers == it->end()) return;
    for (const auto& [page, answer] : tableAnswers->items()) {
        auto items = answer.find("ITEM");
        if (items == answer.end()) continue;
        for (const Json& item : *items) {
            SearchEntry entry{item.value("PRODUCT_ID", ""), item.value("PRODUCT_NAME", ""), type};
            // Only what opens: an entry without a detail would end in a refusal.
            if (!entry.id.empty() && !entry.title.empty() && opened.count(entry.id))
                out.push_back(std::move(entry));
        }
    }
}

std::vector<SearchEntry> searchIndex(const std::string& demoDir) {
    // `file` has to stay in scope to the end: `content` and `answers` are references into what it
    // points to.
    const auto file = demoJson(demoDir + "/interface/table/content.json");
    const Json& content = *file;
    if (!content.is_object() || !content.contains("answers")) return {};
    const Json& answers = content["answers"];
    std::vector<SearchEntry> index;
    auto businesses = answers.find("70");
    if (businesses != answers.end() && businesses->contains("$answers")) {
        for (const auto& [id, answer] : (*businesses)["$answers"].items()) {
            // A business without a title is left out, and one without a PCTID goes by its key in
            // the table.
            const std::string title = answer.value("PCTNE", "");
            if (!title.empty()) index.push_back({answer.value("PCTID", id), title, "0"});
        }
    }
    // `notices` is copied before the ids of code 36 are added, so it starts with those of code 33
    // alone. Activities thus open through 33 or 36 and notices through 33 or 35, as in the
    // fallback of `addSearchResponders`.
    std::set<std::string> activities = detailIds(answers, "33"), notices = activities;
    for (const std::string& id : detailIds(answers, "36")) activities.insert(id);
    for (const std::string& id : detailIds(answers, "35")) notices.insert(id);
    listEntries(answers, "32", "1", activities, index);
    listEntries(answers, "31", "3", notices, index);
    return index;
}

InterfaceReply searchAnswer(const std::vector<SearchEntry>& index,
                            const InterfaceRequest& request) {
    const std::string text = lowerAscii(searchField(request, "KEY_NAME"));
    const std::string type = searchField(request, "SECH_TYPE");
    std::vector<const SearchEntry*> found;
    // An empty text would be found in every title, so it is made to match nothing.
    if (!text.empty()) {
        for (const SearchEntry& entry : index) {
            // Only "0" and "1" narrow the search; any other type, "3" and a missing one included,
            // searches all entries.
            const bool typed = (type != "0" && type != "1") || entry.type == type;
            if (typed && lowerAscii(entry.title).find(text) != std::string::npos)
                found.push_back(&entry);
        }
    }
    const std::string pageText = searchField(request, "CUR_PAGE");
    char* end = nullptr;
    long page = std::strtol(pageText.c_str(), &end, 10);
    // Text that is not wholly a number, such as "2x", counts as page 1, as do zero and negative
    // pages.
    if (pageText.empty() || *end != '\0' || page < 1) page = 1;
    const long total = static_cast<long>(found.size());
    // Capping the start at the total makes a page past the end an empty list with the true count,
    // not a refusal. With 23 hits, page 3 shows indexes 20 to 22, and page 4 starts at 23 and
    // shows none.
    const long first = std::min(total, (page - 1) * kSearchPageSize);
    std::string body =
        "<ROOT>\n" + searchElement("TOTAL_COUNT", std::to_string(total)) + "<INFO_LIST>\n";
    for (long i = first; i < std::min(total, first + kSearchPageSize); ++i) {
        const SearchEntry& entry = *found[static_cast<std::size_t>(i)];
        body += "<ITEM>\n" + searchElement("PRODUCT_ID", entry.id) +
                searchElement("PRODUCT_NAME", entry.title) +
                searchElement("SECH_TYPE", entry.type) + "</ITEM>\n";
    }
    body += "</INFO_LIST>\n</ROOT>\n";
    return {0, body};
}

}  // namespace

void addSearchResponders(InterfaceService& service) {
    auto index = std::make_shared<const std::vector<SearchEntry>>(searchIndex(service.demoDir()));
    for (const char* code : {"16", "80"})
        service.addResponder(code, [index](const InterfaceRequest& request) {
            return searchAnswer(*index, request);
        });
    // A found activity (SECH_TYPE "1") or notice ("3") opens with code 33; what code 33 has no
    // answer of its own for is answered with the activity's (36) or notice's (35) detail.
    InterfaceService::Responder own = service.responder("33");
    InterfaceService::Responder activity = service.responder("36");
    InterfaceService::Responder notice = service.responder("35");
    // `own` was fetched before this call puts the wrapper in its place; fetched afterwards, it
    // would be the wrapper itself and call itself without end.
    service.addResponder("33", [own, activity, notice](const InterfaceRequest& request) {
        InterfaceReply reply = own ? own(request) : InterfaceReply{1, std::string()};
        if (reply.rspCode == 0) return reply;
        const InterfaceService::Responder& detail =
            searchField(request, "SECH_TYPE") == "3" ? notice : activity;
        if (!detail) return reply;
        InterfaceReply other = detail(request);
        // When the detail fails too, the caller gets the refusal of code 33, not that of code 35
        // or 36.
        return other.rspCode == 0 ? other : reply;
    });
}

}  // namespace standin
