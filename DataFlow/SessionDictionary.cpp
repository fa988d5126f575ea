/*
 * Keeps the session values in one in-memory dictionary behind a single mutex. Readers copy the
 * value out while the lock is held, so a later change by another thread cannot alter what a caller
 * already has. A caller whose new value depends on the old one goes through the callback form,
 * because a separate read and write would release the lock in between.
 */
#include "DataFlow/SessionDictionary.h"

#include <utility>

namespace dataflow {

SessionDictionary& SessionDictionary::shared() {
    static SessionDictionary instance;
    return instance;
}

core::Value SessionDictionary::get(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const core::Value* v = values_.find(key);
    return v ? *v : core::Value();
}

std::string SessionDictionary::string(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const core::Value* v = values_.find(key);
    return v ? v->toString() : std::string();
}

bool SessionDictionary::contains(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return values_.contains(key);
}

void SessionDictionary::set(std::string key, core::Value value) {
    std::lock_guard lock(mutex_);
    if (value.isNull()) {
        values_.remove(key);
    } else {
        values_.set(std::move(key), std::move(value));
    }
}

bool SessionDictionary::remove(std::string_view key) {
    std::lock_guard lock(mutex_);
    return values_.remove(key);
}

void SessionDictionary::clear() {
    std::lock_guard lock(mutex_);
    values_.clear();
}

core::Dictionary SessionDictionary::snapshot() const {
    std::lock_guard lock(mutex_);
    return values_;
}

// The mutex is not recursive, so `change` must work only on the dictionary it is given and must
// not call back into this object.
void SessionDictionary::update(const std::function<void(core::Dictionary&)>& change) {
    std::lock_guard lock(mutex_);
    change(values_);
}

}  // namespace dataflow
