// SessionDictionary: the process-wide session values (login type, province, city, cached
// start-up answers, share texts, the month-end reminder's time window). Kept in memory for
// the life of the process and never saved.
// Thread rule: every member may be called from any thread; one lock guards the dictionary.
// Values are copied in and out, so no caller ever holds a reference into the locked state.
#pragma once

#include "platform/core/Value.h"

#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace dataflow {

class SessionDictionary {
  public:
    static SessionDictionary& shared();

    // The value of `key`; a null value when absent.
    core::Value get(std::string_view key) const;
    // The text of `key` (numbers as decimal text); empty when absent.
    std::string string(std::string_view key) const;
    bool contains(std::string_view key) const;
    // Sets `key`; a null value removes it (a dictionary cannot hold nil).
    void set(std::string key, core::Value value);
    bool remove(std::string_view key);
    void clear();
    // A copy of every entry.
    core::Dictionary snapshot() const;
    // Runs `change` on the dictionary under the lock (read-change-write in one step).
    void update(const std::function<void(core::Dictionary&)>& change);

    SessionDictionary(const SessionDictionary&) = delete;
    SessionDictionary& operator=(const SessionDictionary&) = delete;

  private:
    SessionDictionary() = default;
    mutable std::mutex mutex_;
    core::Dictionary values_;
};

}  // namespace dataflow
