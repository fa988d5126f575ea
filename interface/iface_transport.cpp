// The post of one request text to the interface server: handle set-up, the transfer, and the
// answer's status; the two transfer callbacks; endpoint routing.
#include "interface/iface_transport.h"

#include <curl/curl.h>
#include <strings.h>

#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "interface/iface_transport_detail.h"
#include "platform/curl/CurlLibrary.h"

namespace {

using iface::detail::countFailure;
using iface::detail::isCancelled;

constexpr long kTimeoutSeconds = 30;

void ensureCurlGlobal() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct SlistDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using HeaderList = std::unique_ptr<curl_slist, SlistDeleter>;

int onProgress(void* userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return isCancelled(static_cast<const IfaceCancelToken*>(userData)) ? 1 : 0;
}

// libcurl's diagnostics with the secrets left out: header values of cookies and tickets are
// replaced, bodies are shown by their size only (requests carry passwords).
int onDebug(CURL*, curl_infotype type, char* data, std::size_t size, void*) {
    std::string_view text(data, size);
    switch (type) {
        case CURLINFO_TEXT: {
            // libcurl's own notes name cookies with their values ("Added cookie ...").
            std::string lower(text);
            for (char& ch : lower)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            if (lower.find("cookie") != std::string::npos) {
                std::fprintf(stderr, "* [note on cookies hidden]\n");
            } else {
                std::fprintf(stderr, "* %.*s", static_cast<int>(size), data);
            }
            break;
        }
        case CURLINFO_HEADER_IN:
        case CURLINFO_HEADER_OUT: {
            const char* mark = type == CURLINFO_HEADER_IN ? "<" : ">";
            std::size_t start = 0;
            while (start < text.size()) {
                std::size_t end = text.find('\n', start);
                if (end == std::string_view::npos) end = text.size();
                std::string_view line = text.substr(start, end - start);
                std::size_t colon = line.find(':');
                std::string name(line.substr(0, colon == std::string_view::npos ? 0 : colon));
                for (char& ch : name)
                    ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                if (name == "cookie" || name == "set-cookie" || name == "ticketid") {
                    std::fprintf(stderr, "%s %.*s: [hidden]\n", mark, static_cast<int>(colon),
                                 line.data());
                } else if (!line.empty() && line != "\r") {
                    std::fprintf(stderr, "%s %.*s\n", mark, static_cast<int>(line.size()),
                                 line.data());
                }
                start = end + 1;
            }
            break;
        }
        case CURLINFO_DATA_IN:
        case CURLINFO_DATA_OUT:
            std::fprintf(stderr, "%s [%zu bytes of body]\n", type == CURLINFO_DATA_IN ? "<" : ">",
                         size);
            break;
        default:
            break;
    }
    return 0;
}

// An easy handle kept between posts. libcurl keeps a handle's options after a transfer, so
// a handle taken again only gets the options that differ between posts; its internal
// transfer state is made once. It is attached to the share of one trust context and held
// only by the post that took it.
struct PooledHandle {
    std::shared_ptr<iface::detail::TlsContext> tls;  // the trust store and share it uses
    HeaderList headers;                              // the header list of `code`
    std::string code;
    // The cookie lines the handle's cookie engine was handed last. When `cookiesAsHanded`, the
    // engine holds what a new handle handed these lines would hold (the answers since set no
    // cookie), so that the lines need not be handed again.
    std::vector<std::string> cookieLines;
    bool cookiesAsHanded = false;
    bool used = false;                        // a transfer ran on it
    bool debug = false;                       // libcurl's diagnostics are on
    std::unique_ptr<CURL, CurlDeleter> curl;  // released first
};

// Handles of completed posts, waiting for the next post of the same trust context. A few
// are kept, as many as posts usually run at once.
class HandlePool {
  public:
    std::unique_ptr<PooledHandle> take(const std::shared_ptr<iface::detail::TlsContext>& tls) {
        std::unique_ptr<PooledHandle> found;
        std::vector<std::unique_ptr<PooledHandle>> stale;  // released outside the lock
        std::lock_guard lock(mutex_);
        while (!idle_.empty() && !found) {
            std::unique_ptr<PooledHandle> h = std::move(idle_.back());
            idle_.pop_back();
            (h->tls == tls ? found : stale.emplace_back()) = std::move(h);
        }
        return found;
    }
    void give(std::unique_ptr<PooledHandle> h) {
        std::lock_guard lock(mutex_);
        if (idle_.size() < kKept) idle_.push_back(std::move(h));
    }
    void clear() {
        std::vector<std::unique_ptr<PooledHandle>> released;
        std::lock_guard lock(mutex_);
        released.swap(idle_);
    }

  private:
    static constexpr std::size_t kKept = 4;
    std::mutex mutex_;
    std::vector<std::unique_ptr<PooledHandle>> idle_;
};

HandlePool& handlePool() {
    static auto* pool = new HandlePool;  // lives until the process ends; workers may outlive main
    return *pool;
}

// One post's working state. The handle goes back to the pool when the transfer completed,
// and is released otherwise; the body is freed unless it was handed over as the answer.
struct Post {
    bool https = true;  // the endpoint's scheme: its cookies stay on HTTPS
    iface::detail::PostConfig config;
    IfaceCancelToken* token = nullptr;
    iface::detail::SessionSnapshot session;
    TransferState state;
    std::unique_ptr<PooledHandle> handle;
    bool reusable = false;

    Post() = default;
    Post(const Post&) = delete;
    Post& operator=(const Post&) = delete;
    ~Post() {
        if (handle && reusable) handlePool().give(std::move(handle));
        handle.reset();
        std::free(state.body);
    }
};

// Sets options on a handle and keeps the first failure, so that a handle that could not be
// set up completely is never used.
class Options {
  public:
    explicit Options(CURL* handle) : handle_(handle) {}
    template <typename T>
    void set(CURLoption option, T value) {
        if (result_ == CURLE_OK) result_ = curl_easy_setopt(handle_, option, value);
    }
    CURLcode result() const { return result_; }

  private:
    CURL* handle_;
    CURLcode result_ = CURLE_OK;
};

// A new handle with the options every post sets alike.
std::unique_ptr<PooledHandle> newHandle(std::shared_ptr<iface::detail::TlsContext> tls,
                                        CURLcode& failed) {
    auto h = std::make_unique<PooledHandle>();
    h->tls = std::move(tls);
    h->curl.reset(curl_easy_init());
    if (!h->curl) {
        // Without a usable libcurl the post fails as libcurl reports a failed set-up, a network
        // failure; otherwise a handle that could not be made is an allocation failure.
        failed = curllib::unavailable() != nullptr ? CURLE_FAILED_INIT : CURLE_OUT_OF_MEMORY;
        return nullptr;
    }
    Options o(h->curl.get());
    o.set(CURLOPT_ACCEPT_ENCODING, "gzip");
    o.set(CURLOPT_POST, 1L);
    // The server's protocol is HTTP/1.1: "Connection: close" on every request, and the status
    // headers "RspCode" and "TicketID" come as the server wrote them. HTTP/2 is never offered,
    // not even over TLS.
    o.set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    // Every post has a connection of its own, closed when its transfer ends, also when the
    // handle is used again.
    o.set(CURLOPT_FORBID_REUSE, 1L);
    o.set(CURLOPT_WRITEFUNCTION, iface_on_body);
    o.set(CURLOPT_HEADERFUNCTION, iface_on_header);
    o.set(CURLOPT_XFERINFOFUNCTION, onProgress);
    o.set(CURLOPT_NOPROGRESS, 0L);
    o.set(CURLOPT_NOSIGNAL, 1L);
    o.set(CURLOPT_TIMEOUT, kTimeoutSeconds);
    // Verified TLS on every endpoint that uses it: chain and host name, against the shared
    // trust store (system store plus the configured CA) that replaces libcurl's own loading.
    o.set(CURLOPT_SSL_VERIFYPEER, 1L);
    o.set(CURLOPT_SSL_VERIFYHOST, 2L);
    o.set(CURLOPT_CAINFO, static_cast<const char*>(nullptr));
    o.set(CURLOPT_CAPATH, static_cast<const char*>(nullptr));
    o.set(CURLOPT_SSL_CTX_FUNCTION, iface::detail::useTrustStore);
    o.set(CURLOPT_SSL_CTX_DATA, static_cast<void*>(h->tls.get()));
    if (CURLSH* share = iface::detail::shareHandle(*h->tls)) o.set(CURLOPT_SHARE, share);
    // The cookie engine of this handle only, filled from the session store; no file.
    o.set(CURLOPT_COOKIEFILE, "");
    failed = o.result();
    return failed == CURLE_OK ? std::move(h) : nullptr;
}

// Takes a handle (a kept one, or a new one) and sets the options of this post: the header
// list, the body, the callbacks' data, the proxy, the limit, and the session's cookies for
// this scheme in the handle's cookie engine. CURLE_OK, or why the set-up failed.
CURLcode setUp(Post& p, const char* code, const char* request) {
    auto tls = iface::detail::tlsContext(p.config.caBundle);
    p.handle = handlePool().take(tls);
    if (!p.handle) {
        CURLcode failed = CURLE_OK;
        p.handle = newHandle(std::move(tls), failed);
        if (!p.handle) return failed;
    }
    PooledHandle& h = *p.handle;
    p.state.cancel = p.token;
    p.state.limit = p.config.maxAnswer;

    Options o(h.curl.get());
    if (!h.headers || h.code != code) {
        HeaderList headers;
        const std::string codeHeader = std::string("Code: ") + code;
        for (const char* line : {codeHeader.c_str(), "Content-Type: text/xml;charset=utf-8",
                                 "User-agent: BlueHollow.Inc", "Connection: close"}) {
            curl_slist* grown = curl_slist_append(headers.get(), line);
            if (grown == nullptr) return CURLE_OUT_OF_MEMORY;
            (void)headers.release();
            headers.reset(grown);
        }
        o.set(CURLOPT_HTTPHEADER, headers.get());
        h.headers = std::move(headers);
        h.code = code;
    }
    o.set(CURLOPT_URL, p.config.url.c_str());
    if (h.debug != p.config.debug) {
        o.set(CURLOPT_DEBUGFUNCTION, p.config.debug ? onDebug : nullptr);
        o.set(CURLOPT_VERBOSE, p.config.debug ? 1L : 0L);
        h.debug = p.config.debug;
    }
    o.set(CURLOPT_WRITEDATA, static_cast<void*>(&p.state));
    o.set(CURLOPT_HEADERDATA, static_cast<void*>(&p.state));
    o.set(CURLOPT_XFERINFODATA, static_cast<void*>(p.token));
    // An answer announced larger than the limit is refused before its body; the body callback
    // holds the limit for the decoded bytes.
    o.set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(p.config.maxAnswer));
    o.set(CURLOPT_POSTFIELDS, request);
    o.set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(std::strlen(request)));
    // An empty text means no proxy at all, also none from the environment.
    o.set(CURLOPT_PROXY, p.config.proxy.c_str());
    p.session = iface::detail::sessionBegin(p.https);
    if (!h.cookiesAsHanded || h.cookieLines != p.session.cookieLines) {
        if (h.used) o.set(CURLOPT_COOKIELIST, "ALL");
        for (const std::string& line : p.session.cookieLines) {
            o.set(CURLOPT_COOKIELIST, line.c_str());
        }
        h.cookieLines = p.session.cookieLines;
    }
    h.cookiesAsHanded = false;  // until the answer is known to set no cookie
    h.used = true;
    return o.result();
}

// The status of a completed, failed or cancelled transfer; hands the body over as the answer
// and takes the answer's cookies and ticket into the session.
int answerStatus(Post& p, CURLcode result, char** answer, std::size_t* length) {
    if (isCancelled(p.token)) return kStatusCancelled;
    if (p.state.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        countFailure();
        return kStatusAnswerTooLarge;
    }
    if (p.state.outOfMemory) result = CURLE_OUT_OF_MEMORY;
    if (result != CURLE_OK) {
        countFailure();
        return static_cast<int>(result);
    }
    if (p.state.rspCode == 3) {
        countFailure();
        iface::detail::sessionEndIfCurrent(p.session);
        return kStatusSessionTimedOut;
    }

    if (p.session.settled && !p.state.setsCookies) {
        // The handle can hold only what it was handed; reading its cookies back would give the
        // same lines.
        iface::detail::sessionCommitAsSent(p.session, p.state.ticketId);
    } else {
        curl_slist* cookies = nullptr;
        curl_easy_getinfo(p.handle->curl.get(), CURLINFO_COOKIELIST, &cookies);
        iface::detail::sessionCommit(p.session, cookies, p.https, p.state.ticketId);
        curl_slist_free_all(cookies);
    }

    // The body becomes the answer text as it is; a body holding a NUL byte ends there.
    auto handOver = [&p, answer, length] {
        *answer = p.state.body;
        *length = std::strlen(p.state.body);
        p.state.body = nullptr;
    };
    if (p.state.rspCode == 0) {
        if (p.state.body == nullptr) {
            p.state.body = static_cast<char*>(std::calloc(1, 1));
            if (p.state.body == nullptr) {
                countFailure();
                return CURLE_OUT_OF_MEMORY;
            }
        }
        handOver();
        long httpStatus = 0;
        curl_easy_getinfo(p.handle->curl.get(), CURLINFO_RESPONSE_CODE, &httpStatus);
        return static_cast<int>(httpStatus);
    }
    countFailure();
    if (p.state.rspCode == 1) {
        if (p.state.body != nullptr) {
            handOver();
        } else {
            *length = 0;
        }
        return kStatusBusinessError;
    }
    return kStatusUnknownRspCode;
}

int post(bool service, const char* code, const char* request, char** answer, std::size_t* length) {
    Post p;
    p.config = iface::detail::postConfig(service);
    p.https = p.config.url.size() >= 6 && strncasecmp(p.config.url.c_str(), "https:", 6) == 0;
    if (p.config.sessionFolder.empty()) return kStatusArgumentMissing;
    if (code == nullptr || request == nullptr || answer == nullptr || length == nullptr) {
        return kStatusArgumentMissing;
    }
    if (service) iface::detail::sessionServiceScheme(p.https);
    p.token = iface::detail::currentCancelToken();
    ensureCurlGlobal();
    if (CURLcode failed = setUp(p, code, request); failed != CURLE_OK) {
        countFailure();
        return static_cast<int>(failed);
    }
    if (isCancelled(p.token)) return kStatusCancelled;
    const CURLcode result = curl_easy_perform(p.handle->curl.get());
    // A handle whose transfer failed is not used again, whatever state the failure left.
    p.reusable = result == CURLE_OK;
    p.handle->cookiesAsHanded = !p.state.setsCookies;
    return answerStatus(p, result, answer, length);
}

// The header's name, exactly and ignoring case.
bool isHeader(std::string_view line, std::string_view name) {
    if (line.size() <= name.size() || line[name.size()] != ':') return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(line[i])) !=
            std::tolower(static_cast<unsigned char>(name[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

namespace iface::detail {

void releaseIdleHandles() {
    handlePool().clear();
}

std::optional<int> wholeNumber(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    // One sign, either way ("+3" is 3); from_chars itself reads only a minus.
    if (text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    }
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, 10);
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

}  // namespace iface::detail

namespace {}  // namespace

extern "C" {

int iface_is_behaviour_code(const char* code) {
    if (code == nullptr) return -1;
    for (const char* c : {"52", "57", "37", "69", "87", "94", "102"}) {
        if (std::strcmp(code, c) == 0) return 0;
    }
    return -1;
}

int iface_post(RequestHeader header, const char* request, int interfaceId, const char* code,
               char** answer, std::size_t* length) {
    if (request == nullptr || code == nullptr || answer == nullptr) {
        return kStatusArgumentMissing;
    }
    return iface_route_post(header, request, interfaceId, code, answer, length);
}

int iface_route_post(RequestHeader, const char* request, int, const char* code, char** answer,
                     std::size_t* length) {
    if (iface_is_behaviour_code(code) == 0) {
        return iface_post_behaviour(code, request, answer, length);
    }
    return iface_post_service(code, request, answer, length);
}

int iface_post_behaviour(const char* code, const char* request, char** answer,
                         std::size_t* length) {
    return post(false, code, request, answer, length);
}

int iface_post_service(const char* code, const char* request, char** answer, std::size_t* length) {
    return post(true, code, request, answer, length);
}

std::size_t iface_on_body(char* block, std::size_t size, std::size_t count, void* userData) {
    auto* state = static_cast<TransferState*>(userData);
    if (state == nullptr || (count != 0 && size > SIZE_MAX / count)) return 0;
    const std::size_t n = size * count;
    if (n == 0) return 0;
    if (n > state->limit || state->length > state->limit - n) {
        // Past the answer size limit: stop the transfer, keep nothing.
        state->tooLarge = true;
        return 0;
    }
    const std::size_t needed = state->length + n + 1;
    if (needed > state->capacity) {
        std::size_t wanted = state->capacity == 0 ? 4096 : state->capacity;
        while (wanted < needed) wanted = wanted > SIZE_MAX / 2 ? needed : wanted * 2;
        char* grown = static_cast<char*>(std::realloc(state->body, wanted));
        if (grown == nullptr) {
            // A truncated answer must not pass for a whole one: stop the transfer.
            state->outOfMemory = true;
            return 0;
        }
        state->body = grown;
        state->capacity = wanted;
    }
    std::memcpy(state->body + state->length, block, n);
    state->length += n;
    state->body[state->length] = '\0';
    return n;
}

std::size_t iface_on_header(char* line, std::size_t size, std::size_t count, void* userData) {
    auto* state = static_cast<TransferState*>(userData);
    const std::size_t n = size * count;
    if (state == nullptr || line == nullptr) return n;
    const std::string_view text(line, n);
    // libcurl's cookie engine reads every "Set-Cookie" it is given, whatever block it is in.
    if (isHeader(text, "Set-Cookie")) state->setsCookies = true;
    if (text.starts_with("HTTP/")) {
        // A new answer begins (after a 1xx answer or a proxy's answer): only the final
        // answer's status headers count.
        state->rspCode = 0;
        state->ticketId = 0;
        state->headersEnded = false;
    } else if (text == "\r\n" || text == "\n") {
        // The blank line ends the headers; what follows the body of a chunked answer are
        // trailers, which are not headers of the answer.
        state->headersEnded = true;
    } else if (state->headersEnded) {
        return n;
    } else if (isHeader(text, "RspCode")) {
        // A value that is not a whole number in range counts as no header at all.
        state->rspCode = iface::detail::wholeNumber(text.substr(8)).value_or(0);
    } else if (isHeader(text, "TicketID")) {
        state->ticketId = iface::detail::wholeNumber(text.substr(9)).value_or(0);
    }
    return n;
}

}  // extern "C"
