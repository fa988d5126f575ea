// HttpClient: the asynchronous HTTP client of every screen outside the interface library:
// form posts, multipart uploads, GETs into memory or into a file, with one cookie store, a
// time-out per request and cancellation. Transfers run on one worker thread (libcurl's multi
// interface); every completion runs on the main run loop. A cancelled request never calls
// back, also when its result was already on its way. TLS peers are always verified (chain
// and host name) against the system's trusted certificates plus the configured CA bundle.
// Only http and https addresses are fetched, redirects included, and a request that has
// reached https is never redirected to plain http. A body or download whose decoded size
// passes the size limit ends as a `TooLarge` failure with nothing kept or written.
// At most `maxConnectionsPerHost` requests of one host (scheme, host and port) are on the wire
// at once; the others wait in the order they were started, and a request's time-out runs from
// when it goes out. The cookie store refuses the cookies an answer may not set (CookieStore.h).
// When no thread can be made for a client's worker (none left, no memory for its state), the
// client stands all the same: each request it cannot start ends as a `Network` failure on the
// main run loop, and the next request tries the thread again. So it does without libcurl
// (missing, or lacking a function the client calls): no worker runs, and each request ends at
// once as a `Network` failure saying "libcurl could not be loaded".
// At the end of the process `shutdownAll` stops every client's worker before the libraries'
// state goes: no transfer starts after it, and none calls back.
// Thread rule: `start`, `cancel` and `cookies` may be called from any thread; completions run
// on the main thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/net/CookieStore.h"
#include "platform/net/HttpRequest.h"

namespace net {

using RequestId = std::uint64_t;

class HttpClient {
  public:
    // The result is the completion's own: it may move the body out (a picture's megabytes
    // need not be copied on the main thread).
    using Completion = std::function<void(HttpResult&)>;

    // Fixed settings; what is not set comes from the configuration ("CABundle",
    // "HttpTimeoutSeconds", "HttpMaxBodyBytes", "DebugTransfers"), read again by the first
    // request after the configuration changed.
    struct Options {
        std::optional<std::string> caBundle;
        std::optional<std::chrono::milliseconds> timeout;
        // Requests of one host on the wire at once (a browser's usual bound).
        std::size_t maxConnectionsPerHost = 6;
    };

    // The client the screens share (never destroyed; stopped by `shutdownAll`).
    static HttpClient& shared();
    // Stops and joins the worker of every client there is, dropping their transfers without
    // calling back; from then on no request of any client starts. The process's end calls it
    // before the static state of the TLS and transfer libraries is released.
    static void shutdownAll();
    // Lets clients made from now on work again (tests of the end).
    static void resumeAfterShutdownForTesting();

    HttpClient();
    explicit HttpClient(Options options);
    // Drops every running request without calling back.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts `request`; `completion` runs on the main thread once it has ended.
    RequestId start(HttpRequest request, Completion completion);
    // Stops the request; its completion will not run. Unknown or ended ids are ignored.
    void cancel(RequestId id);
    // Requests started and not yet delivered (or cancelled).
    std::size_t runningCount() const;
    // The same summed over every client there is (a driver script waits for 0).
    static std::size_t runningEverywhere();

    CookieStore& cookies();

    // How many turns the worker's loop has taken (a test tells a worker at rest by it).
    std::uint64_t workerTurnsForTesting() const;

  private:
    struct Worker;
    std::unique_ptr<Worker> worker_;
};

// Cancels its request when it goes: a screen keeps one per request so that a request never
// calls back into a screen that has gone.
class RequestGuard {
  public:
    RequestGuard() = default;
    RequestGuard(HttpClient& client, RequestId id) : client_(&client), id_(id) {}
    ~RequestGuard() { cancel(); }
    RequestGuard(RequestGuard&& other) noexcept { *this = std::move(other); }
    RequestGuard& operator=(RequestGuard&& other) noexcept;
    RequestGuard(const RequestGuard&) = delete;
    RequestGuard& operator=(const RequestGuard&) = delete;

    void cancel();
    // Forgets the request without cancelling it.
    void release() { client_ = nullptr; }

  private:
    HttpClient* client_ = nullptr;
    RequestId id_ = 0;
};

}  // namespace net
