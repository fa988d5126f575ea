/*
 * Answers two interface requests about user feedback: "26" takes a message and "96" pages through
 * a subscriber's earlier ones. The histories are read from a JSON file once, at registration, and
 * shared read-only with the "96" responder. A message accepted by "26" is not stored, so it does
 * not appear in a later "96" answer.
 */
#include "standin/FeedbackResponders.h"

#include "standin/InterfaceService.h"
#include "standin/TableFamily.h"

#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace standin {
namespace {

using Json = nlohmann::ordered_json;

std::string feedbackField(const InterfaceRequest& request, const std::string& name) {
    auto it = request.fields.find(name);
    return it != request.fields.end() ? it->second : std::string();
}

InterfaceReply feedbackRefusal(const std::string& messageCode) {
    return {1, InterfaceService::messageCodeBody(messageCode)};
}

// A positive decimal number of at most six digits, or 0.
long positive(const std::string& text) {
    // Six digits keep std::stol from overflowing, and page * unit below 10^12.
    if (text.empty() || text.size() > 6) return 0;
    for (char c : text)
        if (c < '0' || c > '9') return 0;
    return std::stol(text);
}

bool blank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

InterfaceReply historyPage(const Json& histories, const InterfaceRequest& request, int port) {
    auto it = histories.find(feedbackField(request, "TEL_NO"));
    if (it == histories.end() || !it->is_array()) return feedbackRefusal("7201");
    const long page = positive(feedbackField(request, "PAGE"));
    if (page == 0) return feedbackRefusal("7296");
    long unit = positive(feedbackField(request, "UNIT"));
    if (unit == 0) unit = 10;
    const std::string pictures = "http://localhost:" + std::to_string(port) + "/pictures/";
    Json items = Json::array();
    const long total = static_cast<long>(it->size());
    // Pages count from 1: with 25 messages and a unit of 10, page 3 covers indexes 20 to 24, and
    // page 4 yields no items but still reports TOTAL 25.
    for (long i = (page - 1) * unit; i < total && i < page * unit; ++i) {
        const Json& m = (*it)[static_cast<std::size_t>(i)];
        const std::string picture = m.value("picture", "");
        items.push_back({{"CLCNT", m.value("content", "")},
                         {"CLTM", m.value("time", "")},
                         {"SVCNT", m.value("reply", "")},
                         {"SVTM", m.value("replyTime", "")},
                         {"SVTL", m.value("signature", "")},
                         {"URLAD", picture.empty() ? "" : pictures + picture}});
    }
    Json body = {{"TOTAL", std::to_string(total)}, {"UNREAD", "0"}};
    if (!items.empty()) body["ITEM"] = items;
    return {0, xmlFromJson(body)};
}

}  // namespace

void addFeedbackResponders(InterfaceService& service, std::function<int()> httpPort) {
    std::ifstream in(service.demoDir() + "/interface/feedback/feedback.json", std::ios::binary);
    // Parsing without exceptions gives a discarded value for malformed text; the next check turns
    // that into an empty object, so "96" then refuses each number with 7201.
    Json data = in ? Json::parse(in, nullptr, false) : Json::object();
    if (!data.is_object()) data = Json::object();
    auto histories = std::make_shared<const Json>(data.value("histories", Json::object()));

    service.addResponder("26", [](const InterfaceRequest& request) {
        if (blank(feedbackField(request, "CONTENT"))) return feedbackRefusal("7296");
        return InterfaceReply{0, xmlFromJson({{"RESULT", "0"}})};
    });
    // The lambda's shared pointer keeps the histories alive after this function returns, and the
    // port is asked for per request, not at registration.
    service.addResponder("96", [histories, httpPort](const InterfaceRequest& request) {
        return historyPage(*histories, request, httpPort());
    });
}

}  // namespace standin
