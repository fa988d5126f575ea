// SavedDictionary: the process-wide persisted values (last logged-in number, statistics
// log, month of the last reminder decision, lists of favourites and search keys …), kept
// as one property-list dictionary in Documents/"40517_data.conf". Every change hands the
// whole dictionary, serialised while the lock is held, to the file writer
// (`core::FileWriter::shared()`), so each file written holds one consistent state of the
// dictionary; the writer replaces the file atomically on its own thread a short interval
// later (temporary file, flush, rename), so no caller waits on the disk.
// Thread rule: every member may be called from any thread; one lock guards the dictionary
// and its file writes. Values are copied in and out.
#pragma once

#include "platform/core/Value.h"

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace dataflow {

class SavedDictionary {
  public:
    static constexpr const char* kFileName = "40517_data.conf";

    static SavedDictionary& shared();
    // Documents/"40517_data.conf" of the current home.
    static std::filesystem::path filePath();

    // Launch: replaces every entry by the file's entries when the file holds a dictionary;
    // with no file, clears (as `clear`); with an unreadable file, starts empty and leaves
    // the file to be rewritten by the next change.
    void load();

    // The value of `key`; a null value when absent.
    core::Value get(std::string_view key) const;
    std::string string(std::string_view key) const;
    core::Dictionary snapshot() const;

    // Sets `key` to `value` when both are given (a null value or an empty key changes
    // nothing; a value a property list cannot hold is refused), then writes the whole
    // dictionary in every case. False when the dictionary could not be serialised.
    bool setKeyWords(core::Value value, std::string_view key);
    // Removes `key` and writes the file.
    bool remove(std::string_view key);
    // Removes every entry and writes the empty dictionary.
    bool clear();
    // Writes a copy of the whole dictionary to `path`.
    bool writeTo(const std::filesystem::path& path) const;
    // Runs `change` under the lock, then writes the file (still under the lock).
    bool update(const std::function<void(core::Dictionary&)>& change);

    SavedDictionary(const SavedDictionary&) = delete;
    SavedDictionary& operator=(const SavedDictionary&) = delete;

  private:
    SavedDictionary() = default;
    bool writeLocked(const std::filesystem::path& path) const;

    mutable std::mutex mutex_;
    core::Dictionary values_;
};

}  // namespace dataflow
