/*
 * Runs the HTTPS and plain HTTP listeners and puts the interface, dispatch and mall services
 * behind them. The constructor builds the services and collects their routes; `start` loads the
 * certificates, binds two endpoints, registers the routes on them and runs a listening thread for
 * each. A request passes through `State::serve`, which logs it, runs its route without the lock,
 * waits out a delay and writes the answer. The state's mutex guards the logs, the release count
 * and the stop flag, which serving threads share with the test controls. `stop` wakes waiting
 * answers, joins the threads and drops the endpoints.
 */
#include "standin/Server.h"

#include "standin/Gzip.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

#include "standin/CatalogueResponders.h"
#include "standin/ContentAddresses.h"
#include "standin/AccountQueryResponders.h"
#include "standin/ActivityResponders.h"
#include "standin/ShareResponders.h"
#include "standin/DirectFamily.h"
#include "standin/FeedbackResponders.h"
#include "standin/HomeResponders.h"
#include "standin/DispatchService.h"
#include "standin/Endpoint.h"
#include "standin/InterfaceService.h"
#include "standin/MallResponders.h"
#include "standin/MallService.h"
#include "standin/RealnameRegistry.h"
#include "standin/SearchResponders.h"
#include "standin/NumberToolResponders.h"
#include "standin/TestCertificates.h"

#ifndef STANDIN_DEMO_DIR
// A relative path, so this fallback finds the data only when the process runs from the folder that
// holds "standin".
#define STANDIN_DEMO_DIR "standin/data"
#endif

namespace standin {
namespace {

// Compares header names without regard to case. The size check comes first because `std::equal`
// would otherwise read past a shorter `b`.
bool sameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // `std::tolower` is undefined for negative values, which a plain char above 127 can
               // be; hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Caps both the request log and the ALPN log; at the cap the oldest entry goes before a new one is
// added.
constexpr std::size_t kReceivedLimit = 1000;

struct SslCtxFree {
    void operator()(SSL_CTX* c) const { SSL_CTX_free(c); }
};

}  // namespace

std::string gzipped(const std::string& body) {
    z_stream z{};
    // Window bits 15 give the largest window (32 KB); adding 16 makes zlib write a gzip header and
    // trailer instead of the zlib ones.
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        return body;
    }
    // The whole body is compressed by a single `deflate` call with Z_FINISH, so the output buffer
    // must hold the worst case from the start; it is cut to the real length afterwards.
    std::string out(deflateBound(&z, body.size()) + 32, '\0');
    // zlib's input pointer may be declared non-const, but `deflate` does not write through it, so
    // the const body stays untouched.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
    z.avail_in = static_cast<uInt>(body.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::string HttpRequest::header(const std::string& name) const {
    // Walks the headers in arrival order, so the first of several equal names wins. An absent
    // header and an empty one both give "".
    for (const auto& [key, value] : headers) {
        if (sameName(key, name)) return value;
    }
    return {};
}

struct Server::State {
    Options options;
    // Members are destroyed in reverse order, so the mall service, which is constructed with a
    // reference to this one, goes first.
    std::unique_ptr<InterfaceService> interface;
    std::unique_ptr<DispatchService> dispatch;
    std::unique_ptr<MallService> mall;
    // Declared before the endpoints so that it is freed after them: the HTTPS endpoint is built on
    // this raw context.
    std::unique_ptr<SSL_CTX, SslCtxFree> tls;
    std::unique_ptr<Endpoint> https;
    std::unique_ptr<Endpoint> http;
    std::thread httpsThread;
    std::thread httpThread;
    // Kept after `start`, so a start after a stop registers the same routes on the new endpoints.
    std::vector<std::tuple<Scheme, std::string, Route, Method>> routes;
    int httpsPort = 0;
    int httpPort = 0;
    std::string caPath;
    std::string error;

    // Guards the five members below it, apart from the condition variable, which waits with it.
    mutable std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    unsigned releases = 0;  // counts `releaseDelayed` calls
    std::vector<HttpRequest> received;
    std::vector<std::string> offeredProtocols;

    void serve(const httplib::Request& req, httplib::Response& res, const Route& route) {
        // httplib keeps its parsed headers in a sorted map, which loses the order the client sent
        // them in; the raw list from the endpoint keeps it.
        HttpRequest request{req.method, req.path, Endpoint::currentRawHeaders(), req.body,
                            req.target};
        // A release frees every delayed answer to a request received before it, so a test that
        // saw the request in the log and released it never misses it.
        unsigned release = 0;
        {
            std::lock_guard lock(mutex);
            // A long-running stand-in keeps the latest requests only.
            if (received.size() >= kReceivedLimit) received.erase(received.begin());
            // Logged before the route runs, so requests that are delayed or hung up on appear in
            // the log too.
            received.push_back(request);
            // Read under the same lock as the log entry. If the count is 4 here and a release
            // makes it 5 while the route still runs, the wait below ends at once; a request logged
            // after that release reads 5 and waits its full delay.
            release = releases;
        }
        // Runs without the lock, so a slow route does not hold up other requests or the test
        // controls.
        HttpAnswer answer = route(request);
        if (answer.delay.count() > 0) {
            std::unique_lock lock(mutex);
            // Gives up the lock while waiting. It ends when the delay has passed, when a later
            // release changes the count, or when the server stops.
            wake.wait_for(lock, answer.delay,
                          [this, release] { return stopping || releases != release; });
        }
        // Checked after the delay, so a test can combine the two: the client waits first and then
        // loses the connection.
        if (answer.closeConnection) {
            Endpoint::closeCurrentConnection();
            return;
        }
        res.status = answer.status;
        for (const auto& [name, value] : answer.headers) res.set_header(name, value);
        if (answer.gzip) {
            res.set_header("Content-Encoding", "gzip");
            res.set_content(gzipped(answer.body), answer.contentType.c_str());
        } else {
            res.set_content(answer.body, answer.contentType.c_str());
        }
    }

    // ALPN: logs the client's list and picks "http/1.1" when offered; otherwise no protocol is
    // agreed, and the connection goes on as HTTP/1.1 all the same.
    static int selectHttp11(SSL*, const unsigned char** out, unsigned char* outLength,
                            const unsigned char* in, unsigned int inLength, void* self) {
        auto* state = static_cast<State*>(self);
        std::string offered;
        bool http11 = false;
        // The list is a run of entries, each a length byte followed by that many characters. For 2
        // "h2" 8 "http/1.1" (12 bytes), `at` goes 0, 3, 12 and the log gets "h2,http/1.1". The
        // loop goes on after a match so that the whole offer is logged.
        for (unsigned int at = 0; at < inLength;) {
            const unsigned int length = in[at];
            // An entry that claims more bytes than are left ends the loop; the names read before
            // it still count.
            if (at + 1 + length > inLength) break;
            const std::string name(reinterpret_cast<const char*>(in + at + 1), length);
            if (!offered.empty()) offered += ',';
            offered += name;
            if (name == "http/1.1") {
                *out = in + at + 1;
                *outLength = static_cast<unsigned char>(length);
                http11 = true;
            }
            at += 1 + length;
        }
        {
            // Handshakes run on server threads, so this log shares the mutex with the request log.
            std::lock_guard lock(state->mutex);
            if (state->offeredProtocols.size() >= kReceivedLimit) {
                state->offeredProtocols.erase(state->offeredProtocols.begin());
            }
            state->offeredProtocols.push_back(offered);
        }
        // NOACK lets the handshake go on without an agreed protocol, where a fatal alert would end
        // it.
        return http11 ? SSL_TLSEXT_ERR_OK : SSL_TLSEXT_ERR_NOACK;
    }

    void addToEndpoint(Endpoint& endpoint, const std::string& path, const Route& route,
                       Method method) {
        // The handler holds its own copy of the route but a plain pointer to the state, so the
        // endpoints must be gone before the state is; `stop`, called from the destructor, sees to
        // that.
        auto handler = [this, route](const httplib::Request& req, httplib::Response& res) {
            serve(req, res, route);
        };
        if (method == Method::Get) {
            endpoint.Get(path, handler);
        } else {
            endpoint.Post(path, handler);
        }
    }
};

Server::Server(Options options) : state_(std::make_unique<State>()) {
    state_->options = std::move(options);
    if (state_->options.demoDir.empty()) state_->options.demoDir = STANDIN_DEMO_DIR;
    state_->interface = std::make_unique<InterfaceService>(state_->options.demoDir);
    // Routes and responders use this plain pointer; the state owns the service for as long as the
    // server lives.
    InterfaceService* interface = state_->interface.get();
    interface->setLoginIdleTimeout(std::chrono::seconds(state_->options.loginIdleSeconds));
    addDirectFamilyResponders(*interface, state_->options.dataDir, state_->options.smsCode);
    // The port is handed over as a function because it is unknown until `start` binds it. The
    // lambdas hold `this`, which stays valid since a server can be neither copied nor moved.
    addHomeResponders(*interface, [this] { return httpPort(); });
    addFeedbackResponders(*interface, [this] { return httpPort(); });
    addAccountQueryResponders(*interface);
    addCatalogueResponders(*interface);
    addNumberToolResponders(*interface);
    addActivityResponders(*interface);
    addShareResponders(*interface, [this] { return httpPort(); });
    addSearchResponders(*interface);
    // Placed after the share responders because it has to wrap their answers to give the pictures
    // their addresses.
    addContentAddresses(*interface, [this] { return httpPort(); });
    Route interfaceRoute = [interface](const HttpRequest& r) { return interface->handle(r); };
    addRoute(Scheme::Https, "/tcpbus/mobile", interfaceRoute);
    addRoute(Scheme::Http, "/Behavior/work", interfaceRoute);
    // The behaviour paths of the test and address-based environments.
    addRoute(Scheme::Http, "/tcpbus/IceBusiness", interfaceRoute);
    addRoute(Scheme::Http, "/tcpbus/mobile", interfaceRoute);
    state_->dispatch = std::make_unique<DispatchService>(state_->options.demoDir);
    state_->dispatch->setPorts([this] { return httpPort(); }, [this] { return httpsPort(); });
    state_->dispatch->addRoutes(*this);
    // Needs both the interface and the dispatch service, so it follows the construction of the
    // two.
    addRealnameResponders(*interface, *state_->dispatch, state_->options.dataDir);
    state_->mall = std::make_unique<MallService>(state_->options.demoDir, *interface);
    state_->mall->setHttpPort([this] { return httpPort(); });
    addMallResponders(*state_->mall, state_->options.demoDir, state_->options.dataDir);
    state_->mall->addRoutes(*this);
}

Server::~Server() {
    stop();
}

void Server::addRoute(Scheme scheme, const std::string& path, Route route, Method method) {
    // Just records the route; endpoints exist from `start` on, so a route added later has no
    // effect until the next start.
    state_->routes.emplace_back(scheme, path, std::move(route), method);
}

bool Server::start() {
    State& s = *state_;
    // A client that hangs up must not end the process while an answer is written.
    std::signal(SIGPIPE, SIG_IGN);
    ::mkdir(s.options.dataDir.c_str(), 0700);
    TestCertificates certificates(s.options.dataDir);
    if (!certificates.ensure(&s.error)) return false;
    s.caPath = certificates.caPath();

    s.tls.reset(SSL_CTX_new(TLS_server_method()));
    // These OpenSSL calls return 1 on success. The chain is tested in order, so the first failure
    // skips the rest and ends in the same error text.
    if (!s.tls || SSL_CTX_set_min_proto_version(s.tls.get(), TLS1_2_VERSION) != 1 ||
        SSL_CTX_use_certificate_chain_file(s.tls.get(), certificates.certPath().c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(s.tls.get(), certificates.keyPath().c_str(),
                                    SSL_FILETYPE_PEM) != 1) {
        s.error = "cannot load the server certificate";
        return false;
    }
    // Clients that offer application protocols are answered with HTTP/1.1; what they offered
    // is logged so that tests see which protocol a client would have liked.
    SSL_CTX_set_alpn_select_cb(s.tls.get(), State::selectHttp11, &s);
    s.https = std::make_unique<Endpoint>(s.tls.get());
    s.http = std::make_unique<Endpoint>(nullptr);
    for (const auto& [scheme, path, route, method] : s.routes) {
        // Each test excludes the opposite scheme, so a route with `Scheme::Both` passes both and
        // is registered on the two endpoints.
        if (scheme != Scheme::Http) s.addToEndpoint(*s.https, path, route, method);
        if (scheme != Scheme::Https) s.addToEndpoint(*s.http, path, route, method);
    }
    // Gives the bound port or -1. Port 0 lets the system choose and returns its choice; a fixed
    // port such as 9043 comes back as 9043 when the bind succeeds.
    auto bind = [&s](Endpoint& endpoint, int port) {
        if (port == 0) return endpoint.bind_to_any_port(s.options.host);
        return endpoint.bind_to_port(s.options.host, port) ? port : -1;
    };
    s.httpsPort = bind(*s.https, s.options.httpsPort);
    // The HTTP port is not tried when HTTPS failed, and -1 then marks it as failed too.
    s.httpPort = s.httpsPort > 0 ? bind(*s.http, s.options.httpPort) : -1;
    if (s.httpsPort <= 0 || s.httpPort <= 0) {
        s.error = "cannot bind the ports on " + s.options.host;
        s.https.reset();
        s.http.reset();
        return false;
    }
    {
        std::lock_guard lock(s.mutex);
        // An earlier `stop` leaves the flag set, and with it set every delayed answer would go out
        // at once.
        s.stopping = false;
    }
    s.httpsThread = std::thread([&s] { s.https->listen_after_bind(); });
    s.httpThread = std::thread([&s] { s.http->listen_after_bind(); });
    // A stop before the accept loops run would go unnoticed by them: wait until they run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!s.https->is_running() || !s.http->is_running()) {
        if (std::chrono::steady_clock::now() > deadline) {
            s.error = "the servers did not start";
            stop();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void Server::stop() {
    State& s = *state_;
    {
        std::lock_guard lock(s.mutex);
        // Set under the mutex so that a waiting answer cannot test the flag just before the change
        // and then miss the wake-up.
        s.stopping = true;
    }
    s.wake.notify_all();
    // The order matters: the listening threads use the endpoints until they return, so the
    // endpoints are halted, then the threads joined, then the endpoints destroyed. The null and
    // joinable checks allow a second call, as when the destructor follows an explicit stop.
    if (s.https) s.https->halt();
    if (s.http) s.http->halt();
    if (s.httpsThread.joinable()) s.httpsThread.join();
    if (s.httpThread.joinable()) s.httpThread.join();
    s.https.reset();
    s.http.reset();
}

// Like `httpPort`, 0 before the first start and -1 after a failed bind; a stop leaves the last
// value.
int Server::httpsPort() const {
    return state_->httpsPort;
}
int Server::httpPort() const {
    return state_->httpPort;
}
std::string Server::caCertPath() const {
    return state_->caPath;
}
std::string Server::lastError() const {
    return state_->error;
}

void Server::setLoginIdleTimeout(std::chrono::milliseconds idle) {
    state_->interface->setLoginIdleTimeout(idle);
}

void Server::setOverride(const std::string& code, Override override) {
    state_->interface->setOverride(code, std::move(override));
}

void Server::clearOverrides() {
    state_->interface->clearOverrides();
}

void Server::forgetRequests() {
    state_->interface->forgetRequests();
}

void Server::releaseDelayed() {
    std::lock_guard lock(state_->mutex);
    // A count rather than a flag, so a release reaches the requests logged before it and leaves
    // later ones to their own delays.
    ++state_->releases;
    state_->wake.notify_all();
}

std::vector<HttpRequest> Server::received() const {
    std::lock_guard lock(state_->mutex);
    // Returns a copy made under the lock, so the caller can go through it while new requests
    // arrive.
    return state_->received;
}

std::vector<std::string> Server::offeredProtocols() const {
    std::lock_guard lock(state_->mutex);
    return state_->offeredProtocols;
}

Server::Handshakes Server::tlsHandshakes() const {
    // The counters belong to the endpoint, so before a start and after a stop there are none and
    // zeros are returned.
    if (!state_->https) return {};
    return {state_->https->handshakes(), state_->https->ticketOffers(),
            state_->https->resumedHandshakes()};
}

DispatchService& Server::dispatch() {
    return *state_->dispatch;
}

MallService& Server::mall() {
    return *state_->mall;
}

void Server::clearReceived() {
    std::lock_guard lock(state_->mutex);
    state_->received.clear();
    state_->offeredProtocols.clear();
    if (state_->https) state_->https->clearHandshakes();
}

}  // namespace standin
