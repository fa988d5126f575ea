// Config: the application's configuration, one property list "config.plist" in the home.
// At first load the file is created with every known key at its default (endpoints of
// the local stand-in servers, environment selector, CA bundle, built-in secrets and
// deployment facts); keys missing from an older file are added, unknown keys are kept.
// Other modules add keys with defaults through `registerDefault`.
// Thread rule: every member may be called from any thread (one lock).
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/core/Value.h"

namespace core {

class Config {
  public:
    // Key names.
    static constexpr const char* kServiceHost = "ServiceHost";
    static constexpr const char* kServicePort = "ServicePort";
    static constexpr const char* kServicePath = "ServicePath";
    static constexpr const char* kBehaviourHost = "BehaviourHost";
    static constexpr const char* kBehaviourPort = "BehaviourPort";
    static constexpr const char* kBehaviourPath = "BehaviourPath";
    static constexpr const char* kDispatchURL = "DispatchURL";
    // The points mall: every request goes over verified TLS to `kMallURL`; only a deployment
    // whose mall server answers nowhere else sets `kMallUsePlainURL`, after which the requests
    // that need no secure endpoint go to `kMallPlainURL`. Pictures and the share link come
    // from the plain web host; a request ends after `kMallTimeoutSeconds`.
    static constexpr const char* kMallURL = "MallURL";
    static constexpr const char* kMallPlainURL = "MallPlainURL";
    static constexpr const char* kMallUsePlainURL = "MallUsePlainURL";
    static constexpr const char* kMallWebURL = "MallWebURL";
    static constexpr const char* kMallAssetURL = "MallAssetURL";
    static constexpr const char* kMallTimeoutSeconds = "MallTimeoutSeconds";
    // The dispatch server's plain-HTTP address (picture uploads on port 8080).
    static constexpr const char* kDispatchPlainURL = "DispatchPlainURL";
    // The operator's web host of the client page that shares link to ("/vetcclient/"); empty:
    // the dispatch server's plain address (`kDispatchPlainURL`).
    static constexpr const char* kShareWebHost = "ShareWebHost";
    // The operator's web payment site and the suffix its requests are signed with.
    static constexpr const char* kPaymentURL = "PaymentURL";
    static constexpr const char* kPaymentSignSuffix = "PaymentSignSuffix";
    // Hosts (comma-separated) whose pages the web bridge answers.
    static constexpr const char* kWebBridgeHosts = "WebBridgeHosts";
    // Time-out of the asynchronous HTTP client's requests that set none of their own.
    static constexpr const char* kHttpTimeoutSeconds = "HttpTimeoutSeconds";
    // Most decoded bytes of one answer body or download of the asynchronous HTTP client.
    static constexpr const char* kHttpMaxBodyBytes = "HttpMaxBodyBytes";
    static constexpr const char* kEnvironmentSelector = "EnvironmentSelector";
    static constexpr const char* kCABundle = "CABundle";
    static constexpr const char* kAnswerCacheKey = "AnswerCacheKey";
    static constexpr const char* kDebugTransfers = "DebugTransfers";
    static constexpr const char* kDeviceModel = "DeviceModel";
    static constexpr const char* kSystemVersion = "SystemVersion";

    // The configuration of the current home (follows `AppPaths::setHomeForTesting`).
    static Config& shared();
    // A configuration kept in `file`; its "<home>" is the file's folder.
    explicit Config(std::filesystem::path file);
    Config(const Config&) = delete;
    Config& operator=(const Config&) = delete;

    // Adds (or replaces) the default of `key` for every configuration. A loaded
    // configuration that lacks the key, or holds an empty text there, takes the default
    // and is written back.
    static void registerDefault(std::string key, Value defaultValue);

    // The value, else the default, else null.
    Value value(std::string_view key) const;
    std::string string(std::string_view key) const;
    std::int64_t integer(std::string_view key) const;
    bool boolean(std::string_view key) const;

    // Stores and writes the file; false when it could not be written.
    bool set(std::string key, Value value);
    // Re-reads the file (and adds missing defaults).
    void reload();
    std::filesystem::path file() const;
    // Moves whenever a value `shared()` gives may have changed: a value set, a file read
    // again, a default registered, the home chosen anew. A reader that keeps values reads
    // them again once the count has moved.
    static std::uint64_t changes();

  private:
    void retarget(std::filesystem::path file);
    // Reads the file and adds missing defaults (writing them back).
    void loadLocked() const;
    void applyNewDefaultsLocked() const;
    static Value defaultFor(std::string_view key, const std::filesystem::path& home);

    mutable std::mutex mutex_;
    std::filesystem::path file_;
    // Refreshed from const readers when new defaults were registered.
    mutable Dictionary values_;
    mutable std::uint64_t defaultsSeen_ = 0;
};

}  // namespace core
