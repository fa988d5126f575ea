// StandInConfig: the one way tests and benchmarks start the stand-in servers. `StandIn` runs
// the stand-in in the caller's process on free loopback ports with its data in a temporary
// folder (or a folder the caller names), and `configure` points a client configuration at it:
// every key of `standInConfigKeys()` is written, so that the service and behaviour endpoints,
// the dispatch server over HTTPS and over plain HTTP, the payment site, the mall and the CA to
// trust all name the stand-in that was started.
//
// Adding a key the client reads is one line in `standInConfigKeys()`: the key and the value it
// takes from the started stand-in. Tests that need other stand-in options (login idle time,
// other demo data) pass them in `Options`; the data folder and the ports are always the
// helper's. Routes a test adds (`server().addRoute`) go in before `start`.
//
// Header-only and free of GoogleTest, so benchmarks use it too.
// Thread rule: construct, `start`, `stop` and `configure` from the main (test) thread.
#pragma once

#include "platform/core/AppPaths.h"
#include "platform/core/Config.h"
#include "platform/core/Value.h"
#include "standin/Server.h"

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace testsupport {

class StandIn;

// One configuration key and the value it takes from a started stand-in.
struct StandInConfigKey {
    const char* key;
    std::function<core::Value(const StandIn&)> value;
};

// The keys `StandIn::configure` writes, in this order.
inline const std::vector<StandInConfigKey>& standInConfigKeys();

namespace detail {

// The stand-in's data folder, made before the server and removed after it when it is ours.
class StandInFolder {
  public:
    explicit StandInFolder(std::filesystem::path folder) {
        if (folder.empty()) {
            std::string pattern =
                (std::filesystem::temp_directory_path() / "selfservice-standin").string() +
                "-XXXXXX";
            if (::mkdtemp(pattern.data()) != nullptr) {
                folder = pattern;
                owned_ = true;
            }
        }
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        path_ = std::move(folder);
    }
    ~StandInFolder() {
        std::error_code ec;
        if (owned_) std::filesystem::remove_all(path_, ec);
    }
    StandInFolder(const StandInFolder&) = delete;
    StandInFolder& operator=(const StandInFolder&) = delete;

  protected:
    std::filesystem::path path_;
    bool owned_ = false;
};

}  // namespace detail

// The stand-in server itself (every `standin::Server` member: overrides, received requests,
// routes, the dispatch service), with its folder and the client configuration that names it.
class StandIn : private detail::StandInFolder, public standin::Server {
  public:
    using Options = standin::Server::Options;

    // `folder`: where the stand-in keeps its data (certificates, uploads, SMS passwords); made
    // when missing and left in place. Empty: a fresh temporary folder, removed when the object
    // goes. The options' data folder and ports are replaced (free ports).
    explicit StandIn(std::filesystem::path folder = {}, Options options = {})
        : detail::StandInFolder(std::move(folder)), standin::Server(inFolder(path_, options)) {}
    ~StandIn() { stop(); }

    standin::Server& server() { return *this; }
    const standin::Server& server() const { return *this; }
    const std::filesystem::path& folder() const { return path_; }

    // The HTTPS and plain-HTTP roots ("https://localhost:PORT", "http://localhost:PORT").
    std::string httpsRoot() const { return "https://localhost:" + std::to_string(httpsPort()); }
    std::string httpRoot() const { return "http://localhost:" + std::to_string(httpPort()); }
    // The interface library's two endpoints, as its fixtures hand them to `iface_set_endpoints`
    // (the behaviour endpoint by address, the service endpoint by the certificate's name).
    std::string serviceURL() const { return httpsRoot() + "/tcpbus/mobile"; }
    std::string behaviourURL() const {
        return "http://127.0.0.1:" + std::to_string(httpPort()) + "/Behavior/work";
    }

    // Writes every key of `standInConfigKeys()` into `config`; false when it could not be
    // written.
    bool configure(core::Config& config) const {
        bool ok = true;
        for (const auto& entry : standInConfigKeys())
            ok = config.set(entry.key, entry.value(*this)) && ok;
        return ok;
    }
    // The same for the configuration of the current home (`core::Config::shared()`).
    bool configure() const { return configure(core::Config::shared()); }
    // The same for the configuration in the home folder `home`, which a client started with
    // `--home home` reads; the test's home is unset afterwards.
    bool configureHome(const std::filesystem::path& home) const {
        core::AppPaths::setHomeForTesting(home);
        auto& config = core::Config::shared();
        config.reload();
        const bool ok = configure(config);
        core::AppPaths::setHomeForTesting({});
        return ok;
    }

  private:
    static Options inFolder(const std::filesystem::path& folder, Options options) {
        options.dataDir = folder.string();
        options.httpsPort = 0;
        options.httpPort = 0;
        return options;
    }
};

inline const std::vector<StandInConfigKey>& standInConfigKeys() {
    using core::Config;
    using core::Value;
    static const std::vector<StandInConfigKey> keys = {
        {Config::kServiceHost, [](const StandIn&) { return Value("localhost"); }},
        {Config::kServicePort, [](const StandIn& s) { return Value(s.httpsPort()); }},
        {Config::kBehaviourHost, [](const StandIn&) { return Value("localhost"); }},
        {Config::kBehaviourPort, [](const StandIn& s) { return Value(s.httpPort()); }},
        {Config::kCABundle, [](const StandIn& s) { return Value(s.caCertPath()); }},
        {Config::kDispatchURL, [](const StandIn& s) { return Value(s.httpsRoot()); }},
        {Config::kDispatchPlainURL, [](const StandIn& s) { return Value(s.httpRoot()); }},
        {Config::kPaymentURL, [](const StandIn& s) { return Value(s.httpsRoot()); }},
        {Config::kWebBridgeHosts, [](const StandIn&) { return Value("localhost"); }},
        {Config::kMallURL, [](const StandIn& s) { return Value(s.httpsRoot()); }},
        {Config::kMallPlainURL, [](const StandIn& s) { return Value(s.httpRoot()); }},
        {Config::kMallWebURL, [](const StandIn& s) { return Value(s.httpRoot()); }},
        {Config::kMallAssetURL, [](const StandIn& s) { return Value(s.httpRoot()); }},
    };
    return keys;
}

}  // namespace testsupport
