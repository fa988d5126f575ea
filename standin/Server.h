// The stand-in of the operator's servers on loopback: the interface server's XML protocol over
// HTTPS (service path) and plain HTTP (behaviour path), with demo answers from data files, a
// session per cookie, test controls (overrides of the answer per business code) and a log of
// every request received; beside it, on the same ports, the dispatch server's pages, pictures
// and uploads (`dispatch()`) and the points-mall server (`mall()`). Tests start it in-process
// on free ports; the `standin` program runs it beside the client. At first start it makes a
// test CA and a server certificate for "localhost" in its data folder; clients trust
// `caCertPath()`.
// Thread rule: construct, `start`, `stop` and `addRoute` from one thread (routes before
// `start`); `setOverride`, `clearOverrides`, `received`, `clearReceived` and the port getters
// from any thread. Requests are served by a pool of threads, so a delayed answer does not hold
// up the others.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace standin {

// One request as it came in: headers in the order the client sent them.
struct HttpRequest {
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;  // as sent, multipart bodies included
    std::string target;  // path and query as they stood in the request line

    // The first header of that name (case-insensitive), or "".
    std::string header(const std::string& name) const;
};

// One answer of a route.
struct HttpAnswer {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string contentType = "text/xml;charset=utf-8";
    std::chrono::milliseconds delay{0};  // waited before the answer goes out
    bool gzip = false;                   // body sent gzip-compressed with Content-Encoding
    bool closeConnection = false;        // hang up without answering (a test control)
};

// How a test changes the interface server's answer for one business code (or "*": all).
struct Override {
    std::optional<int> rspCode;            // RspCode header; none by default
    std::optional<int> httpStatus;         // HTTP status instead of 200
    std::chrono::milliseconds delay{0};    // wait before answering
    std::optional<std::string> body;       // body instead of the demo answer (may be malformed)
    bool gzip = false;                     // send the body gzip-compressed
    std::optional<int> ticketId;           // TicketID header value instead of the session's
    std::optional<std::string> setCookie;  // Set-Cookie header value instead of the session's
    std::string messageCode = "6014";      // MESSAGE_CODE of the body made for RspCode 1
};

enum class Scheme { Https, Http, Both };
enum class Method { Post, Get };

class InterfaceService;
class DispatchService;
class MallService;
class Endpoint;

class Server {
  public:
    struct Options {
        std::string dataDir = "./standin-data";  // certificates and the ready file
        std::string host = "127.0.0.1";
        int httpsPort = 9043;  // 0: a free port
        int httpPort = 8080;   // 0: a free port
        std::string demoDir;   // demo data; "" = the data of the source tree
        int loginIdleSeconds = 600;  // a signed-in session unused this long expires (RspCode 3)
        std::string smsCode;  // the code of every SMS password sent ("" = six random digits)
    };
    using Route = std::function<HttpAnswer(const HttpRequest&)>;

    explicit Server(Options options);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Adds a route (before `start`). `path` may be a regular expression ("/pages/(.+)").
    void addRoute(Scheme scheme, const std::string& path, Route route,
                  Method method = Method::Post);
    // Makes or loads the certificates, binds both ports and starts serving. False on failure.
    bool start();
    void stop();
    int httpsPort() const;
    int httpPort() const;
    std::string caCertPath() const;
    std::string lastError() const;

    void setOverride(const std::string& code, Override override);
    void clearOverrides();
    // Forgets what the demo answers remember of earlier requests (a lottery drawn, a prize
    // claimed): the next requests are answered as by a fresh server.
    void forgetRequests();
    // Sends every answer that is waiting out its delay now, or will be, to a request received
    // before this call (a test's "the late answers come").
    void releaseDelayed();
    // How long a signed-in session may stay unused before its login expires.
    void setLoginIdleTimeout(std::chrono::milliseconds idle);
    // The requests received since the last `clearReceived` (the latest 1000), oldest first.
    std::vector<HttpRequest> received() const;
    // The application protocols (ALPN) that each TLS client offered since the last
    // `clearReceived`, one entry per connection, comma-separated in the client's order ("" when
    // it offered none). The stand-in itself speaks HTTP/1.1 only, like the operator's server.
    std::vector<std::string> offeredProtocols() const;
    // TLS handshakes on the HTTPS port since the last `clearReceived`: all, those whose client
    // offered a session ticket, and those that resumed a session the client kept from an
    // earlier connection.
    struct Handshakes {
        int all = 0;
        int offered = 0;
        int resumed = 0;
    };
    Handshakes tlsHandshakes() const;
    void clearReceived();

    // The dispatch server's pages, pictures and uploads (served on the same ports).
    DispatchService& dispatch();
    // The mall server's requests, pictures and share pages (served on the same ports).
    MallService& mall();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace standin
