#include "platform/core/SystemHooks.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"

extern char** environ;

namespace core {

namespace {

struct State {
    std::mutex mutex;
    NetworkStatus status = NetworkStatus::ReachableViaWiFi;
    bool proxyFromEnvironment = true;
    std::optional<ProxySettings> proxy;
    std::vector<std::string> opened;
    std::vector<std::string> schemes{"http", "https", "tel", "mailto"};
    std::function<bool(const std::string&)> opener;
    std::function<void(int)> exitHandler;
};

State& state() {
    static State* s = new State();  // never destroyed: hooks may run during exit
    return *s;
}

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The scheme of `url` in lower case; empty when it has none.
std::string schemeOf(std::string_view url) {
    auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    for (std::size_t i = 0; i < colon; ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        if (!(std::isalnum(c) || c == '+' || c == '-' || c == '.')) return {};
    }
    return lower(url.substr(0, colon));
}

// "http://user:pw@host:port/" or "host:port" → host and port (1080 when absent, as curl).
std::optional<ProxySettings> proxyFromEnvironment() {
    const char* v = std::getenv("http_proxy");
    if (!v || !*v) v = std::getenv("HTTP_PROXY");
    if (!v || !*v) return std::nullopt;
    std::string_view s = v;
    if (auto p = s.find("://"); p != std::string_view::npos) s.remove_prefix(p + 3);
    if (auto p = s.find('/'); p != std::string_view::npos) s = s.substr(0, p);
    if (auto p = s.rfind('@'); p != std::string_view::npos) s.remove_prefix(p + 1);
    ProxySettings out;
    out.port = 1080;
    std::string_view host = s;
    if (!s.empty() && s.front() == '[') {  // [IPv6]:port
        auto close = s.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        host = s.substr(1, close - 1);
        s.remove_prefix(close + 1);
        if (!s.empty() && s.front() == ':') out.port = std::atoi(std::string(s.substr(1)).c_str());
    } else if (auto c = s.rfind(':'); c != std::string_view::npos) {
        host = s.substr(0, c);
        out.port = std::atoi(std::string(s.substr(c + 1)).c_str());
    }
    if (host.empty() || out.port <= 0 || out.port > 65535) return std::nullopt;
    out.host = std::string(host);
    return out;
}

bool spawnXdgOpen(const std::string& url) {
    // The URL is one argument of its own; no shell sees it.
    std::string prog = "xdg-open";
    char* argv[] = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
    // Reap the child in the background so that it does not linger as a zombie.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

}  // namespace

NetworkStatus SystemHooks::reachability() {
    std::lock_guard lock(state().mutex);
    return state().status;
}

void SystemHooks::setReachability(NetworkStatus status) {
    {
        std::lock_guard lock(state().mutex);
        if (state().status == status) return;
        state().status = status;
    }
    auto announce = [status] {
        NotificationCenter::defaultCenter().post(
            kReachabilityChangedNotification, nullptr,
            Value::dictionary({{"status", static_cast<int>(status)}}));
    };
    if (RunLoop::isMainThread())
        announce();
    else
        RunLoop::main().post(announce);
}

std::optional<ProxySettings> SystemHooks::systemProxy() {
    std::lock_guard lock(state().mutex);
    if (state().proxyFromEnvironment) return proxyFromEnvironment();
    return state().proxy;
}

void SystemHooks::setSystemProxy(std::optional<ProxySettings> proxy) {
    std::lock_guard lock(state().mutex);
    state().proxyFromEnvironment = false;
    state().proxy = std::move(proxy);
}

bool SystemHooks::canOpenURL(std::string_view url) {
    const std::string scheme = schemeOf(url);
    if (scheme.empty()) return false;
    std::lock_guard lock(state().mutex);
    const auto& s = state().schemes;
    return std::find(s.begin(), s.end(), scheme) != s.end();
}

bool SystemHooks::openURL(const std::string& url) {
    std::function<bool(const std::string&)> opener;
    {
        std::lock_guard lock(state().mutex);
        state().opened.push_back(url);
        opener = state().opener;
    }
    if (!canOpenURL(url)) return false;
    return opener ? opener(url) : true;
}

std::vector<std::string> SystemHooks::openedURLs() {
    std::lock_guard lock(state().mutex);
    return state().opened;
}

void SystemHooks::clearOpenedURLs() {
    std::lock_guard lock(state().mutex);
    state().opened.clear();
}

void SystemHooks::allowScheme(std::string scheme) {
    scheme = lower(scheme);
    std::lock_guard lock(state().mutex);
    auto& s = state().schemes;
    if (std::find(s.begin(), s.end(), scheme) == s.end()) s.push_back(std::move(scheme));
}

void SystemHooks::setOpenURLHandler(std::function<bool(const std::string&)> handler) {
    std::lock_guard lock(state().mutex);
    state().opener = std::move(handler);
}

void SystemHooks::installSystemOpener() {
    setOpenURLHandler(&spawnXdgOpen);
}

void SystemHooks::exitProcess(int code) {
    std::function<void(int)> handler;
    {
        std::lock_guard lock(state().mutex);
        handler = state().exitHandler;
    }
    if (handler)
        handler(code);
    else
        std::exit(code);
}

void SystemHooks::setExitHandler(std::function<void(int)> handler) {
    std::lock_guard lock(state().mutex);
    state().exitHandler = std::move(handler);
}

void SystemHooks::resetForTesting() {
    std::lock_guard lock(state().mutex);
    State& s = state();
    s.status = NetworkStatus::ReachableViaWiFi;
    s.proxyFromEnvironment = true;
    s.proxy.reset();
    s.opened.clear();
    s.schemes = {"http", "https", "tel", "mailto"};
    s.opener = nullptr;
    s.exitHandler = nullptr;
}

}  // namespace core
