// UserDefaults: the per-user settings store, a property list ("UserDefaults.plist") in the
// application home. Values are property-list values (text, bool, integer, real, date,
// data, array, dictionary). Reads answer from memory. Every change is merged with what
// other objects on the same file stored and handed to the process's file writer
// (`FileWriter::shared()`), which replaces the file atomically on its own thread a short
// interval later (bursts written once); no member waits on the disk. `synchronize` re-reads
// the file (with what waits to be written), so two objects on one home see each other's
// stored values after it; `FileWriter::shared().flush()` puts everything on disk.
// Thread rule: every member may be called from any thread (one lock per object).
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Value.h"

namespace core {

class UserDefaults {
  public:
    // The store of the current application home (follows `AppPaths::setHomeForTesting`).
    static UserDefaults& standard();

    // A store kept in `file` (tests, tools).
    explicit UserDefaults(std::filesystem::path file);
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // A null value when absent.
    Value objectForKey(std::string_view key) const;
    // Empty text when absent or not a text (numbers are given as their decimal text).
    std::string stringForKey(std::string_view key) const;
    bool boolForKey(std::string_view key) const;
    std::int64_t integerForKey(std::string_view key) const;
    double doubleForKey(std::string_view key) const;
    // Empty when absent or of another type.
    Dictionary dictionaryForKey(std::string_view key) const;
    Array arrayForKey(std::string_view key) const;
    bool contains(std::string_view key) const;

    // Stores `value` (a null value removes the key). False when `value` holds something a
    // property list cannot (a null inside an array or dictionary: nothing is stored). A
    // write that fails later is tried again by the writer (see FileWriter.h).
    bool setObject(std::string key, Value value);
    bool setString(std::string key, std::string value) {
        return setObject(std::move(key), Value(std::move(value)));
    }
    bool setBool(std::string key, bool value) { return setObject(std::move(key), Value(value)); }
    bool setInteger(std::string key, std::int64_t value) {
        return setObject(std::move(key), Value(value));
    }
    bool setDouble(std::string key, double value) {
        return setObject(std::move(key), Value(value));
    }
    bool removeObjectForKey(std::string_view key);

    // Hands pending changes to the writer and re-reads the file (with what waits to be
    // written). It does not wait for the disk.
    bool synchronize();

    // A copy of every stored value.
    Dictionary dictionaryRepresentation() const;
    std::filesystem::path file() const;

  private:
    void retarget(std::filesystem::path file);  // standard(): follow a new home
    void loadLocked();
    bool writeLocked();

    mutable std::mutex mutex_;
    std::filesystem::path file_;
    Dictionary values_;
    Dictionary pendingSets_;
    std::vector<std::string> pendingRemovals_;
};

}  // namespace core
