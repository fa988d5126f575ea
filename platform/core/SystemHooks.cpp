/*
 * Answers the program's questions about the world outside it: whether the network is reachable,
 * which proxy applies, which URLs can be opened, and how the process ends. One mutex-guarded state
 * holds the answers, and tests can replace or reset them. A reachability measurement reads the
 * kernel's route tables and the interface's state under a root folder, stores the result unless a
 * status was forced, and announces a change on the main thread. The mutex is not recursive, so
 * handlers, announcements and measurements run only after it has been released.
 */
#include "platform/core/SystemHooks.h"

#include <arpa/inet.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <system_error>

#include "platform/core/Background.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/UserPrograms.h"

namespace core {

namespace {

// Read and written under `mutex`. The initial values here are repeated in `resetForTesting`, so a
// changed default must be changed there as well.
struct State {
    std::mutex mutex;
    NetworkStatus status = NetworkStatus::ReachableViaWiFi;
    // Set by `setReachability`. While it is true, measurements still return what they found but no
    // longer change `status`; only `resetForTesting` clears it.
    bool forced = false;
    std::string host;
    // Kept with a trailing slash, because paths are made by plain concatenation: "/" +
    // "proc/net/route".
    std::string systemRoot = "/";
    // True until `setSystemProxy` is called; `proxy` is ignored as long as it holds.
    bool proxyFromEnvironment = true;
    std::optional<ProxySettings> proxy;
    std::vector<std::string> opened;
    // Kept in lower case, since `canOpenURL` compares them with a lowered scheme.
    std::vector<std::string> schemes{"http", "https", "tel", "mailto"};
    // When empty, `openURL` launches nothing and still reports success for an allowed scheme.
    std::function<bool(const std::string&)> opener;
    std::function<void(int)> exitHandler;
};

State& state() {
    static State* s = new State();  // never destroyed: hooks may run during exit
    return *s;
}

std::string lower(std::string_view s) {
    std::string out(s);
    // The character goes through unsigned char because `tolower` is undefined for negative values,
    // which a plain char holding a non-ASCII byte can have.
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
    // An empty lower-case variable counts as unset, so the upper-case one is tried next.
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
    // `atoi` gives 0 for a port that is not a number, so such a value ends here as no proxy, just
    // like an empty host.
    if (host.empty() || out.port <= 0 || out.port > 65535) return std::nullopt;
    out.host = std::string(host);
    return out;
}

bool spawnXdgOpen(const std::string& url) {
    // The child's reaper is made first, so that a child is launched only when it can be
    // reaped (never left as a zombie): with no thread for the reaper, the open fails and
    // nothing is launched. The reaper is not counted as background work: the browser a child
    // starts may keep it waiting long after the client has gone.
    struct Child {
        std::mutex mutex;
        std::condition_variable known;
        std::optional<pid_t> pid;  // -1: no child was launched
    };
    // Shared with the detached reaper, which may outlive this call by as long as the child runs.
    auto child = std::make_shared<Child>();
    try {
        background::makeThread([child] {
            pid_t pid = -1;
            {
                std::unique_lock lock(child->mutex);
                // The predicate covers a pid stored before the reaper gets here: it then goes on
                // without waiting for a notification that has already passed.
                child->known.wait(lock, [&] { return child->pid.has_value(); });
                pid = *child->pid;
            }
            int status = 0;
            if (pid > 0) waitpid(pid, &status, 0);
        }).detach();
    } catch (const std::system_error&) {
        return false;
    }
    // The URL is one argument of its own; no shell sees it. The opener, and the program it
    // starts, start as the client was started and hold nothing of it; the start takes about
    // what posix_spawn takes, so the main thread may make it (platform/core/UserPrograms.h).
    const pid_t pid = userprograms::spawn({"xdg-open", url});
    const bool launched = pid > 0;
    {
        std::lock_guard lock(child->mutex);
        // Also set when the launch failed, as -1; otherwise the reaper would wait for ever.
        child->pid = launched ? pid : -1;
    }
    child->known.notify_one();
    return launched;
}

// ---- reachability measurement

std::string readSmallFile(const std::string& path) {
    // A file that is missing or unreadable gives "", which the callers take as no routes or an
    // interface that is not up.
    std::ifstream in(path);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool isLoopbackHost(const std::string& host) {
    const std::string h = lower(host);
    if (h == "localhost" || h == "ip6-localhost" || h == "ip6-loopback") return true;
    in_addr v4{};
    if (inet_pton(AF_INET, h.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, h.c_str(), &v6) == 1) {
        static const in6_addr loop = IN6ADDR_LOOPBACK_INIT;
        return std::memcmp(&v6, &loop, sizeof v6) == 0;
    }
    return false;
}

// The interface of the longest matching usable route of the IPv4 table (`address` in
// network order; 0 with `anyDefault` asks for the default route). "" when none.
std::string ipv4RouteInterface(const std::string& root, std::uint32_t address) {
    std::istringstream table(readSmallFile(root + "proc/net/route"));
    std::string line, best;
    // Below any real length, so that a default route, whose length is 0, still beats having no
    // route.
    int bestLength = -1;
    std::getline(table, line);  // header
    while (std::getline(table, line)) {
        std::istringstream f(line);
        std::string iface, dest, gateway, flags, refcnt, use, metric, mask;
        if (!(f >> iface >> dest >> gateway >> flags >> refcnt >> use >> metric >> mask)) continue;
        // The kernel prints each address as the raw 32-bit value, so it compares with the
        // network-order value as stored.
        const auto d = static_cast<std::uint32_t>(std::strtoul(dest.c_str(), nullptr, 16));
        const auto m = static_cast<std::uint32_t>(std::strtoul(mask.c_str(), nullptr, 16));
        const auto fl = std::strtoul(flags.c_str(), nullptr, 16);
        constexpr unsigned long kUp = 0x1, kReject = 0x200;
        if (!(fl & kUp) || (fl & kReject) || (address & m) != d) continue;
        const int length = std::popcount(m);
        // Strictly greater, so among routes of equal length the first in the table is kept; the
        // metric is not compared.
        if (length > bestLength) {
            bestLength = length;
            best = iface;
        }
    }
    return best;
}

// The IPv6 counterpart of `ipv4RouteInterface`: the longest usable match wins. An all-zero address
// finds a default route, since a prefix of 0 compares no bits.
std::string ipv6RouteInterface(const std::string& root, const in6_addr& address) {
    std::istringstream table(readSmallFile(root + "proc/net/ipv6_route"));
    std::string line, best;
    int bestLength = -1;
    while (std::getline(table, line)) {
        std::istringstream f(line);
        std::string dest, length, src, srcLength, next, metric, ref, use, flags, iface;
        if (!(f >> dest >> length >> src >> srcLength >> next >> metric >> ref >> use >> flags >>
              iface) ||
            dest.size() != 32)
            continue;
        const auto fl = std::strtoul(flags.c_str(), nullptr, 16);
        constexpr unsigned long kUp = 0x1, kReject = 0x200;
        if (!(fl & kUp) || (fl & kReject)) continue;
        // The length is in hexadecimal: "40" means a 64-bit prefix.
        const int prefix = static_cast<int>(std::strtol(length.c_str(), nullptr, 16));
        // Keeps the byte index below at 15 or less, within both the address and the 32 digits.
        if (prefix > 128) continue;
        bool match = true;
        for (int bit = 0; bit < prefix && match; ++bit) {
            const int byte = bit / 8;
            const auto destByte = static_cast<unsigned>(
                std::strtoul(dest.substr(size_t(byte) * 2, 2).c_str(), nullptr, 16));
            // Bits are counted from the most significant: bit 9 is in byte 1 with mask 0x40.
            const unsigned maskBit = 0x80u >> (bit % 8);
            match = (destByte & maskBit) == (address.s6_addr[byte] & maskBit);
        }
        if (match && prefix > bestLength) {
            bestLength = prefix;
            best = iface;
        }
    }
    return best;
}

// Whether the interface is administratively up (IFF_UP) and its link is not down (operational
// state "up", or "unknown" for links that do not report one, such as tunnels).
bool interfaceIsUp(const std::string& root, const std::string& iface) {
    const std::string folder = root + "sys/class/net/" + iface + "/";
    const std::string flags = readSmallFile(folder + "flags");
    if (flags.empty() || !(std::strtoul(flags.c_str(), nullptr, 16) & 0x1)) return false;
    std::string oper = readSmallFile(folder + "operstate");
    // For an empty or blank text the search gives npos, and npos + 1 wraps to 0, so everything is
    // erased and the interface counts as down.
    oper.erase(oper.find_last_not_of(" \n") + 1);
    return oper == "up" || oper == "unknown";
}

NetworkStatus interfaceKind(const std::string& root, const std::string& iface) {
    const std::string uevent = readSmallFile(root + "sys/class/net/" + iface + "/uevent");
    // The device type is looked at first; the name prefixes catch mobile links that do not state
    // it. Whatever is left, wired links included, is reported as WiFi.
    const bool mobile = uevent.find("DEVTYPE=wwan") != std::string::npos ||
                        iface.rfind("wwan", 0) == 0 || iface.rfind("ppp", 0) == 0 ||
                        iface.rfind("rmnet", 0) == 0;
    return mobile ? NetworkStatus::ReachableViaWWAN : NetworkStatus::ReachableViaWiFi;
}

// Judges from local tables alone: no packet is sent and no name is looked up, so a reachable
// result says only that a usable route exists.
NetworkStatus measure(const std::string& root, const std::string& host) {
    if (isLoopbackHost(host)) return NetworkStatus::ReachableViaWiFi;
    std::string iface;
    in_addr v4{};
    in6_addr v6{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) {
        iface = ipv4RouteInterface(root, v4.s_addr);
    } else if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) {
        iface = ipv6RouteInterface(root, v6);
    } else {
        // A name: any default route of either family.
        iface = ipv4RouteInterface(root, 0);
        // The IPv6 default is tried also when the IPv4 one exists but its interface is down.
        if (iface.empty() || !interfaceIsUp(root, iface))
            iface = ipv6RouteInterface(root, in6_addr{});
    }
    // Loopback hosts were answered at the top, so a route through "lo" leads to no outside host.
    if (iface.empty() || iface == "lo" || !interfaceIsUp(root, iface))
        return NetworkStatus::NotReachable;
    return interfaceKind(root, iface);
}

// Call it without holding the state's mutex: on the main thread the observers run inside this
// call, and one that asks for `reachability` would deadlock. From other threads the post is
// queued, so the status travels by value.
void announceReachability(NetworkStatus status) {
    auto announce = [status] {
        NotificationCenter::defaultCenter().post(
            SystemHooks::kReachabilityChangedNotification, nullptr,
            Value::dictionary({{"status", static_cast<int>(status)}}));
    };
    if (RunLoop::isMainThread())
        announce();
    else
        RunLoop::main().post(announce);
}

}  // namespace

NetworkStatus SystemHooks::reachability() {
    std::lock_guard lock(state().mutex);
    return state().status;
}

void SystemHooks::setReachability(NetworkStatus status) {
    {
        std::lock_guard lock(state().mutex);
        // Set before the comparison, so that forcing the status already in place also stops later
        // measurements from changing it.
        state().forced = true;
        if (state().status == status) return;
        state().status = status;
    }
    announceReachability(status);
}

void SystemHooks::setReachabilityHost(std::string host) {
    {
        std::lock_guard lock(state().mutex);
        state().host = std::move(host);
    }
    measureReachability();
}

std::string SystemHooks::reachabilityHost() {
    std::lock_guard lock(state().mutex);
    return state().host;
}

// Without a host nothing is measured and the stored status is returned.
NetworkStatus SystemHooks::measureReachability() {
    std::string host, root;
    {
        std::lock_guard lock(state().mutex);
        if (state().host.empty()) return state().status;
        host = state().host;
        root = state().systemRoot;
    }
    // The files are read with the mutex released, so other hooks do not wait for them; host and
    // root are copies for that reason.
    const NetworkStatus measured = measure(root, host);
    {
        std::lock_guard lock(state().mutex);
        // Checked after the measurement, because `setReachability` may have been called meanwhile
        // and its status must stand.
        if (state().forced || state().status == measured) return measured;
        state().status = measured;
    }
    announceReachability(measured);
    return measured;
}

// Takes effect at the next measurement; it starts none itself. "/tmp/x" is stored as "/tmp/x/",
// and "" as "/".
void SystemHooks::setSystemRootForTesting(std::string root) {
    if (root.empty() || root.back() != '/') root += '/';
    std::lock_guard lock(state().mutex);
    state().systemRoot = std::move(root);
}

std::optional<ProxySettings> SystemHooks::systemProxy() {
    std::lock_guard lock(state().mutex);
    // The environment is read anew at each call, so a changed variable is seen at once.
    if (state().proxyFromEnvironment) return proxyFromEnvironment();
    return state().proxy;
}

void SystemHooks::setSystemProxy(std::optional<ProxySettings> proxy) {
    std::lock_guard lock(state().mutex);
    // Setting nullopt therefore means no proxy at all, not a return to the environment.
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
        // Recorded before the scheme is checked, so `openedURLs` also lists refused URLs.
        state().opened.push_back(url);
        opener = state().opener;
    }
    // `canOpenURL` takes the mutex itself, so the block above must have ended by now.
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
    // From here on `openURL` returns true when xdg-open was launched, which does not tell whether
    // the page was shown.
    setOpenURLHandler(&spawnXdgOpen);
}

void SystemHooks::exitProcess(int code) {
    std::function<void(int)> handler;
    {
        std::lock_guard lock(state().mutex);
        handler = state().exitHandler;
    }
    // Runs on a copy, with the mutex free: code run during `std::exit` may call these hooks again.
    // A handler that returns makes this function return too.
    if (handler)
        handler(code);
    else
        std::exit(code);
}

void SystemHooks::setExitHandler(std::function<void(int)> handler) {
    std::lock_guard lock(state().mutex);
    state().exitHandler = std::move(handler);
}

// Restores the stored values without announcing a status change, so observers are not told.
void SystemHooks::resetForTesting() {
    std::lock_guard lock(state().mutex);
    State& s = state();
    s.status = NetworkStatus::ReachableViaWiFi;
    s.forced = false;
    s.host.clear();
    s.systemRoot = "/";
    s.proxyFromEnvironment = true;
    s.proxy.reset();
    s.opened.clear();
    s.schemes = {"http", "https", "tel", "mailto"};
    s.opener = nullptr;
    s.exitHandler = nullptr;
}

}  // namespace core
