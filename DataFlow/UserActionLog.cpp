/*
 * Records user actions per phone number inside the saved dictionary and hands them out in batches
 * for upload. Appending and removing edit the log in place within one locked update, while
 * counting and batching work on a copy. A batch leaves the log untouched, so the caller passes it
 * back for removal once it has been sent; until then the same actions would be taken again.
 */
#include "DataFlow/UserActionLog.h"

#include "DataFlow/SavedDictionary.h"

#include <utility>

namespace dataflow {

std::size_t UserActionLog::Batch::count() const {
    std::size_t n = 0;
    for (const auto& g : groups) n += g.actions.size();
    return n;
}

void UserActionLog::append(const std::string& number, int actionId, const std::string& start,
                           const std::string& end, bool success) {
    core::Value action = core::Value::dictionary({{"actionID", std::to_string(actionId)},
                                                  {"startActionTime", start},
                                                  {"endActionTime", end},
                                                  {"bSuccsess", success ? "1" : "0"}});
    // Finding the group and adding to it happen in one update, so two threads logging the first
    // action of the same number cannot both create a group.
    SavedDictionary::shared().update([&](core::Dictionary& saved) {
        core::Value& log = saved[kKey];
        // A missing or wrongly typed log is replaced by an empty array, which discards whatever
        // was stored under the key.
        if (!log.isArray()) log = core::Value::array();
        core::Array& groups = log.mutableArray();
        core::Value* group = nullptr;
        for (auto& g : groups) {
            const core::Value& owner = std::as_const(g)["userPhoneNumber"];
            if (owner.isString() && owner.asString() == number) {
                group = &g;
                break;
            }
        }
        if (group == nullptr) {
            groups.push_back(core::Value::dictionary({{"userPhoneNumber", number}}));
            // Taken only after the push, since growing the array may move its elements.
            group = &groups.back();
        }
        core::Value& list = (*group)["userActionList"];
        if (!list.isArray()) list = core::Value::array();
        list.push(std::move(action));
    });
}

std::size_t UserActionLog::count() {
    const core::Value log = SavedDictionary::shared().get(kKey);
    std::size_t n = 0;
    for (const auto& g : log.asArray()) n += g["userActionList"].asArray().size();
    return n;
}

// With groups of 20 and 25 actions and a limit of 30, the batch holds 20 and 10, and 15 stay
// behind for the next batch. A limit of 0 gives an empty batch.
UserActionLog::Batch UserActionLog::takeBatch(std::size_t limit) {
    const core::Value log = SavedDictionary::shared().get(kKey);
    Batch batch;
    std::size_t taken = 0;
    for (const auto& g : log.asArray()) {
        if (taken >= limit) break;
        Group group;
        group.userPhoneNumber = g["userPhoneNumber"].toString();
        for (const auto& action : g["userActionList"].asArray()) {
            if (taken >= limit) break;
            group.actions.push_back(action);
            ++taken;
        }
        if (!group.actions.empty()) batch.groups.push_back(std::move(group));
    }
    return batch;
}

void UserActionLog::removeSent(const Batch& sent) {
    // Returning here also avoids rewriting the file when nothing was sent.
    if (sent.empty()) return;
    SavedDictionary::shared().update([&](core::Dictionary& saved) {
        core::Value* log = saved.find(kKey);
        // This leaves only the callback; the update still writes the dictionary.
        if (log == nullptr || !log->isArray()) return;
        core::Array& groups = log->mutableArray();
        for (const auto& sentGroup : sent.groups) {
            for (auto& g : groups) {
                if (std::as_const(g)["userPhoneNumber"].toString() != sentGroup.userPhoneNumber)
                    continue;
                core::Value* list = g.mutableDictionary().find("userActionList");
                if (list == nullptr || !list->isArray()) break;
                core::Array& actions = list->mutableArray();
                // The batch holds copies, so actions are matched by value, not by position. Each
                // sent action removes at most one entry: with A, A, B stored and one A sent, A and
                // B remain.
                for (const auto& action : sentGroup.actions) {
                    for (auto it = actions.begin(); it != actions.end(); ++it) {
                        if (*it == action) {
                            // Erasing invalidates the iterator, so the loop must end at once.
                            actions.erase(it);
                            break;
                        }
                    }
                }
                break;
            }
        }
        // This covers the whole log, so groups that were already empty or have no action list go
        // too, even if the batch did not name them.
        std::erase_if(groups,
                      [](const core::Value& g) { return g["userActionList"].asArray().empty(); });
    });
}

}  // namespace dataflow
