#include "standin/Endpoint.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace standin {
namespace {

// How long a connection's handshake, request or answer may stall before the stand-in drops
// it. Generous: on a busy machine a client (a sanitized build among many) can take several
// seconds between connecting and its handshake, and a stand-in that gave up first would fail
// a request the operator's server would have served. Idle kept-alive connections end sooner
// (kKeepAliveWaitMs).
constexpr int kIoTimeoutMs = 60000;
constexpr int kKeepAliveWaitMs = 2000;
constexpr int kMaxRequestsPerConnection = 20;

thread_local const std::string* tRawHead = nullptr;
thread_local int tSocket = -1;
// Whether the ClientHello of the handshake on this thread offered a session to resume (a TLS
// 1.3 pre-shared key from a ticket, or a TLS 1.2 ticket); the handshake runs on one thread.
thread_local bool tTicketOffered = false;

// The connection pool: a thread is started when a connection arrives and every thread started
// is busy, up to the bound, and the threads end with the pool. A stand-in mostly serves a
// few connections at once, and each thread costs its start and end (under the sanitizers a
// stack's memory mapped, its shadow cleared and unmapped), in every test that starts one.
// A thread the system cannot make leaves the connection queued for a running thread, or, when
// there is none, served on the calling thread (the accept loop waits for it then).
class GrowingPool final : public httplib::TaskQueue {
  public:
    explicit GrowingPool(std::size_t bound) : bound_(bound) {}
    ~GrowingPool() override { shutdown(); }

    void enqueue(std::function<void()> task) override {
        std::unique_lock<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(task));
        if (jobs_.size() > idle_ && threads_.size() < bound_) {
            try {
                threads_.emplace_back([this] { work(); });
            } catch (const std::exception&) {  // no thread left, or no memory for its state
                if (threads_.empty()) {
                    std::function<void()> own = std::move(jobs_.back());
                    jobs_.pop_back();
                    lock.unlock();
                    own();
                    return;
                }
            }
        }
        lock.unlock();
        wake_.notify_one();
    }

    void shutdown() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (ended_) return;
            ended_ = true;
        }
        wake_.notify_all();
        for (std::thread& thread : threads_) thread.join();
    }

  private:
    void work() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            ++idle_;
            wake_.wait(lock, [this] { return !jobs_.empty() || ended_; });
            --idle_;
            if (jobs_.empty()) return;
            std::function<void()> task = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            task();
            lock.lock();
        }
    }

    const std::size_t bound_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    std::size_t idle_ = 0;  // threads waiting for a connection
    bool ended_ = false;
};

int noteTicketOffer(SSL* ssl, int*, void*) {
    const unsigned char* data = nullptr;
    size_t length = 0;
    if (SSL_client_hello_get0_ext(ssl, TLSEXT_TYPE_psk, &data, &length) == 1 ||
        (SSL_client_hello_get0_ext(ssl, TLSEXT_TYPE_session_ticket, &data, &length) == 1 &&
         length > 0)) {
        tTicketOffered = true;
    }
    return SSL_CLIENT_HELLO_SUCCESS;
}

bool waitFor(int fd, short events, int timeoutMs) {
    pollfd p{fd, events, 0};
    int r;
    do {
        r = ::poll(&p, 1, timeoutMs);
    } while (r < 0 && errno == EINTR);
    return r > 0;
}

// The same wait in short slices, given up at once when the endpoint halts: a client that
// opened a connection and sent nothing (a browser's connection made ahead of need) would
// otherwise hold the endpoint's stop for the whole wait.
bool waitFor(int fd, short events, int timeoutMs, const std::atomic<bool>& halted) {
    constexpr int kSliceMs = 50;
    for (int waited = 0; waited < timeoutMs && !halted; waited += kSliceMs) {
        if (waitFor(fd, events, std::min(kSliceMs, timeoutMs - waited))) return true;
    }
    return false;
}

void addressOf(int fd, bool peer, std::string& ip, int& port) {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    int r = peer ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &len)
                 : ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    if (r != 0) return;
    char text[INET6_ADDRSTRLEN] = {};
    if (addr.ss_family == AF_INET) {
        auto* a = reinterpret_cast<sockaddr_in*>(&addr);
        ::inet_ntop(AF_INET, &a->sin_addr, text, sizeof text);
        port = ntohs(a->sin_port);
    } else if (addr.ss_family == AF_INET6) {
        auto* a = reinterpret_cast<sockaddr_in6*>(&addr);
        ::inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof text);
        port = ntohs(a->sin6_port);
    }
    ip = text;
}

// A connection's byte stream (plain or TLS) with a read buffer; it keeps a copy of the bytes
// of the current request's head.
class ConnectionStream : public httplib::Stream {
  public:
    ConnectionStream(int fd, SSL* ssl, const std::atomic<bool>& halted)
        : fd_(fd), ssl_(ssl), halted_(halted) {}

    void startRequest() {
        head_.clear();
        recording_ = true;
    }
    const std::string& head() const { return head_; }
    bool hasBuffered() const { return pos_ < buffer_.size(); }

    bool is_readable() const override {
        if (hasBuffered()) return true;
        if (ssl_ != nullptr && SSL_pending(ssl_) > 0) return true;
        return waitFor(fd_, POLLIN, kIoTimeoutMs, halted_);
    }
    bool is_writable() const override { return waitFor(fd_, POLLOUT, kIoTimeoutMs, halted_); }

    ssize_t read(char* ptr, size_t size) override {
        if (!hasBuffered()) {
            if (!is_readable()) return -1;
            buffer_.resize(16384);
            ssize_t n = ssl_ != nullptr
                            ? SSL_read(ssl_, buffer_.data(), static_cast<int>(buffer_.size()))
                            : ::recv(fd_, buffer_.data(), buffer_.size(), 0);
            if (n <= 0) {
                buffer_.clear();
                pos_ = 0;
                return n < 0 ? -1 : 0;
            }
            buffer_.resize(static_cast<size_t>(n));
            pos_ = 0;
        }
        size_t n = std::min(size, buffer_.size() - pos_);
        std::memcpy(ptr, buffer_.data() + pos_, n);
        pos_ += n;
        if (recording_) {
            head_.append(ptr, n);
            if (head_.find("\r\n\r\n") != std::string::npos) recording_ = false;
        }
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, size_t size) override {
        size_t done = 0;
        while (done < size) {
            if (!is_writable()) return -1;
            ssize_t n = ssl_ != nullptr ? SSL_write(ssl_, ptr + done, static_cast<int>(size - done))
                                        : ::send(fd_, ptr + done, size - done, MSG_NOSIGNAL);
            if (n <= 0) return -1;
            done += static_cast<size_t>(n);
        }
        return static_cast<ssize_t>(size);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        addressOf(fd_, true, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        addressOf(fd_, false, ip, port);
    }
    socket_t socket() const override { return fd_; }

  private:
    int fd_;
    SSL* ssl_;
    const std::atomic<bool>& halted_;
    std::string buffer_;
    size_t pos_ = 0;
    std::string head_;
    bool recording_ = false;
};

}  // namespace

Endpoint::Endpoint(SSL_CTX* tls) : tls_(tls) {
    // Tests hold answers back (a delay, released when the test says) while other requests must
    // still be served: a session ended while six answers wait, the kept-alive connections of
    // earlier requests still closing on a busy machine. The library's pool (eight threads here)
    // would let such a request queue behind the held ones until its client gave up.
    new_task_queue = [] { return new GrowingPool(kPoolThreads); };
    // The library's own socket options share the port with any later server that asks for it
    // too (SO_REUSEPORT): a second stand-in started on the same ports would take half of the
    // connections and answer them with certificates the client does not trust. Only a port
    // left in TIME_WAIT may be taken again; a port another server listens on is refused.
    set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    if (tls_ != nullptr) SSL_CTX_set_client_hello_cb(tls_, noteTicketOffer, nullptr);
}

void Endpoint::halt() {
    halted_ = true;
    stop();
}

// Waits for the next request of a kept-alive connection in short slices, so that a halted
// endpoint lets go of its idle connections at once instead of after the whole wait.
bool Endpoint::nextRequestArrives(int fd) const {
    constexpr int kSliceMs = 50;
    for (int waited = 0; waited < kKeepAliveWaitMs && !halted_; waited += kSliceMs) {
        if (waitFor(fd, POLLIN, kSliceMs)) return true;
    }
    return false;
}

void Endpoint::closeCurrentConnection() {
    if (tSocket >= 0) ::shutdown(tSocket, SHUT_RDWR);
}

std::vector<std::pair<std::string, std::string>> Endpoint::currentRawHeaders() {
    std::vector<std::pair<std::string, std::string>> headers;
    if (tRawHead == nullptr) return headers;
    const std::string& head = *tRawHead;
    size_t start = head.find("\r\n");  // skip the request line
    while (start != std::string::npos) {
        start += 2;
        size_t end = head.find("\r\n", start);
        if (end == std::string::npos || end == start) break;
        std::string line = head.substr(start, end - start);
        size_t colon = line.find(':');
        if (colon != std::string::npos) {
            size_t value = line.find_first_not_of(" \t", colon + 1);
            headers.emplace_back(line.substr(0, colon),
                                 value == std::string::npos ? "" : line.substr(value));
        }
        start = end;
    }
    return headers;
}

bool Endpoint::process_and_close_socket(socket_t sock) {
    SSL* ssl = nullptr;
    bool ok = false;
    // Answers go out as they are written (head and body are separate writes): with Nagle's
    // delay the client's delayed acknowledgement would hold each answer about 40 ms.
    const int noDelay = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    if (tls_ != nullptr) {
        timeval tv{kIoTimeoutMs / 1000, 0};
        ::setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        ::setsockopt(sock, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
        ssl = SSL_new(tls_);
        tTicketOffered = false;
        if (ssl == nullptr || !waitFor(sock, POLLIN, kIoTimeoutMs, halted_) ||
            SSL_set_fd(ssl, sock) != 1 || SSL_accept(ssl) != 1) {
            SSL_free(ssl);
            ::close(sock);
            return false;
        }
        // Counted once the handshake is complete, before the request is read: a client has
        // the count of its connection by the time it has the answer.
        ++handshakes_;
        if (tTicketOffered) ++offered_;
        if (SSL_session_reused(ssl) == 1) ++resumed_;
    }
    {
        ConnectionStream stream(sock, ssl, halted_);
        for (int i = 0; i < kMaxRequestsPerConnection && is_running() && !halted_; ++i) {
            if (i > 0 && !stream.hasBuffered() && !(ssl != nullptr && SSL_pending(ssl) > 0) &&
                !nextRequestArrives(sock)) {
                break;
            }
            stream.startRequest();
            tRawHead = &stream.head();
            tSocket = sock;
            bool closed = false;
            ok = process_request(stream, i + 1 == kMaxRequestsPerConnection, closed,
                                 [](httplib::Request& req) {
                                     // Routes decide about compression, never the library.
                                     req.headers.erase("Accept-Encoding");
                                     // Multipart bodies reach the routes as sent (the
                                     // library would parse them into parts and drop the
                                     // bytes); the routes see the original header.
                                     if (req.is_multipart_form_data()) {
                                         req.headers.erase("Content-Type");
                                         req.headers.emplace("Content-Type",
                                                             "application/octet-stream");
                                     }
                                 });
            tRawHead = nullptr;
            tSocket = -1;
            if (!ok || closed) break;
        }
    }
    if (ssl != nullptr) {
        SSL_shutdown(ssl);
        SSL_free(ssl);
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
}

}  // namespace standin
