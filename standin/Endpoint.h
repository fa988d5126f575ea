// One listening endpoint of the stand-in: an HTTP server (cpp-httplib) that runs its own
// connection loop so that it can serve plain HTTP or TLS from one code path and record each
// request's header lines exactly as they arrived (order and spelling), which the parsed
// headers of the HTTP library no longer show. It never compresses on its own: routes decide.
// Thread rule: routes are added and `bindPort` / `run` / `stop` called from the owner's
// threads; handlers run on the pool's threads.
#pragma once

#include <httplib.h>
#include <openssl/ssl.h>

#include <atomic>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace standin {

class Endpoint : public httplib::Server {
  public:
    // `tls` null: plain HTTP. The context stays owned by the caller and outlives the endpoint,
    // which sets its ClientHello callback (to see whether a client offers a session ticket).
    explicit Endpoint(SSL_CTX* tls);

    // Header lines of the request being handled on the calling thread, in arrival order.
    static std::vector<std::pair<std::string, std::string>> currentRawHeaders();
    // Hangs up the connection of the request being handled on the calling thread: the client
    // gets no answer (a test control).
    static void closeCurrentConnection();
    // Stops accepting and lets go of idle kept-alive connections at once (the library's own
    // `stop` reports the endpoint running until its pool has ended, so idle connections would
    // otherwise hold the stop for their whole keep-alive wait).
    void halt();
    // TLS handshakes completed since the last `clearHandshakes`: all of them, those whose
    // client offered a session ticket, and those that resumed an earlier session (abbreviated,
    // no certificate sent). An offer not resumed is a ticket the server refused; a new
    // connection without an offer is a client that kept no session to resume.
    int handshakes() const { return handshakes_; }
    int ticketOffers() const { return offered_; }
    int resumedHandshakes() const { return resumed_; }
    void clearHandshakes() {
        handshakes_ = 0;
        offered_ = 0;
        resumed_ = 0;
    }

  private:
    // Connections served at once.
    static constexpr std::size_t kPoolThreads = 32;

    bool process_and_close_socket(socket_t sock) override;
    bool nextRequestArrives(int fd) const;

    SSL_CTX* tls_;
    std::atomic<bool> halted_{false};
    std::atomic<int> handshakes_{0};
    std::atomic<int> offered_{0};
    std::atomic<int> resumed_{0};
};

}  // namespace standin
