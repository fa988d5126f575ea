// UserActionLog: the usage statistics log kept in the saved dictionary under
// "userActionToll": an array of groups {"userPhoneNumber", "userActionList"} in the order
// they were first used, each list holding actions {"actionID", "startActionTime",
// "endActionTime", "bSuccsess"} oldest first. The upload takes a batch of at most 30
// actions in log order; after a successful upload only the actions of that batch are
// removed, so actions recorded while the upload was running are kept for the next one.
// Thread rule: every member may be called from any thread; all changes run under the saved
// dictionary's lock.
#pragma once

#include "platform/core/Value.h"

#include <cstddef>
#include <string>
#include <vector>

namespace dataflow {

class UserActionLog {
  public:
    static constexpr const char* kKey = "userActionToll";
    static constexpr std::size_t kUploadLimit = 30;

    struct Group {
        std::string userPhoneNumber;       // "" for a guest's actions
        std::vector<core::Value> actions;  // action dictionaries, oldest first
    };
    // What one upload carries: groups in log order, each with the actions taken from it.
    struct Batch {
        std::vector<Group> groups;
        std::size_t count() const;
        bool empty() const { return count() == 0; }
    };

    // Appends one action to the group of `number` ("" for a guest), creating the group at
    // the end of the log when there is none, and writes the saved dictionary.
    static void append(const std::string& number, int actionId, const std::string& start,
                       const std::string& end, bool success);
    // The number of actions in all groups.
    static std::size_t count();
    // The groups in log order and their actions oldest first, until `limit` actions in all
    // are taken; groups that give no action are left out.
    static Batch takeBatch(std::size_t limit = kUploadLimit);
    // Removes the actions of `sent` (each the first equal action of its number's group) and
    // groups left empty, then writes the saved dictionary.
    static void removeSent(const Batch& sent);
};

}  // namespace dataflow
