#include "platform/net/HttpClient.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <initializer_list>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <unordered_set>
#include <vector>

#include "platform/core/AppPaths.h"
#include "platform/core/Background.h"
#include "platform/core/Config.h"
#include "platform/core/RunLoop.h"
#include "platform/curl/CurlLibrary.h"
#include "platform/net/TrustStore.h"

namespace net {

namespace fs = std::filesystem;

namespace {

constexpr long kMaxRedirects = 5;

// The completion of one request, taken exactly once: by its delivery on the main thread or
// by a cancel (on the cancelling thread), so that what it holds never goes on the worker.
class Delivery {
  public:
    explicit Delivery(HttpClient::Completion completion) : completion_(std::move(completion)) {}
    HttpClient::Completion take() {
        std::lock_guard lock(mutex_);
        HttpClient::Completion c = std::move(completion_);
        completion_ = nullptr;
        return c;
    }

  private:
    std::mutex mutex_;
    HttpClient::Completion completion_;
};

// Requests started and not yet delivered; shared with the deliveries on their way, which
// may outlive the client.
struct Registry {
    std::mutex mutex;
    std::map<RequestId, std::shared_ptr<Delivery>> live;

    std::shared_ptr<Delivery> remove(RequestId id) {
        std::lock_guard lock(mutex);
        auto it = live.find(id);
        if (it == live.end()) return nullptr;
        auto d = std::move(it->second);
        live.erase(it);
        return d;
    }
};

std::string trimmed(std::string_view s) {
    const auto begin = s.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos) return {};
    const auto end = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(begin, end - begin + 1));
}

// The given parts of an address joined by "|" ("" when it cannot be read); a port not written
// is the scheme's default.
std::string urlParts(const char* url, std::initializer_list<CURLUPart> parts) {
    std::string joined;
    CURLU* u = url != nullptr ? curl_url() : nullptr;
    if (u == nullptr) return joined;
    if (curl_url_set(u, CURLUPART_URL, url, 0) == CURLUE_OK) {
        for (const CURLUPart part : parts) {
            char* text = nullptr;
            if (part != *parts.begin()) joined += '|';
            if (curl_url_get(u, part, &text, CURLU_DEFAULT_PORT) == CURLUE_OK) {
                joined += text;
                curl_free(text);
            }
        }
    }
    curl_url_cleanup(u);
    return joined;
}

// What connections are counted by: scheme, host and port of an address ("" when it cannot be
// read; such a request fails as it starts).
std::string hostKeyOf(const std::string& url) {
    return urlParts(url.c_str(), {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT});
}

HttpErrorKind kindOf(CURLcode code) {
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            return HttpErrorKind::Timeout;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
            return HttpErrorKind::Tls;
        default:
            return HttpErrorKind::Network;
    }
}

struct TransferFree {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct HeaderListFree {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct MimeFree {
    void operator()(curl_mime* m) const { curl_mime_free(m); }
};
struct FileClose {
    void operator()(FILE* f) const { std::fclose(f); }
};

}  // namespace

// ---- one transfer ------------------------------------------------------------------------

// What a client takes from the configuration (or its fixed options) for its requests; read
// again only when the configuration has changed, and shared by the transfers made meanwhile.
struct ClientSettings {
    std::string caBundle;
    std::chrono::milliseconds timeout{0};
    std::size_t maxBodyBytes = 0;
};

struct Transfer {
    RequestId id = 0;
    HttpRequest request;
    std::string hostKey;                 // the host whose connections this transfer counts against
    CookieStore* cookieStore = nullptr;  // set while the request keeps and sends cookies
    std::shared_ptr<const ClientSettings> settings;
    const std::string& caBundle() const { return settings->caBundle; }
    std::chrono::milliseconds timeout{0};
    std::size_t maxBodyBytes = 0;
    std::shared_ptr<Delivery> delivery;

    std::unique_ptr<CURL, TransferFree> easy;
    std::unique_ptr<curl_slist, HeaderListFree> headers;
    std::unique_ptr<curl_mime, MimeFree> mime;
    std::unique_ptr<FILE, FileClose> file;
    fs::path partPath;  // the download until it has succeeded
    bool fileFailed = false;
    std::size_t received = 0;   // decoded body bytes so far
    bool tooLarge = false;      // the body passed `maxBodyBytes`; the transfer was stopped
    bool reachedHttps = false;  // a hop of this request (redirects included) was https
    bool downgraded = false;    // a redirect led from https to plain http; stopped
    HttpResponse response;
    char errorText[CURL_ERROR_SIZE] = {};

    ~Transfer() { discardPart(); }

    void discardPart() {
        file.reset();
        if (!partPath.empty()) {
            std::error_code ec;
            fs::remove(partPath, ec);
            partPath.clear();
        }
    }

    static size_t onBody(char* data, size_t size, size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        const size_t n = size * count;
        // The decoded bytes are counted (a small compressed body may unpack to gigabytes):
        // past the limit the transfer stops, and nothing of it is kept.
        if (n > t->maxBodyBytes - std::min(t->received, t->maxBodyBytes)) {
            t->tooLarge = true;
            return 0;
        }
        t->received += n;
        if (t->file) {
            if (std::fwrite(data, 1, n, t->file.get()) != n) {
                t->fileFailed = true;
                return 0;
            }
            return n;
        }
        t->response.body.append(data, n);
        return n;
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        const std::string_view line(data, size * count);
        // A new status line (after a redirect or an interim answer) starts the headers anew.
        if (line.rfind("HTTP/", 0) == 0) {
            t->response.headers.clear();
        } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
            std::string name = trimmed(line.substr(0, colon));
            std::string value = trimmed(line.substr(colon + 1));
            if (t->cookieStore != nullptr && ::strcasecmp(name.c_str(), "Set-Cookie") == 0) {
                // libcurl has taken the cookie by now: the store keeps it or refuses it.
                const auto equals = value.find('=');
                if (equals != std::string::npos) {
                    char* url = nullptr;
                    curl_easy_getinfo(t->easy.get(), CURLINFO_EFFECTIVE_URL, &url);
                    t->cookieStore->tookCookie(trimmed(std::string_view(value).substr(0, equals)),
                                               url != nullptr ? url : "");
                }
            }
            t->response.headers.emplace_back(std::move(name), std::move(value));
        }
        return size * count;
    }

    // Before each request goes out (the first and every redirect): once a hop was https, a
    // plain-http hop is refused before a byte of the request is sent.
    static int onRequestReady(void* self, char*, char*, int, int) {
        auto* t = static_cast<Transfer*>(self);
        char* url = nullptr;
        curl_easy_getinfo(t->easy.get(), CURLINFO_EFFECTIVE_URL, &url);
        const bool https = url != nullptr && std::string_view(url).starts_with("https:");
        if (https) t->reachedHttps = true;
        if (!https && t->reachedHttps) {
            t->downgraded = true;
            return CURL_PREREQFUNC_ABORT;
        }
        return CURL_PREREQFUNC_OK;
    }

    // Sets the handle up; false (with the result filled in) when it cannot start.
    // `resumeSessions`: the transfer may resume (and leave) TLS sessions in the client's share.
    bool prepare(CookieStore& cookies, bool resumeSessions, HttpResult& failure) {
        easy.reset(curl_easy_init());
        if (!easy) {
            failure.error = HttpErrorKind::Network;
            failure.errorMessage = "out of memory";
            return false;
        }
        CURL* h = easy.get();
        const HttpRequest& r = request;
        curl_easy_setopt(h, CURLOPT_URL, r.url.c_str());
        curl_easy_setopt(h, CURLOPT_PRIVATE, this);
        curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        // Addresses may come from servers: web protocols only, redirects included, and from
        // https only to https (the pre-request check holds that along a chain of redirects).
        const bool startsHttps = std::string_view(r.url).starts_with("https:");
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, startsHttps ? "https" : "http,https");
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(h, CURLOPT_MAXREDIRS, kMaxRedirects);
        curl_easy_setopt(h, CURLOPT_PREREQFUNCTION, onRequestReady);
        curl_easy_setopt(h, CURLOPT_PREREQDATA, this);
        curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
        // A body announced larger than the limit is refused before it comes; the body callback
        // holds the limit for what is decoded.
        curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBodyBytes));
        curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onBody);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, onHeader);
        curl_easy_setopt(h, CURLOPT_HEADERDATA, this);
        // Verified TLS: chain and host name, against the system store plus the configured CA.
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(h, CURLOPT_CAINFO, nullptr);
        curl_easy_setopt(h, CURLOPT_CAPATH, nullptr);
        curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, TrustStore::install);
        curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, &settings->caBundle);
        // libcurl's own cache of CA stores would put the store of an earlier connection back
        // over ours, so that a replaced bundle were never trusted: it stays off.
        curl_easy_setopt(h, CURLOPT_CA_CACHE_TIMEOUT, 0L);
        // Every transfer of the client shares its TLS sessions; the cookie engine runs only
        // for the requests that keep and send cookies.
        curl_easy_setopt(h, CURLOPT_SHARE, cookies.share());
        if (!resumeSessions) curl_easy_setopt(h, CURLOPT_SSL_SESSIONID_CACHE, 0L);
        if (r.useCookies) {
            curl_easy_setopt(h, CURLOPT_COOKIEFILE, "");
            cookieStore = &cookies;
        }
        if (r.freshConnection) {
            curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
            curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
        }

        curl_slist* list = nullptr;
        for (const auto& [name, value] : r.headers) {
            list = curl_slist_append(list, (name + ": " + value).c_str());
        }
        if (r.method == "POST") {
            // Uploads go out at once instead of waiting for an interim answer.
            list = curl_slist_append(list, "Expect:");
            if (!r.parts.empty()) {
                mime.reset(curl_mime_init(h));
                for (const auto& p : r.parts) {
                    curl_mimepart* part = curl_mime_addpart(mime.get());
                    curl_mime_name(part, p.name.c_str());
                    curl_mime_data(part, p.data.data(), p.data.size());
                    if (!p.fileName.empty()) curl_mime_filename(part, p.fileName.c_str());
                    if (!p.contentType.empty()) curl_mime_type(part, p.contentType.c_str());
                }
                curl_easy_setopt(h, CURLOPT_MIMEPOST, mime.get());
            } else {
                curl_easy_setopt(h, CURLOPT_POST, 1L);
                curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE,
                                 static_cast<curl_off_t>(r.body.size()));
                curl_easy_setopt(h, CURLOPT_POSTFIELDS, r.body.data());
            }
        } else if (r.method != "GET") {
            curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, r.method.c_str());
        }
        headers.reset(list);
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());

        if (!r.destination.empty()) {
            // Folders made here are private to the user, as every folder the client makes.
            if (r.destination.has_parent_path())
                core::AppPaths::makeFolder(r.destination.parent_path());
            // The download goes to a temporary file named as those of the atomic writes
            // (".<name>.XXXXXX", readable by the user only), so that the sweep at start
            // removes what a killed client left.
            std::string temp = (r.destination.parent_path() /
                                ("." + r.destination.filename().string() + ".XXXXXX"))
                                   .string();
            const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
            if (fd >= 0) {
                partPath = temp;
                file.reset(::fdopen(fd, "wb"));
            }
            if (!file) {
                if (fd >= 0) ::close(fd);
                discardPart();
                failure.error = HttpErrorKind::File;
                failure.errorMessage = "cannot write " + r.destination.string();
                return false;
            }
        }
        return true;
    }

    HttpResult finish(CURLcode code) {
        HttpResult result;
        CURL* h = easy.get();
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
        char* effective = nullptr;
        curl_easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &effective);
        if (effective != nullptr) response.effectiveUrl = effective;

        if (file && std::fflush(file.get()) != 0) fileFailed = true;
        file.reset();
        if (tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            result.error = HttpErrorKind::TooLarge;
            result.errorMessage = "answer larger than " + std::to_string(maxBodyBytes) + " bytes";
            response.body.clear();
        } else if (downgraded) {
            result.error = HttpErrorKind::Network;
            result.errorMessage = "redirect from https to plain http refused";
        } else if (code != CURLE_OK) {
            result.error = fileFailed ? HttpErrorKind::File : kindOf(code);
            result.errorMessage = errorText[0] != '\0' ? errorText : curl_easy_strerror(code);
        } else if (response.status < 200 || response.status > 299) {
            result.error = HttpErrorKind::HttpStatus;
            result.errorMessage = "HTTP status " + std::to_string(response.status);
        } else if (fileFailed) {
            result.error = HttpErrorKind::File;
            result.errorMessage = "cannot write " + request.destination.string();
        }
        if (!partPath.empty()) {
            std::error_code ec;
            if (result.ok()) {
                fs::rename(partPath, request.destination, ec);
                if (ec) {
                    result.error = HttpErrorKind::File;
                    result.errorMessage = "cannot write " + request.destination.string();
                } else {
                    partPath.clear();
                }
            }
            discardPart();
        }
        result.response = std::move(response);
        return result;
    }
};

// ---- the worker ----------------------------------------------------------------------------

struct HttpClient::Worker {
    // Every client's worker, so that the end of the process can stop them all.
    struct All {
        std::mutex mutex;
        std::vector<Worker*> workers;
        bool shutDown = false;
    };
    static All& all() {
        static auto* everyWorker = new All;  // still there while the process ends
        return *everyWorker;
    }

    // Requests of one host: those on the wire and those waiting for a connection.
    struct Host {
        std::size_t active = 0;
        std::deque<std::unique_ptr<Transfer>> waiting;
    };

    Options options;
    CookieStore cookies;
    std::shared_ptr<Registry> registry = std::make_shared<Registry>();
    std::atomic<RequestId> nextId{1};

    // Made before the thread starts; without it no thread starts (`ensureRunning`).
    CURLM* multi = nullptr;
    // Wakes the worker out of its wait for the transfers' sockets (a request to start or
    // cancel, the end); one counter read takes every wake given meanwhile.
    int wakeFd = -1;
    std::thread thread;            // made under the list's lock (`ensureRunning`)
    std::atomic<bool> started{false};  // the thread was made (and the worker is listed)
    std::mutex mutex;  // guards the three below
    std::deque<std::unique_ptr<Transfer>> incoming;
    std::vector<RequestId> cancels;
    bool stopping = false;
    std::mutex stopMutex;  // one `stop` at a time
    // Turns of the worker's loop (a test tells a worker at rest by it).
    std::atomic<std::uint64_t> turns{0};

    // Worker thread only (and `stop` once the thread has ended).
    std::map<RequestId, std::unique_ptr<Transfer>> active;
    std::map<std::string, Host> hosts;
    std::unordered_set<RequestId> waitingIds;  // waiting and not cancelled
    // The CA bundle the shared TLS sessions were verified against (set by the first transfer).
    // A resumed session skips the chain check, so a transfer that trusts another bundle
    // neither resumes nor leaves sessions.
    std::optional<std::string> sessionBundle;

    // The settings of the configuration's `changes()` count `settingsSeen`, and the host key
    // of the last address started (most requests of a screen go to one address).
    std::mutex cacheMutex;
    std::shared_ptr<const ClientSettings> settings;
    std::uint64_t settingsSeen = 0;
    std::string lastUrl;
    std::string lastHostKey;

    explicit Worker(Options o) : options(std::move(o)) {
        // Made here, outside the list's lock: the first call may load libcurl.
        multi = curl_multi_init();
        wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        // The thread starts now, before a screen may load a library on another thread (a
        // thread's start then waits on the dynamic loader); when it cannot be made, the first
        // request tries again.
        (void)ensureRunning();
    }

    enum class Begun { Running, Ending, NoThread, NoTransfers };

    // Starts the worker's thread unless it runs. The worker joins the list of every worker
    // only once its thread runs, so that the end of the process never meets a worker that
    // failed to start (and may be gone). `Ending` once the process ends: nothing starts then.
    // `NoThread` when no thread can be made now (none left, no memory for its state).
    // `NoTransfers` when libcurl's multi handle cannot be made (libcurl is missing or lacks a
    // function, or no memory): the thread would have nothing to wait on, so none starts.
    Begun ensureRunning() {
        if (started.load(std::memory_order_acquire)) return Begun::Running;
        All& every = all();
        std::lock_guard lock(every.mutex);
        {
            std::lock_guard workerLock(mutex);
            if (every.shutDown) stopping = true;  // made while the process ends
            if (stopping) return Begun::Ending;
        }
        if (started.load(std::memory_order_relaxed)) return Begun::Running;
        // Tried again when it could not be made before (libcurl is loaded by then). No thread
        // reads it before the thread starts, and the calls that start it hold the list's lock.
        if (multi == nullptr) multi = curl_multi_init();
        if (multi == nullptr) return Begun::NoTransfers;
        try {
            every.workers.reserve(every.workers.size() + 1);  // the entry below cannot fail
            stopAtExit();
            thread = core::background::makeThread([this] { run(); });
        } catch (...) {
            return Begun::NoThread;
        }
        every.workers.push_back(this);
        started.store(true, std::memory_order_release);
        return Begun::Running;
    }

    // A process that exits without `shutdownAll` (a test program) still stops the workers
    // before the TLS library's exit handler, which libcurl's start registered first, tears
    // its state down under a transfer.
    static void stopAtExit() {
        static const bool registered = [] {
            curl_global_init(CURL_GLOBAL_DEFAULT);
            return std::atexit([] { HttpClient::shutdownAll(); }) == 0;
        }();
        (void)registered;
    }

    ~Worker() {
        {
            All& every = all();
            std::lock_guard lock(every.mutex);
            std::erase(every.workers, this);
        }
        stop();
        curl_multi_cleanup(multi);
        if (wakeFd >= 0) ::close(wakeFd);
    }

    // Caller holds `mutex` (so that the wake is never lost to a worker about to wait).
    void wakeLocked() const {
        const std::uint64_t one = 1;
        if (wakeFd < 0 || ::write(wakeFd, &one, sizeof one) != sizeof one) curl_multi_wakeup(multi);
    }

    // The settings for a request started now: read from the configuration only when it has
    // changed since the last read (a read costs a lookup of the home and of each key).
    std::shared_ptr<const ClientSettings> currentSettings() {
        const std::uint64_t seen = core::Config::changes();
        {
            std::lock_guard lock(cacheMutex);
            if (settings && settingsSeen == seen) return settings;
        }
        auto& config = core::Config::shared();
        auto fresh = std::make_shared<ClientSettings>();
        fresh->caBundle =
            options.caBundle ? *options.caBundle : config.string(core::Config::kCABundle);
        fresh->timeout =
            options.timeout
                ? *options.timeout
                : std::chrono::seconds(config.integer(core::Config::kHttpTimeoutSeconds));
        fresh->maxBodyBytes = static_cast<std::size_t>(
            std::max<std::int64_t>(0, config.integer(core::Config::kHttpMaxBodyBytes)));
        std::lock_guard lock(cacheMutex);
        // A change during this read moved the count past `seen`: the next request reads again.
        settings = std::move(fresh);
        settingsSeen = seen;
        return settings;
    }

    std::string hostKeyFor(const std::string& url) {
        {
            std::lock_guard lock(cacheMutex);
            if (!lastUrl.empty() && url == lastUrl) return lastHostKey;
        }
        std::string key = hostKeyOf(url);
        std::lock_guard lock(cacheMutex);
        lastUrl = url;
        lastHostKey = key;
        return key;
    }

    // Ends the worker thread and every transfer (none calls back); later requests never start.
    void stop() {
        std::lock_guard stopLock(stopMutex);
        {
            std::lock_guard lock(mutex);
            stopping = true;
            wakeLocked();
        }
        if (thread.joinable()) thread.join();
        for (auto& [id, t] : active) curl_multi_remove_handle(multi, t->easy.get());
        active.clear();
        hosts.clear();
        waitingIds.clear();
        {
            std::lock_guard lock(mutex);
            incoming.clear();
            cancels.clear();
        }
        // What the completions hold goes here, on the stopping thread.
        std::map<RequestId, std::shared_ptr<Delivery>> live;
        {
            std::lock_guard lock(registry->mutex);
            live.swap(registry->live);
        }
        for (auto& [id, delivery] : live) delivery->take();
    }

    std::size_t maxPerHost() const {
        return std::max<std::size_t>(1, options.maxConnectionsPerHost);
    }

    void deliver(Transfer& t, HttpResult result) {
        core::RunLoop::main().post(
            [registry = registry, id = t.id, delivery = t.delivery,
             result = std::move(result)]() mutable {
                registry->remove(id);
                if (auto completion = delivery->take()) completion(result);
            });
    }

    // Starts what waits for its host while that host has a connection to spare.
    void startWaiting() {
        for (auto it = hosts.begin(); it != hosts.end();) {
            Host& host = it->second;
            while (host.active < maxPerHost() && !host.waiting.empty()) {
                std::unique_ptr<Transfer> t = std::move(host.waiting.front());
                host.waiting.pop_front();
                if (waitingIds.erase(t->id) == 0) continue;  // cancelled while it waited
                HttpResult failure;
                if (!sessionBundle) sessionBundle = t->caBundle();
                if (!t->prepare(cookies, *sessionBundle == t->caBundle(), failure)) {
                    deliver(*t, std::move(failure));
                    continue;
                }
                curl_multi_add_handle(multi, t->easy.get());
                ++host.active;
                const RequestId id = t->id;
                active.emplace(id, std::move(t));
            }
            it = host.active == 0 && host.waiting.empty() ? hosts.erase(it) : std::next(it);
        }
    }

    // Takes a transfer off the wire and gives its connection to the next of its host.
    void retire(std::map<RequestId, std::unique_ptr<Transfer>>::iterator it) {
        curl_multi_remove_handle(multi, it->second->easy.get());
        if (auto host = hosts.find(it->second->hostKey); host != hosts.end() && host->second.active)
            --host->second.active;
        active.erase(it);
    }

    void run() {
        for (;;) {
            turns.fetch_add(1, std::memory_order_relaxed);
            std::deque<std::unique_ptr<Transfer>> starting;
            std::vector<RequestId> stopping_;
            {
                std::lock_guard lock(mutex);
                if (stopping) return;
                starting.swap(incoming);
                stopping_.swap(cancels);
            }
            for (auto& t : starting) {
                waitingIds.insert(t->id);
                hosts[t->hostKey].waiting.push_back(std::move(t));
            }
            for (RequestId id : stopping_) {
                if (auto it = active.find(id); it != active.end()) {
                    retire(it);
                } else {
                    waitingIds.erase(id);
                }
            }
            startWaiting();
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            bool ended = false;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                Transfer* t = nullptr;
                curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
                const CURLcode code = msg->data.result;
                auto it = active.find(t->id);
                deliver(*t, t->finish(code));
                retire(it);
                ended = true;
            }
            // A connection set free goes to the next waiting request at once.
            if (ended) continue;
            curl_waitfd wake{wakeFd, CURL_WAIT_POLLIN, 0};
            curl_multi_poll(multi, &wake, wakeFd >= 0 ? 1 : 0, 1000, nullptr);
            if (wake.revents != 0) {
                std::uint64_t given = 0;
                (void)!::read(wakeFd, &given, sizeof given);
            }
        }
    }
};

// ---- the client --------------------------------------------------------------------------

HttpClient& HttpClient::shared() {
    static HttpClient* client = new HttpClient();  // outlives every screen; `shutdownAll` stops it
    return *client;
}

void HttpClient::shutdownAll() {
    Worker::All& every = Worker::all();
    std::lock_guard lock(every.mutex);
    every.shutDown = true;
    for (Worker* worker : every.workers) worker->stop();
}

void HttpClient::resumeAfterShutdownForTesting() {
    Worker::All& every = Worker::all();
    std::lock_guard lock(every.mutex);
    every.shutDown = false;
}

HttpClient::HttpClient() : HttpClient(Options{}) {}

HttpClient::HttpClient(Options options) : worker_(std::make_unique<Worker>(std::move(options))) {}

HttpClient::~HttpClient() {
    worker_.reset();  // stops the worker; no completion runs afterwards
}

RequestId HttpClient::start(HttpRequest request, Completion completion) {
    auto t = std::make_unique<Transfer>();
    t->id = worker_->nextId.fetch_add(1);
    t->settings = worker_->currentSettings();
    t->timeout = request.timeout.count() > 0 ? request.timeout : t->settings->timeout;
    t->maxBodyBytes = t->settings->maxBodyBytes;
    t->hostKey = worker_->hostKeyFor(request.url);
    t->request = std::move(request);
    t->delivery = std::make_shared<Delivery>(std::move(completion));
    const RequestId id = t->id;
    {
        std::lock_guard lock(worker_->registry->mutex);
        worker_->registry->live.emplace(id, t->delivery);
    }
    if (const auto begun = worker_->ensureRunning();
        begun == Worker::Begun::NoThread || begun == Worker::Begun::NoTransfers) {
        // No worker for the transfers: the request ends at once as a failure, reported as any
        // other (a later request tries again).
        HttpResult failure;
        failure.error = HttpErrorKind::Network;
        if (begun == Worker::Begun::NoThread)
            failure.errorMessage = "no thread for the transfer";
        else if (const char* why = curllib::unavailable())
            failure.errorMessage = why;
        else
            failure.errorMessage = "out of memory";
        core::RunLoop::main().post([registry = worker_->registry, id, delivery = t->delivery,
                                    failure = std::move(failure)]() mutable {
            registry->remove(id);
            auto completion = delivery->take();
            // This worker is not listed, so the end of the process cannot drop its
            // failures: after the end, none calls back.
            Worker::All& every = Worker::all();
            {
                std::lock_guard lock(every.mutex);
                if (every.shutDown) return;
            }
            if (completion) completion(failure);
        });
        return id;
    }
    {
        std::lock_guard lock(worker_->mutex);
        if (!worker_->stopping) {
            worker_->incoming.push_back(std::move(t));
            worker_->wakeLocked();
            return id;
        }
    }
    // The process is ending: nothing starts any more, and nothing calls back.
    if (auto delivery = worker_->registry->remove(id)) delivery->take();
    return id;
}

void HttpClient::cancel(RequestId id) {
    auto delivery = worker_->registry->remove(id);
    if (!delivery) return;
    delivery->take();  // what the completion holds goes here, on the cancelling thread
    // A worker that never started holds none of the client's requests.
    if (!worker_->started.load(std::memory_order_acquire)) return;
    std::lock_guard lock(worker_->mutex);
    if (worker_->stopping) return;
    worker_->cancels.push_back(id);
    worker_->wakeLocked();
}

std::size_t HttpClient::runningCount() const {
    std::lock_guard lock(worker_->registry->mutex);
    return worker_->registry->live.size();
}

std::size_t HttpClient::runningEverywhere() {
    Worker::All& every = Worker::all();
    std::lock_guard lock(every.mutex);
    std::size_t running = 0;
    for (Worker* worker : every.workers) {
        std::lock_guard registryLock(worker->registry->mutex);
        running += worker->registry->live.size();
    }
    return running;
}

std::uint64_t HttpClient::workerTurnsForTesting() const {
    return worker_->turns.load(std::memory_order_relaxed);
}

CookieStore& HttpClient::cookies() {
    return worker_->cookies;
}

RequestGuard& RequestGuard::operator=(RequestGuard&& other) noexcept {
    if (this != &other) {
        cancel();
        client_ = other.client_;
        id_ = other.id_;
        other.client_ = nullptr;
    }
    return *this;
}

void RequestGuard::cancel() {
    if (client_ != nullptr) client_->cancel(id_);
    client_ = nullptr;
}

}  // namespace net
