/*
 * Puts number-specific answers in front of the responders already registered for codes 103 to 107.
 * The data file is parsed once into an Answers object that does not change afterwards; each new
 * responder holds it together with one shared Memory and the responder it replaces. A request is
 * looked up by number and code: without an entry it goes to the earlier responder, otherwise the
 * entry becomes a refusal or a filled file. Successful draws and claims are noted in Memory and
 * change later answers to 103 and 105 until the service's forget hook clears them. Responders to
 * fall back on must be registered before this runs.
 */
#include "standin/ActivityResponders.h"

#include "standin/InterfaceService.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

namespace standin {

namespace {

using SortedJson = nlohmann::json;

// nullopt means the file could not be opened; an empty file gives an empty string instead.
std::optional<std::string> readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string activityField(const InterfaceRequest& request, const std::string& name) {
    auto it = request.fields.find(name);
    return it != request.fields.end() ? it->second : std::string();
}

// One instance is shared by the five responders and the forget hook, and both sets are read and
// changed under the mutex.
struct Memory {
    std::mutex mutex;
    std::set<std::string> drawn;                            // numbers
    std::set<std::pair<std::string, std::string>> claimed;  // number, activity
};

// Held as a shared pointer to const, so the responders read it without a lock. Pointers returned
// by entry() point into data_ and are valid while this object lives.
class Answers {
  public:
    Answers(std::string folder, SortedJson data)
        : folder_(std::move(folder)), data_(std::move(data)) {}

    // The entry of `number` and `code`, with "by" choices resolved; null when none.
    const SortedJson* entry(const std::string& number, const std::string& code,
                            const InterfaceRequest& request) const {
        const SortedJson& subscribers = data_["subscribers"];
        if (!subscribers.is_object() || !subscribers.contains(number)) return nullptr;
        const SortedJson& own = subscribers[number];
        if (!own.is_object() || !own.contains(code)) return nullptr;
        const SortedJson* e = &own[code];
        // Each "by" names the request field whose value picks the next node, so choices can be
        // nested. With {"by": "ACTIVE_ID", "A1": "x.xml"} a request with ACTIVE_ID A1 ends at
        // "x.xml"; a value without a branch gives null, which sends the request to the earlier
        // responder.
        while (e->is_object() && e->contains("by")) {
            const std::string value = activityField(request, e->value("by", ""));
            if (!e->contains(value)) return nullptr;
            e = &(*e)[value];
        }
        return e;
    }

    InterfaceReply answer(const SortedJson& e, const InterfaceRequest& request) const {
        if (e.is_object() && e.contains("refuse"))
            return {1, InterfaceService::messageCodeBody(e.value("refuse", "6014"))};
        if (e.is_string()) return file(e.get<std::string>(), request);
        return {1, InterfaceService::messageCodeBody("6014")};
    }

    InterfaceReply file(const std::string& name, const InterfaceRequest& request) const {
        // Names come from our own data file; a name that leaves the folder is not served.
        if (name.empty() || name.find('/') != std::string::npos ||
            name.find("..") != std::string::npos)
            return {1, InterfaceService::messageCodeBody("6014")};
        return {0, InterfaceService::filledWithFields(readText(folder_ + "/" + name).value_or(""),
                                                      request)};
    }

    std::string text(const char* key) const { return data_.value(key, ""); }

  private:
    std::string folder_;
    SortedJson data_;
};

}  // namespace

void addActivityResponders(InterfaceService& service) {
    const std::string folder = service.demoDir() + "/interface/direct";
    // With exceptions turned off, malformed text comes back as a discarded value, and the check
    // below then leaves the registered responders as they were.
    SortedJson data =
        SortedJson::parse(readText(folder + "/activities.json").value_or("{}"), nullptr, false);
    if (data.is_discarded() || !data.is_object()) return;
    auto answers = std::make_shared<const Answers>(folder, std::move(data));
    auto memory = std::make_shared<Memory>();
    // The sets are emptied in place because the responders hold this same Memory object.
    service.addForget([memory] {
        std::lock_guard lock(memory->mutex);
        memory->drawn.clear();
        memory->claimed.clear();
    });
    for (const std::string code : {"103", "104", "105", "106", "107"}) {
        // Taken before addResponder puts the new one in its place; it can be empty, which is why
        // it is tested when answering.
        InterfaceService::Responder before = service.responder(code);
        service.addResponder(code, [=](const InterfaceRequest& request) -> InterfaceReply {
            const std::string number = activityField(request, "TEL_NO");
            const SortedJson* e = answers->entry(number, code, request);
            if (!e) {
                return before ? before(request)
                              : InterfaceReply{1, InterfaceService::messageCodeBody("6014")};
            }
            const std::string activity = activityField(request, "ACTIVE_ID");
            {
                // This inner block frees the mutex before the second lock further down; holding it
                // to the end would make one thread lock the same std::mutex twice.
                std::lock_guard lock(memory->mutex);
                if (code == "103" && memory->drawn.count(number) &&
                    !answers->text("afterDraw").empty())
                    return answers->file(answers->text("afterDraw"), request);
                if (code == "105" && memory->claimed.count({number, activity}) &&
                    !answers->text("afterClaim").empty())
                    return answers->file(answers->text("afterClaim"), request);
            }
            InterfaceReply reply = answers->answer(*e, request);
            // A refusal has code 1 and leaves the memory alone, so a refused draw does not use up
            // the number's draw. Code 106 must also report RESULT_TYPE 1 in exactly this spelling
            // before the prize counts as taken.
            if (reply.rspCode == 0) {
                std::lock_guard lock(memory->mutex);
                if (code == "104") memory->drawn.insert(number);
                if (code == "106" &&
                    reply.body.find("<RESULT_TYPE>1</RESULT_TYPE>") != std::string::npos)
                    memory->claimed.insert({number, activity});
            }
            return reply;
        });
    }
}

}  // namespace standin
