#include "interface/iface_transport.h"

#include "interface/iface_cache.h"
#include "interface/iface_version.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <string_view>

struct IfaceCancelToken {
    std::atomic<bool> cancelled{false};
};

namespace {

constexpr const char* kDefaultServiceUrl = "https://localhost:9043/tcpbus/mobile";
constexpr const char* kDefaultBehaviourUrl = "http://localhost:8080/Behavior/work";
constexpr std::size_t kMaxFolderLength = 499;
constexpr std::size_t kMaxProxyLength = 255;
constexpr long kTimeoutSeconds = 30;
constexpr const char* kCookieFile = "/cookie.txt";
constexpr const char* kTicketFile = "/ticketid.txt";

// The library's process-wide settings. Folder texts are kept for the whole process so that
// the pointers `iface_cache_root` and `iface_session_folder` hand out never dangle.
struct Settings {
    std::mutex mutex;
    int environment = 0;
    const char* cacheRoot = "";
    const char* sessionFolder = "";
    std::list<std::string> folderTexts;
    std::string proxy;
    std::string serviceUrl = kDefaultServiceUrl;
    std::string behaviourUrl = kDefaultBehaviourUrl;
    std::string caBundle;
    bool debug = false;
};

Settings& settings() {
    static Settings* s = new Settings;  // lives until the process ends; workers may outlive main
    return *s;
}

// Serialises the writes of the session files: the cookie jar at the end of a post, the ticket
// file, and their deletion.
std::mutex& sessionFilesMutex() {
    static std::mutex* m = new std::mutex;
    return *m;
}

std::atomic<int> gFailures{0};
thread_local IfaceCancelToken* tCurrentToken = nullptr;

std::string sessionFolderCopy() {
    std::lock_guard lock(settings().mutex);
    return settings().sessionFolder;
}

bool isCancelled(const IfaceCancelToken* token) {
    return token != nullptr && token->cancelled.load(std::memory_order_acquire);
}

void ensureCurlGlobal() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;

struct SlistDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using HeaderList = std::unique_ptr<curl_slist, SlistDeleter>;

struct CurlUrlDeleter {
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

// `base` with its scheme, port (null: the scheme's default) and path replaced; `base` itself
// when it is not a URL libcurl can read.
std::string rewriteUrl(const std::string& base, const char* scheme, const char* port,
                       const char* path) {
    std::unique_ptr<CURLU, CurlUrlDeleter> url(curl_url());
    if (!url || curl_url_set(url.get(), CURLUPART_URL, base.c_str(), 0) != CURLUE_OK) {
        return base;
    }
    if (curl_url_set(url.get(), CURLUPART_SCHEME, scheme, 0) != CURLUE_OK ||
        curl_url_set(url.get(), CURLUPART_PORT, port, 0) != CURLUE_OK ||
        curl_url_set(url.get(), CURLUPART_PATH, path, 0) != CURLUE_OK) {
        return base;
    }
    char* text = nullptr;
    if (curl_url_get(url.get(), CURLUPART_URL, &text, 0) != CURLUE_OK || text == nullptr) {
        return base;
    }
    std::string result(text);
    curl_free(text);
    return result;
}

// What one post needs of the settings, copied under the lock at the post's start.
struct PostConfig {
    std::string url;
    std::string sessionFolder;
    std::string proxy;
    std::string caBundle;
    bool debug = false;
};

PostConfig snapshot(bool service) {
    Settings& s = settings();
    std::lock_guard lock(s.mutex);
    PostConfig c;
    c.sessionFolder = s.sessionFolder;
    c.proxy = s.proxy;
    c.caBundle = s.caBundle;
    c.debug = s.debug;
    if (s.environment == -1) {
        c.url = service ? rewriteUrl(s.serviceUrl, "https", "9043", "/tcpbus/mobile")
                        : rewriteUrl(s.behaviourUrl, "http", nullptr, "/tcpbus/IceBusiness");
    } else if (s.environment == 1) {
        c.url = service ? rewriteUrl(s.serviceUrl, "https", nullptr, "/tcpbus/mobile")
                        : rewriteUrl(s.serviceUrl, "http", "9080", "/tcpbus/mobile");
    } else {
        c.url = service ? s.serviceUrl : s.behaviourUrl;
    }
    return c;
}

struct StoreFree {
    void operator()(X509_STORE* st) const { X509_STORE_free(st); }
};

// The trust store of verified connections: the system's trusted certificates plus the
// configured CA bundle. Built once per bundle path and shared by every connection, so that a
// post does not parse the whole system bundle again.
class TrustStoreCache {
  public:
    // A new reference to the store for `caBundle` ("" = system store only), or null.
    X509_STORE* acquire(const std::string& caBundle) {
        // A bundle replaced on disk (same path, other file) is read again.
        std::string version = caBundle;
        struct stat st {};
        if (!caBundle.empty() && ::stat(caBundle.c_str(), &st) == 0) {
            char stamp[96];
            std::snprintf(stamp, sizeof stamp, "|%llu|%lld|%lld.%ld",
                          static_cast<unsigned long long>(st.st_ino),
                          static_cast<long long>(st.st_size),
                          static_cast<long long>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec);
            version.append(stamp);
        }
        std::lock_guard lock(mutex_);
        if (!store_ || version != version_) {
            std::unique_ptr<X509_STORE, StoreFree> built(X509_STORE_new());
            if (!built || X509_STORE_set_default_paths(built.get()) != 1) return nullptr;
            if (!caBundle.empty() && X509_STORE_load_file(built.get(), caBundle.c_str()) != 1) {
                return nullptr;
            }
            store_ = std::move(built);
            version_ = version;
        }
        X509_STORE_up_ref(store_.get());
        return store_.get();
    }

  private:
    std::mutex mutex_;
    std::unique_ptr<X509_STORE, StoreFree> store_;
    std::string version_;
};

TrustStoreCache& trustStores() {
    static TrustStoreCache* cache = new TrustStoreCache;
    return *cache;
}

// Puts the shared trust store into the connection's TLS context.
CURLcode useTrustStore(CURL*, void* sslCtx, void* userData) {
    const auto* caBundle = static_cast<const std::string*>(userData);
    X509_STORE* store = trustStores().acquire(*caBundle);
    if (store == nullptr) return CURLE_SSL_CACERT_BADFILE;
    SSL_CTX_set_cert_store(static_cast<SSL_CTX*>(sslCtx), store);  // takes the reference
    return CURLE_OK;
}

// One share handle for the public-suffix list that the cookie engine consults, so that it is
// loaded once per process rather than once per handle.
struct Share {
    std::mutex mutex;
    CURLSH* handle = nullptr;
};

Share& share() {
    static Share* s = [] {
        auto* made = new Share;
        made->handle = curl_share_init();
        if (made->handle != nullptr) {
            curl_share_setopt(
                made->handle, CURLSHOPT_LOCKFUNC,
                +[](CURL*, curl_lock_data, curl_lock_access, void* p) {
                    static_cast<Share*>(p)->mutex.lock();
                });
            curl_share_setopt(
                made->handle, CURLSHOPT_UNLOCKFUNC,
                +[](CURL*, curl_lock_data, void* p) { static_cast<Share*>(p)->mutex.unlock(); });
            curl_share_setopt(made->handle, CURLSHOPT_USERDATA, made);
            curl_share_setopt(made->handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_PSL);
        }
        return made;
    }();
    return *s;
}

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

// Frees the post's body buffer however the post ends.
struct BodyOwner {
    TransferState& state;
    ~BodyOwner() { std::free(state.body); }
};

// A new NUL-terminated copy of the body up to its first NUL byte, or null without memory.
char* copyBody(const TransferState& state, std::size_t* length) {
    std::size_t n = state.body ? std::strlen(state.body) : 0;
    char* copy = static_cast<char*>(std::malloc(n + 1));
    if (copy == nullptr) return nullptr;
    if (n > 0) std::memcpy(copy, state.body, n);
    copy[n] = '\0';
    *length = n;
    return copy;
}

void unlinkInFolder(const std::string& folder, const char* name) {
    if (folder.empty()) return;
    std::string path = folder + name;
    ::unlink(path.c_str());
}

// Deletes the cookie file and then the ticket file; the caller holds the session-file lock.
void deleteSessionFilesLocked(const std::string& folder) {
    unlinkInFolder(folder, kCookieFile);
    unlinkInFolder(folder, kTicketFile);
}

// Creates an empty cookie file readable by the owner only, so that the jar libcurl writes over
// it keeps that mode.
void prepareCookieFile(const std::string& path) {
    std::lock_guard lock(sessionFilesMutex());
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
}

int post(bool service, const char* code, const char* request, char** answer, std::size_t* length) {
    PostConfig config = snapshot(service);
    if (config.sessionFolder.empty()) return kStatusArgumentMissing;
    const std::string cookiePath = config.sessionFolder + kCookieFile;
    IfaceCancelToken* token = tCurrentToken;
    if (code == nullptr || request == nullptr || answer == nullptr || length == nullptr) {
        return kStatusArgumentMissing;
    }
    ensureCurlGlobal();

    TransferState state;
    state.cancel = token;
    BodyOwner bodyOwner{state};

    HeaderList headers;
    const std::string codeHeader = std::string("Code: ") + code;
    for (const char* line : {codeHeader.c_str(), "Content-Type: text/xml;charset=utf-8",
                             "User-agent: BlueHollow.Inc", "Connection: close"}) {
        curl_slist* grown = curl_slist_append(headers.get(), line);
        if (grown == nullptr) {
            gFailures.fetch_add(1);
            return CURLE_OUT_OF_MEMORY;
        }
        headers.release();
        headers.reset(grown);
    }
    CurlHandle handle(curl_easy_init());
    if (!handle) return kStatusCancelled;
    prepareCookieFile(cookiePath);

    CURL* h = handle.get();
    curl_easy_setopt(h, CURLOPT_URL, config.url.c_str());
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "gzip");
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    // The server's protocol is HTTP/1.1: "Connection: close" on every request, and the status
    // headers "RspCode" and "TicketID" are matched with their exact spelling, which HTTP/2
    // would turn into lower case. So HTTP/2 is never offered, not even over TLS.
    curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(h, CURLOPT_COOKIEFILE, cookiePath.c_str());
    curl_easy_setopt(h, CURLOPT_COOKIEJAR, cookiePath.c_str());
    if (config.debug) {
        curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, onDebug);
        curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
    }
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, iface_on_body);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &state);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, iface_on_header);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &state);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, token);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT, kTimeoutSeconds);
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, request);
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(std::strlen(request)));
    // Verified TLS on every endpoint that uses it: chain and host name, against the shared
    // trust store (system store plus the configured CA) that replaces libcurl's own loading.
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(h, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, useTrustStore);
    curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, &config.caBundle);
    if (share().handle != nullptr) curl_easy_setopt(h, CURLOPT_SHARE, share().handle);
    // An empty text means no proxy at all, also none from the environment.
    curl_easy_setopt(h, CURLOPT_PROXY, config.proxy.c_str());

    // Releasing the handle writes the cookie jar; that write and the deletion of the session
    // files after a timed-out session hold the session-file lock, the deletion right after the
    // write so that the jar just written does not survive.
    auto release = [&handle, &config](int status) {
        std::lock_guard lock(sessionFilesMutex());
        handle.reset();
        if (status == kStatusSessionTimedOut) deleteSessionFilesLocked(config.sessionFolder);
        return status;
    };
    if (isCancelled(token)) return release(kStatusCancelled);
    CURLcode result = curl_easy_perform(h);
    if (isCancelled(token)) return release(kStatusCancelled);
    if (state.outOfMemory) result = CURLE_OUT_OF_MEMORY;

    long httpStatus = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &httpStatus);

    int status;
    if (result != CURLE_OK) {
        status = static_cast<int>(result);
        gFailures.fetch_add(1);
    } else if (state.rspCode == 0) {
        char* text = copyBody(state, length);
        if (text == nullptr) {
            status = CURLE_OUT_OF_MEMORY;
            gFailures.fetch_add(1);
        } else {
            *answer = text;
            status = static_cast<int>(httpStatus);
        }
    } else if (state.rspCode == 1) {
        status = kStatusBusinessError;
        gFailures.fetch_add(1);
        if (state.body != nullptr) {
            char* text = copyBody(state, length);
            if (text == nullptr) {
                status = CURLE_OUT_OF_MEMORY;
            } else {
                *answer = text;
            }
        } else {
            *length = 0;
        }
    } else if (state.rspCode == 3) {
        status = kStatusSessionTimedOut;
        gFailures.fetch_add(1);
    } else {
        status = kStatusUnknownRspCode;
        gFailures.fetch_add(1);
    }

    return release(status);
}

// Reads the integer of a header value the way the server writes it: blanks, an optional sign,
// digits; no digits give 0, values beyond the int range are clamped.
int headerNumber(const std::string& line, std::size_t start) {
    if (start >= line.size()) return 0;
    const char* p = line.c_str() + start;
    while (*p == ' ' || *p == '\t') ++p;
    errno = 0;
    long long v = std::strtoll(p, nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace

extern "C" {

int iface_set_dirs(const char* cacheRoot, const char* sessionFolder) {
    if (cacheRoot == nullptr || sessionFolder == nullptr ||
        std::strlen(cacheRoot) > kMaxFolderLength ||
        std::strlen(sessionFolder) > kMaxFolderLength) {
        return kStatusArgumentMissing;
    }
    int store = iface_store_setup(sessionFolder);
    Settings& s = settings();
    std::lock_guard lock(s.mutex);
    s.folderTexts.emplace_back(cacheRoot);
    s.cacheRoot = s.folderTexts.back().c_str();
    s.folderTexts.emplace_back(sessionFolder);
    s.sessionFolder = s.folderTexts.back().c_str();
    return store == 0 ? 0 : 3;
}

int iface_setup(const char* cacheRoot, const char* sessionFolder, int environment) {
    {
        std::lock_guard lock(settings().mutex);
        settings().environment = environment;
    }
    int result = iface_set_dirs(cacheRoot, sessionFolder);
    if (result == kStatusArgumentMissing) return result;
    iface_purge_cache_dir();
    iface_purge_session_cache_dir();
    iface_reset_session_files();
    return result;
}

void iface_shutdown(void) {
    iface_store_destroy();
    iface_purge_session_cache_dir();
    iface_reset_session_files();
}

void iface_reset_session(void) {
    iface_reset_session_files();
    iface_purge_session_cache_dir();
}

const char* iface_cache_root(void) {
    std::lock_guard lock(settings().mutex);
    return settings().cacheRoot;
}

const char* iface_session_folder(void) {
    std::lock_guard lock(settings().mutex);
    return settings().sessionFolder;
}

void iface_set_endpoints(const char* serviceUrl, const char* behaviourUrl,
                         const char* caBundlePath) {
    Settings& s = settings();
    std::lock_guard lock(s.mutex);
    if (serviceUrl != nullptr) s.serviceUrl = serviceUrl;
    if (behaviourUrl != nullptr) s.behaviourUrl = behaviourUrl;
    if (caBundlePath != nullptr) s.caBundle = caBundlePath;
}

void iface_set_debug(int on) {
    std::lock_guard lock(settings().mutex);
    settings().debug = on != 0;
}

void iface_set_proxy(const char* host, const char* port) {
    if (host == nullptr || port == nullptr) return;
    std::size_t hostLength = std::strlen(host);
    std::size_t portLength = std::strlen(port);
    std::lock_guard lock(settings().mutex);
    if (hostLength == 0 || portLength == 0 || hostLength + portLength > kMaxProxyLength) {
        settings().proxy.clear();
    } else {
        settings().proxy = std::string(host) + ":" + port;
    }
}

int iface_get_failure_count(void) {
    return gFailures.load();
}

IfaceCancelToken* iface_cancel_token_new(void) {
    return new (std::nothrow) IfaceCancelToken;
}

void iface_cancel_token_free(IfaceCancelToken* token) {
    delete token;
}

void iface_cancel(IfaceCancelToken* token) {
    if (token != nullptr) token->cancelled.store(true, std::memory_order_release);
}

int iface_cancel_token_is_cancelled(const IfaceCancelToken* token) {
    return isCancelled(token) ? 1 : 0;
}

IfaceCancelToken* iface_set_current_cancel_token(IfaceCancelToken* token) {
    IfaceCancelToken* previous = tCurrentToken;
    tCurrentToken = token;
    return previous;
}

IfaceCancelToken* iface_current_cancel_token(void) {
    return tCurrentToken;
}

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
    const std::size_t n = size * count;
    if (state == nullptr || (count != 0 && n / count != size)) return 0;
    if (n == 0) return 0;
    if (n > SIZE_MAX - state->length - 1) {
        state->outOfMemory = true;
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
    if (state == nullptr) return n;
    const std::string text(line, n);
    if (std::size_t at = text.find("RspCode"); at != std::string::npos) {
        state->rspCode = headerNumber(text, at + 8);
    }
    if (std::size_t at = text.find("TicketID"); at != std::string::npos) {
        state->ticketId = headerNumber(text, at + 9);
        iface_write_ticket(state->ticketId);
    }
    return n;
}

void iface_reset_session_files(void) {
    const std::string folder = sessionFolderCopy();
    std::lock_guard lock(sessionFilesMutex());
    deleteSessionFilesLocked(folder);
}

void iface_delete_cookie(void) {
    const std::string folder = sessionFolderCopy();
    std::lock_guard lock(sessionFilesMutex());
    unlinkInFolder(folder, kCookieFile);
}

void iface_delete_ticket(void) {
    const std::string folder = sessionFolderCopy();
    std::lock_guard lock(sessionFilesMutex());
    unlinkInFolder(folder, kTicketFile);
}

void iface_write_ticket(int value) {
    const std::string folder = sessionFolderCopy();
    if (folder.empty() || value <= 0) return;
    const std::string path = folder + kTicketFile;
    char text[16];
    const int n = std::snprintf(text, sizeof text, "%d", value);
    std::lock_guard lock(sessionFilesMutex());
    // Most answers repeat the session's ticket: a file that already holds it stays as it is.
    char current[sizeof text] = {};
    if (int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC); in >= 0) {
        ssize_t got = ::read(in, current, sizeof current - 1);
        ::close(in);
        if (got == n && std::memcmp(current, text, static_cast<std::size_t>(n)) == 0) return;
    }
    // When the write fails the ticket file lags behind; the transfer goes on.
    iface_write_file(path.c_str(), text, static_cast<std::size_t>(n));
}

int iface_read_session_cookie(const char* folder, char* place) {
    if (folder == nullptr || place == nullptr) return -1;
    place[0] = '\0';
    const std::string path = std::string(folder) + kCookieFile;
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "r"), std::fclose);
    if (!file) return -1;
    char line[256];
    while (std::fgets(line, sizeof line, file.get()) != nullptr) {
        line[std::strcspn(line, "\n")] = '\0';
        if (line[0] == '\0') continue;
        const char* name = std::strstr(line, "JSESSIONID");
        if (name == nullptr) continue;
        const char* value = name + 10;
        while (*value == ' ' || *value == '\t') ++value;
        std::snprintf(place, 513, "%s", value);
        break;
    }
    return 0;
}

int iface_read_ticket(const char* folder, char* place) {
    if (folder == nullptr || place == nullptr) return -1;
    place[0] = '\0';
    const std::string path = std::string(folder) + kTicketFile;
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "r"), std::fclose);
    if (!file) return -1;
    if (std::fscanf(file.get(), "%24s", place) != 1) place[0] = '\0';
    return 0;
}

int iface_compose_token(const char* folder, char* buffer, std::size_t bound) {
    if (folder == nullptr || buffer == nullptr || bound == 0) return -5;
    if (sessionFolderCopy() != folder) return -1;
    char cookie[513];
    char ticket[25];
    {
        std::lock_guard lock(sessionFilesMutex());
        if (iface_read_session_cookie(folder, cookie) != 0) return -2;
        if (iface_read_ticket(folder, ticket) != 0) return -3;
    }
    const std::string token = std::string("JSESSIONID=") + cookie + ";TicketID=" + ticket;
    if (token.size() + 1 > bound) return -4;
    std::memcpy(buffer, token.c_str(), token.size() + 1);
    return 0;
}

int iface_get_session_token(const char* folder, char* buffer) {
    return iface_compose_token(folder, buffer, 1024) == 0 ? 0 : 1;
}

}  // extern "C"
