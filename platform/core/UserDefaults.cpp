/*
 * Answers settings reads from an in-memory dictionary and passes changes on to a property-list
 * file. A change updates `values_`, joins the pending sets or removals, and is then merged over
 * the stored content by `writeLocked`. The pending records are dropped only once the writer
 * accepts the merge, so a refused change goes along with the next write or `synchronize`. The
 * `Locked` functions expect `mutex_` to be held already.
 */
#include "platform/core/UserDefaults.h"

#include <algorithm>

#include "platform/core/AppPaths.h"
#include "platform/core/Plist.h"

namespace core {

namespace {
constexpr const char* kDefaultsFileName = "UserDefaults.plist";
// The store holds remembered accounts and tokens: readable by the user only.
constexpr unsigned kDefaultsFileMode = 0600;

// What the file holds, or will hold once the writer wrote what waits.
std::optional<Dictionary> readStore(const std::filesystem::path& file) {
    auto v = Plist::readLatest(file);
    if (!v || !v->isDictionary()) return std::nullopt;
    return v->asDictionary();
}
}  // namespace

UserDefaults& UserDefaults::standard() {
    static std::mutex m;
    static UserDefaults* instance = nullptr;  // never destroyed (used until exit)
    auto file = AppPaths::home() / kDefaultsFileName;
    // Guards the pointer and makes comparing and retargeting one step; the object's own mutex
    // guards its contents.
    std::lock_guard lock(m);
    if (!instance)
        instance = new UserDefaults(file);
    else if (instance->file() != file)
        instance->retarget(file);
    return *instance;
}

UserDefaults::UserDefaults(std::filesystem::path file) : file_(std::move(file)) {
    std::lock_guard lock(mutex_);
    loadLocked();
}

void UserDefaults::retarget(std::filesystem::path file) {
    std::lock_guard lock(mutex_);
    file_ = std::move(file);
    // Changes still pending belong to the old file and must not be merged into the new one.
    pendingSets_.clear();
    pendingRemovals_.clear();
    loadLocked();
}

void UserDefaults::loadLocked() {
    values_ = readStore(file_).value_or(Dictionary{});
}

bool UserDefaults::writeLocked() {
    // Merge our changes into what the file holds (or is about to hold), so that changes made
    // through another object on the same file are kept. The file itself is replaced by the
    // writer's thread a moment later: the caller never waits on the disk.
    Dictionary merged = readStore(file_).value_or(values_);
    // With {a: 1, b: 2} stored, a pending set of b to 3 and a pending removal of a, the merge
    // gives {b: 3}.
    for (const auto& [key, value] : pendingSets_) merged.set(key, value);
    for (const auto& key : pendingRemovals_) merged.remove(key);
    if (!Plist::writeLater(file_, Value(merged), kDefaultsFileMode)) return false;
    // Memory also takes over keys that other objects stored in the file.
    values_ = std::move(merged);
    pendingSets_.clear();
    pendingRemovals_.clear();
    return true;
}

Value UserDefaults::objectForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    // The pointer leads into `values_`, so the value is copied before the lock is released.
    const Value* v = values_.find(key);
    return v ? *v : Value();
}

std::string UserDefaults::stringForKey(std::string_view key) const {
    Value v = objectForKey(key);
    return v.isString() || v.isNumber() ? v.toString() : std::string();
}

bool UserDefaults::boolForKey(std::string_view key) const {
    return objectForKey(key).asBool();
}

std::int64_t UserDefaults::integerForKey(std::string_view key) const {
    return objectForKey(key).asInteger();
}

double UserDefaults::doubleForKey(std::string_view key) const {
    return objectForKey(key).asReal();
}

Dictionary UserDefaults::dictionaryForKey(std::string_view key) const {
    Value v = objectForKey(key);
    return v.isDictionary() ? v.asDictionary() : Dictionary{};
}

Array UserDefaults::arrayForKey(std::string_view key) const {
    Value v = objectForKey(key);
    return v.isArray() ? v.asArray() : Array{};
}

bool UserDefaults::contains(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return values_.contains(key);
}

bool UserDefaults::setObject(std::string key, Value value) {
    // Must come before the lock: `removeObjectForKey` takes the same non-recursive mutex.
    if (value.isNull()) return removeObjectForKey(key);
    if (!Plist::isSerialisable(value)) return false;
    std::lock_guard lock(mutex_);
    values_.set(key, value);
    // A key is never pending both ways; otherwise the merge, which applies removals last, would
    // undo this set.
    std::erase(pendingRemovals_, key);
    pendingSets_.set(std::move(key), std::move(value));
    return writeLocked();
}

bool UserDefaults::removeObjectForKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    values_.remove(key);
    pendingSets_.remove(key);
    // Recorded even when `values_` lacks the key, since the file may hold it from another object.
    if (std::find(pendingRemovals_.begin(), pendingRemovals_.end(), key) == pendingRemovals_.end())
        pendingRemovals_.emplace_back(key);
    return writeLocked();
}

bool UserDefaults::synchronize() {
    std::lock_guard lock(mutex_);
    if (!pendingSets_.empty() || !pendingRemovals_.empty()) return writeLocked();
    if (auto disk = readStore(file_)) {
        values_ = std::move(*disk);
    } else {
        std::error_code ec;
        // A file that exists but yields no dictionary leaves the values in memory as they are.
        if (!std::filesystem::exists(file_, ec)) values_.clear();
    }
    return true;
}

Dictionary UserDefaults::dictionaryRepresentation() const {
    std::lock_guard lock(mutex_);
    return values_;
}

// Returns a copy, because `retarget` may replace the path once the lock is released.
std::filesystem::path UserDefaults::file() const {
    std::lock_guard lock(mutex_);
    return file_;
}

}  // namespace core
