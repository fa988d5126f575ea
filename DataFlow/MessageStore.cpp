#include "DataFlow/MessageStore.h"

#include "DataFlow/CommonClass.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Plist.h"

#include <mutex>
#include <utility>

namespace dataflow {

namespace {

std::mutex& storeMutex() {
    static std::mutex m;
    return m;
}

core::Dictionary readLocked() {
    // What the file holds, or will hold once the file writer wrote what waits.
    auto stored = core::Plist::readLatest(MessageStore::filePath());
    if (stored && stored->isDictionary()) return stored->asDictionary();
    return {};
}

}  // namespace

std::filesystem::path MessageStore::filePath() {
    // The cache root, made private to the user when missing.
    return *CommonClass::getCusionFilePath(std::string_view(kFileName));
}

core::Dictionary MessageStore::read() {
    std::lock_guard lock(storeMutex());
    return readLocked();
}

core::Array MessageStore::list(std::string_view key) {
    const core::Dictionary store = read();
    const core::Value* v = store.find(key);
    return v ? v->asArray() : core::Array{};
}

bool MessageStore::update(const std::function<bool(core::Dictionary&)>& change) {
    bool written = false;
    {
        std::lock_guard lock(storeMutex());
        core::Dictionary store = readLocked();
        if (!change(store)) return false;
        // Replaced by the file writer's thread a moment later; no caller waits on the disk.
        written = core::Plist::writeLater(filePath(), core::Value(std::move(store)), 0600);
    }
    // Outside the lock: an observer may read the store again.
    if (written) core::NotificationCenter::defaultCenter().post(kChangedNotification);
    return written;
}

void MessageStore::insertFront(core::Array& list, core::Value entry) {
    list.insert(list.begin(), std::move(entry));
    if (list.size() > kMaxEntries) list.resize(kMaxEntries);
}

std::vector<core::Value> MessageStore::addEntries(const std::string& listKey,
                                                  const std::vector<core::Value>& entries,
                                                  bool skipKnownPushId) {
    std::vector<core::Value> stored;
    update([&](core::Dictionary& store) {
        core::Value& target = store[listKey];
        if (!target.isArray()) target = core::Value::array();
        core::Array& list = target.mutableArray();
        for (const auto& entry : entries) {
            if (skipKnownPushId) {
                const std::string id = entry["PushId"].toString();
                bool known = false;
                for (const auto& e : list) {
                    if (e["PushId"].toString() == id) {
                        known = true;
                        break;
                    }
                }
                if (known) continue;
            }
            insertFront(list, entry);
            stored.push_back(entry);
        }
        return true;
    });
    return stored;
}

}  // namespace dataflow
