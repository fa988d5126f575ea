// The library's process-wide settings: folders, environment selector, endpoints, proxy,
// answer size limit, diagnostics and the failure counter; set-up, reset and shutdown.
#include "interface/iface_transport.h"

#include <atomic>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <string>

#include "interface/iface_cache.h"
#include "interface/iface_transport_detail.h"
#include "interface/iface_version.h"

namespace {

constexpr const char* kDefaultServiceUrl = "https://localhost:9043/tcpbus/mobile";
constexpr const char* kDefaultBehaviourUrl = "http://localhost:8080/Behavior/work";
// A folder of 499 characters is accepted; one of 500 is refused with the same status as a null
// pointer.
constexpr std::size_t kMaxFolderLength = 499;
constexpr std::size_t kMaxProxyLength = 255;

// Folder texts are kept for the whole process so that the pointers `iface_cache_root` and
// `iface_session_folder` hand out never dangle.
struct Settings {
    // Guards the fields below. It is not recursive, so no function may call another that takes it
    // while holding it.
    std::mutex mutex;
    int environment = 0;
    const char* cacheRoot = "";
    const char* sessionFolder = "";
    // A list, because its nodes never move: the c_str() pointers of earlier entries stay valid as
    // each iface_set_dirs call appends two more. A vector could relocate the strings when it
    // grows.
    std::list<std::string> folderTexts;
    std::string proxy;
    std::string serviceUrl = kDefaultServiceUrl;
    std::string behaviourUrl = kDefaultBehaviourUrl;
    std::string caBundle;
    std::size_t maxAnswer = kIfaceDefaultMaxAnswerSize;
    bool debug = false;
};

Settings& settings() {
    static Settings* s = new Settings;  // lives until the process ends; workers may outlive main
    return *s;
}

std::atomic<int> gFailures{0};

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
    // Copied first, because the text belongs to libcurl's allocator and must go back through
    // curl_free.
    std::string result(text);
    curl_free(text);
    return result;
}

}  // namespace

namespace iface::detail {

// Reads the settings under one lock, so a post cannot combine values from before and after a
// concurrent change.
PostConfig postConfig(bool service) {
    Settings& s = settings();
    std::lock_guard lock(s.mutex);
    PostConfig c;
    c.sessionFolder = s.sessionFolder;
    c.proxy = s.proxy;
    c.caBundle = s.caBundle;
    c.maxAnswer = s.maxAnswer;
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

std::string sessionFolderCopy() {
    std::lock_guard lock(settings().mutex);
    return settings().sessionFolder;
}

void countFailure() {
    // Relaxed order is enough: the counter publishes no other data.
    gFailures.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace iface::detail

extern "C" {

int iface_set_dirs(const char* cacheRoot, const char* sessionFolder) {
    if (cacheRoot == nullptr || sessionFolder == nullptr ||
        std::strlen(cacheRoot) > kMaxFolderLength ||
        std::strlen(sessionFolder) > kMaxFolderLength) {
        return kStatusArgumentMissing;
    }
    // A failure here does not stop the call: the folders are still set and the session loaded, and
    // only the result, 3, tells the caller.
    int store = iface_store_setup(sessionFolder);
    {
        Settings& s = settings();
        std::lock_guard lock(s.mutex);
        s.folderTexts.emplace_back(cacheRoot);
        s.cacheRoot = s.folderTexts.back().c_str();
        s.folderTexts.emplace_back(sessionFolder);
        s.sessionFolder = s.folderTexts.back().c_str();
    }
    // Runs after the settings lock is released, so the settings and session locks are not nested
    // here.
    iface::detail::sessionLoad(sessionFolder);
    return store == 0 ? 0 : 3;
}

int iface_setup(const char* cacheRoot, const char* sessionFolder, int environment) {
    {
        std::lock_guard lock(settings().mutex);
        settings().environment = environment;
    }
    int result = iface_set_dirs(cacheRoot, sessionFolder);
    // Must precede the sweep, which builds std::string from both pointers and cannot take null. A
    // result of 3 goes on with the clean-up. The environment set above stays changed either way.
    if (result == kStatusArgumentMissing) return result;
    iface::detail::sweepTemporaryFiles(cacheRoot, sessionFolder);
    iface_purge_cache_dir();
    iface_purge_session_cache_dir();
    // Drops the session that iface_set_dirs has just loaded and deletes its two files, so set-up
    // starts without a session, while iface_set_dirs alone resumes the stored one.
    iface_reset_session_files();
    return result;
}

void iface_shutdown(void) {
    iface::detail::releaseIdleHandles();
    iface_store_destroy();
    iface_purge_session_cache_dir();
    // Advances the session generation, so a post still running cannot commit its cookies or ticket
    // afterwards. The folder settings stay in place.
    iface_reset_session_files();
}

void iface_reset_session(void) {
    iface_reset_session_files();
    iface_purge_session_cache_dir();
}

const char* iface_cache_root(void) {
    // The pointer outlives the lock and later folder changes, but keeps showing the folder that
    // was current at this call.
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
    // Null keeps the present value, while an empty text replaces it.
    if (serviceUrl != nullptr) s.serviceUrl = serviceUrl;
    if (behaviourUrl != nullptr) s.behaviourUrl = behaviourUrl;
    if (caBundlePath != nullptr) s.caBundle = caBundlePath;
}

void iface_set_debug(int on) {
    std::lock_guard lock(settings().mutex);
    settings().debug = on != 0;
}

void iface_set_max_answer_size(std::size_t bytes) {
    std::lock_guard lock(settings().mutex);
    settings().maxAnswer = bytes == 0 ? kIfaceDefaultMaxAnswerSize : bytes;
}

std::size_t iface_max_answer_size(void) {
    std::lock_guard lock(settings().mutex);
    return settings().maxAnswer;
}

void iface_set_proxy(const char* host, const char* port) {
    // Null leaves the proxy as it is; an empty host or port removes it.
    if (host == nullptr || port == nullptr) return;
    std::size_t hostLength = std::strlen(host);
    std::size_t portLength = std::strlen(port);
    std::lock_guard lock(settings().mutex);
    // The colon is not counted: lengths adding up to 255 are accepted and give a text of 256
    // characters, while 256 clears the proxy instead of cutting it short.
    if (hostLength == 0 || portLength == 0 || hostLength + portLength > kMaxProxyLength) {
        settings().proxy.clear();
    } else {
        settings().proxy = std::string(host) + ":" + port;
    }
}

int iface_get_failure_count(void) {
    return gFailures.load(std::memory_order_relaxed);
}

}  // extern "C"
