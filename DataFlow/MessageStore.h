// MessageStore: the messages the client has announced to the user (month-end reminder,
// push items of the client-start and login answers, the account-state notice), kept in
// Documents/"cusionFile"/"pushdata.plist": a dictionary whose keys name lists ("guest" and
// phone numbers), each an array of entries newest first, at most 50 per list.
// Every read-change-write cycle runs under one lock and reads what the file will hold (the
// content still waiting in the file writer included); the file writer replaces the file
// atomically on its own thread, so no writer's change is lost, a reader never sees half a
// file and no caller waits on the disk.
// Every write is announced as `kChangedNotification`, posted on the writing thread once the
// store's lock is released: what shows counts of the store (the home page's badge) observes
// it and counts again on the main thread.
// Thread rule: every member may be called from any thread.
#pragma once

#include "platform/core/Value.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dataflow {

class MessageStore {
  public:
    static constexpr const char* kFileName = "pushdata.plist";
    static constexpr const char* kGuestList = "guest";
    static constexpr std::size_t kMaxEntries = 50;
    // Posted after every write of the store, on the thread that wrote it.
    static constexpr const char* kChangedNotification = "pushDataChanged";

    // Documents/"cusionFile"/"pushdata.plist" of the current home.
    static std::filesystem::path filePath();

    // The whole store; an empty dictionary when the file is missing or unreadable.
    static core::Dictionary read();
    // The list under `key`; empty when absent.
    static core::Array list(std::string_view key);

    // Reads the store, runs `change` on it and writes it back, all under the store's lock.
    // `change` returns false to leave the file unwritten. False when nothing was written.
    static bool update(const std::function<bool(core::Dictionary&)>& change);

    // The writer's duty for new entries of one list: each entry goes to the front, an entry
    // whose "PushId" is already in the list is skipped when `skipKnownPushId` is set, the
    // list is cut to 50 entries, and the store is written once. Returns the entries that
    // were stored (for announcing them).
    static std::vector<core::Value> addEntries(const std::string& listKey,
                                               const std::vector<core::Value>& entries,
                                               bool skipKnownPushId);

    // Inserts `entry` at the front of `list`, dropping the last entries beyond 50.
    static void insertFront(core::Array& list, core::Value entry);
};

}  // namespace dataflow
