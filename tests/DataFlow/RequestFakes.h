// Fakes of the request service's suites: a screen that answers exactly the named properties a
// test gives it and records what the request builder writes back, and the filling of
// fixed-width record fields.
#pragma once

#include "DataFlow/NamedProperties.h"
#include "platform/core/Value.h"

#include <cstring>
#include <mutex>
#include <string>
#include <string_view>

namespace dataflow::testing {

class FakeScreen : public NamedProperties {
  public:
    FakeScreen() = default;
    explicit FakeScreen(core::Dictionary properties) : properties_(std::move(properties)) {}

    core::Value valueForKey(std::string_view key) const override {
        std::lock_guard lock(mutex_);
        const core::Value* v = properties_.find(key);
        return v != nullptr ? *v : core::Value();
    }
    bool setValueForKey(std::string_view key, const core::Value& value) override {
        std::lock_guard lock(mutex_);
        // Only properties the screen has are answered, as a real screen would.
        core::Value* v = properties_.find(key);
        if (v == nullptr) return false;
        *v = value;
        return true;
    }
    void set(std::string key, core::Value value) {
        std::lock_guard lock(mutex_);
        properties_.set(std::move(key), std::move(value));
    }

  private:
    mutable std::mutex mutex_;
    core::Dictionary properties_;
};

// The field's text up to its first NUL.
template <std::size_t N>
std::string fieldText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

// Fills a fixed-width field (cut to fit, NUL-terminated).
template <std::size_t N>
void fill(char (&field)[N], std::string_view text) {
    const std::size_t n = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

}  // namespace dataflow::testing
