#include "DataFlow/SavedDictionary.h"

#include "platform/core/AppPaths.h"
#include "platform/core/FileWriter.h"
#include "platform/core/Plist.h"

#include <cstdio>
#include <utility>

namespace dataflow {

namespace {
constexpr unsigned kStateFileMode = 0600;  // it holds phone numbers and usage
}

SavedDictionary& SavedDictionary::shared() {
    static SavedDictionary instance;
    return instance;
}

std::filesystem::path SavedDictionary::filePath() {
    return core::AppPaths::documents() / kFileName;
}

void SavedDictionary::load() {
    std::lock_guard lock(mutex_);
    const auto path = filePath();
    const auto bytes = core::FileWriter::shared().read(path);
    if (!bytes) {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) {
            values_.clear();
            writeLocked(path);
            return;
        }
    }
    auto stored = bytes ? core::Plist::parse(std::string_view(*bytes)) : std::nullopt;
    values_.clear();
    if (stored && stored->isDictionary()) values_ = stored->asDictionary();
}

core::Value SavedDictionary::get(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const core::Value* v = values_.find(key);
    return v ? *v : core::Value();
}

std::string SavedDictionary::string(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const core::Value* v = values_.find(key);
    return v ? v->toString() : std::string();
}

core::Dictionary SavedDictionary::snapshot() const {
    std::lock_guard lock(mutex_);
    return values_;
}

bool SavedDictionary::setKeyWords(core::Value value, std::string_view key) {
    std::lock_guard lock(mutex_);
    if (!value.isNull() && !key.empty()) {
        if (core::Plist::isSerialisable(value)) {
            values_.set(std::string(key), std::move(value));
        } else {
            std::puts("errDic....");
        }
    }
    return writeLocked(filePath());
}

bool SavedDictionary::remove(std::string_view key) {
    std::lock_guard lock(mutex_);
    values_.remove(key);
    return writeLocked(filePath());
}

bool SavedDictionary::clear() {
    std::lock_guard lock(mutex_);
    values_.clear();
    return writeLocked(filePath());
}

bool SavedDictionary::writeTo(const std::filesystem::path& path) const {
    std::lock_guard lock(mutex_);
    return writeLocked(path);
}

bool SavedDictionary::update(const std::function<void(core::Dictionary&)>& change) {
    std::lock_guard lock(mutex_);
    change(values_);
    return writeLocked(filePath());
}

bool SavedDictionary::writeLocked(const std::filesystem::path& path) const {
    // The whole dictionary as it stands now goes to the file writer, which replaces the file
    // on its own thread a moment later: no caller waits on the disk. A failed write is not
    // reported to the user; the in-memory dictionary keeps the change, the writer tries again
    // and the next change writes it whole again.
    return core::Plist::writeLater(path, core::Value(values_), kStateFileMode);
}

}  // namespace dataflow
