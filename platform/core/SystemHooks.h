// SystemHooks: the client's few contacts with the system outside its window: network
// reachability (with change notifications), the system HTTP proxy, opening a URL in
// another application, and ending the process. Each is settable so that tests can
// drive and observe it.
// Reachability is measured for one host, the interface server's: a loopback host is always
// reachable; any other host is reachable when an interface that is up holds a route to it
// (the longest matching route of the kernel's IPv4 or IPv6 table; for a host name, which is
// not resolved here so that nothing waits for a name server, the default route). The type
// comes from that interface: a mobile-broadband interface (wwan, ppp, rmnet) is the mobile
// network, every other kind (wireless, wired, loopback) counts as Wi-Fi. Measuring reads
// only the kernel's tables under /proc and /sys and never blocks.
// Thread rule: every member may be called from any thread. Reachability changes are
// announced with the notification named `kReachabilityChangedNotification` on the main
// run loop (synchronously when set on the main thread).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

enum class NetworkStatus { NotReachable = 0, ReachableViaWiFi = 1, ReachableViaWWAN = 2 };

struct ProxySettings {
    std::string host;
    int port = 0;
};

class SystemHooks {
  public:
    static constexpr const char* kReachabilityChangedNotification =
        "kNetworkReachabilityChangedNotification";

    // Current reachability: the last measured (or forced) status; ReachableViaWiFi until a
    // host is set or a status is forced.
    static NetworkStatus reachability();
    // Forces a status (tests: "not reachable"); measuring no longer changes it until
    // `resetForTesting`. When it changed, posts the change notification (userInfo
    // {"status": int}).
    static void setReachability(NetworkStatus status);
    // The host measured (a name or an address literal); setting it measures at once.
    static void setReachabilityHost(std::string host);
    static std::string reachabilityHost();
    // Measures the host now and, unless a status is forced, makes the result current
    // (announcing a change). Returns the measured status; without a host, the current one.
    static NetworkStatus measureReachability();
    // Where the kernel's tables are read ("/" by default; tests point it at a fake tree
    // holding proc/net/route, proc/net/ipv6_route and sys/class/net/IF/{flags,uevent}).
    static void setSystemRootForTesting(std::string root);

    // The system HTTP proxy; default from the environment (http_proxy / HTTP_PROXY).
    static std::optional<ProxySettings> systemProxy();
    static void setSystemProxy(std::optional<ProxySettings> proxy);

    // Opens `url` in the system. Only http, https, tel and mailto (plus schemes added with
    // `allowScheme`) are opened; others give false. Every call is recorded.
    static bool openURL(const std::string& url);
    static std::vector<std::string> openedURLs();
    static void clearOpenedURLs();
    static void allowScheme(std::string scheme);
    // Whether `openURL` would open `url` (its scheme is allowed).
    static bool canOpenURL(std::string_view url);
    // Who opens an allowed URL. Default: nothing is launched and true is returned (tests);
    // the application installs the system opener at start.
    static void setOpenURLHandler(std::function<bool(const std::string&)> handler);
    // Opens URLs with `xdg-open URL` (the URL as a single argument, no shell).
    static void installSystemOpener();

    // Ends the process with `code` through the exit handler (default std::exit).
    static void exitProcess(int code);
    static void setExitHandler(std::function<void(int)> handler);

    // Back to the defaults (tests).
    static void resetForTesting();
};

}  // namespace core
