#include "platform/core/Config.h"

#include <atomic>

#include "platform/core/AppPaths.h"
#include "platform/core/Plist.h"

namespace core {

namespace {

constexpr const char* kFileName = "config.plist";
constexpr const char* kHomeMarker = "<home>";
// May hold keys and secrets: readable by the user only.
constexpr unsigned kFileMode = 0600;

// Built-in keys and their defaults. A text default may contain "<home>", replaced by the
// folder of the configuration file. Add new keys here.
const Dictionary& builtInDefaults() {
    static const Dictionary table{
        {Config::kServiceHost, "localhost"},
        {Config::kServicePort, 9043},
        {Config::kServicePath, "/tcpbus/mobile"},
        {Config::kBehaviourHost, "localhost"},
        {Config::kBehaviourPort, 8080},
        {Config::kBehaviourPath, "/Behavior/work"},
        {Config::kDispatchURL, "https://localhost:9043"},
        {Config::kMallURL, "https://localhost:9043"},
        {Config::kMallPlainURL, "http://localhost:8080"},
        {Config::kMallUsePlainURL, false},
        {Config::kMallWebURL, "http://localhost:8080"},
        {Config::kMallAssetURL, "http://localhost:8080"},
        {Config::kMallTimeoutSeconds, 30},
        {Config::kDispatchPlainURL, "http://localhost:8080"},
        {Config::kShareWebHost, ""},
        {Config::kPaymentURL, "https://localhost:9043"},
        {Config::kPaymentSignSuffix, "qodr#%&+lesvBXnol"},
        {Config::kWebBridgeHosts, "localhost"},
        {Config::kHttpTimeoutSeconds, 60},
        // The largest pictures and pages the client fetches are well below a megabyte.
        {Config::kHttpMaxBodyBytes, 8 * 1024 * 1024},
        {Config::kEnvironmentSelector, 0},
        {Config::kCABundle, "<home>/standin/ca.pem"},
        // The interface library registers the real default.
        {Config::kAnswerCacheKey, ""},
        {Config::kDebugTransfers, false},
        {Config::kDeviceModel, "iPad2,1"},
        {Config::kSystemVersion, "6.1"},
    };
    return table;
}

// Defaults added at run time by other modules.
std::mutex gRegistryMutex;
Dictionary gRegistered;
std::uint64_t gGeneration = 1;
// Every load and `set` of any configuration (see `changes`).
std::atomic<std::uint64_t> gValueChanges{0};

Value expandHome(Value v, const std::filesystem::path& home) {
    if (v.isString()) {
        std::string s = v.asString();
        if (auto at = s.find(kHomeMarker); at != std::string::npos)
            s.replace(at, std::string_view(kHomeMarker).size(), home.string());
        return Value(std::move(s));
    }
    return v;
}

// Every default, built-in first, with run-time registrations replacing built-in ones.
Dictionary allDefaults(std::uint64_t* generation) {
    Dictionary all = builtInDefaults();
    std::lock_guard lock(gRegistryMutex);
    for (const auto& [k, v] : gRegistered) all.set(k, v);
    if (generation) *generation = gGeneration;
    return all;
}

}  // namespace

Config& Config::shared() {
    static std::mutex m;
    static Config* instance = nullptr;  // never destroyed
    auto file = AppPaths::home() / kFileName;
    std::lock_guard lock(m);
    if (!instance)
        instance = new Config(file);
    else if (instance->file() != file)
        instance->retarget(file);
    return *instance;
}

Config::Config(std::filesystem::path file) : file_(std::move(file)) {
    std::lock_guard lock(mutex_);
    loadLocked();
}

void Config::retarget(std::filesystem::path file) {
    std::lock_guard lock(mutex_);
    file_ = std::move(file);
    loadLocked();
}

void Config::registerDefault(std::string key, Value defaultValue) {
    std::lock_guard lock(gRegistryMutex);
    gRegistered.set(std::move(key), std::move(defaultValue));
    ++gGeneration;
    ++gValueChanges;
}

Value Config::defaultFor(std::string_view key, const std::filesystem::path& home) {
    Dictionary all = allDefaults(nullptr);
    const Value* v = all.find(key);
    return v ? expandHome(*v, home) : Value();
}

void Config::loadLocked() const {
    ++gValueChanges;
    // The file as it is, or as the file writer is about to make it.
    auto disk = Plist::readLatest(file_);
    std::error_code ec;
    const bool existed = disk || std::filesystem::exists(file_, ec);
    const bool readable = disk && disk->isDictionary();
    values_ = readable ? disk->asDictionary() : Dictionary{};

    bool changed = !existed;
    const auto home = file_.parent_path();
    for (const auto& [key, def] : allDefaults(&defaultsSeen_)) {
        const Value* cur = values_.find(key);
        const bool emptyText = cur && cur->isString() && cur->asString().empty();
        Value expanded = expandHome(def, home);
        if (!cur || (emptyText && !(expanded.isString() && expanded.asString().empty()))) {
            values_.set(key, std::move(expanded));
            changed = true;
        }
    }
    // A file that exists but cannot be read is left alone (the defaults serve in memory).
    // The file writer replaces it a moment later on its own thread: defaults registered lazily
    // are read on whatever thread needs them, the main thread included, and a first start
    // registers several in a row (written once).
    if (changed && (readable || !existed)) {
        AppPaths::makeFolder(home);
        Plist::writeLater(file_, Value(values_), kFileMode);
    }
}

Value Config::value(std::string_view key) const {
    std::lock_guard lock(mutex_);
    applyNewDefaultsLocked();
    const Value* v = values_.find(key);
    return v ? *v : defaultFor(key, file_.parent_path());
}

void Config::applyNewDefaultsLocked() const {
    {
        std::lock_guard reg(gRegistryMutex);
        if (gGeneration == defaultsSeen_) return;
    }
    loadLocked();
}

std::string Config::string(std::string_view key) const {
    return value(key).toString();
}

std::int64_t Config::integer(std::string_view key) const {
    return value(key).asInteger();
}

bool Config::boolean(std::string_view key) const {
    return value(key).asBool();
}

bool Config::set(std::string key, Value value) {
    std::lock_guard lock(mutex_);
    ++gValueChanges;
    if (value.isNull())
        values_.remove(key);
    else
        values_.set(std::move(key), std::move(value));
    AppPaths::makeFolder(file_.parent_path());
    return Plist::writeLater(file_, Value(values_), kFileMode);
}

void Config::reload() {
    std::lock_guard lock(mutex_);
    loadLocked();
}

std::uint64_t Config::changes() {
    return gValueChanges.load() + AppPaths::homeChanges();
}

std::filesystem::path Config::file() const {
    std::lock_guard lock(mutex_);
    return file_;
}

}  // namespace core
