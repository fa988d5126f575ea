// Trust of the service endpoint and what posts share: one trust store per CA bundle (the
// system's trusted certificates plus the bundle), built once and handed to every connection,
// and with it one libcurl share handle for the DNS cache, the public-suffix list of the
// cookie engine and the TLS sessions that later posts resume.
#include <openssl/x509.h>
#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "interface/iface_transport_detail.h"
#include "platform/curl/CurlLibrary.h"

namespace iface::detail {

namespace {

struct StoreFree {
    void operator()(X509_STORE* st) const { X509_STORE_free(st); }
};

// "path|inode|size|mtime": a bundle replaced on disk (same path, other file) is read again.
std::string bundleVersion(const std::string& caBundle) {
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
    return version;
}

}  // namespace

struct TlsContext {
    std::unique_ptr<X509_STORE, StoreFree> store;  // null when the bundle cannot be read
    CURLSH* share = nullptr;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;

    TlsContext() = default;
    TlsContext(const TlsContext&) = delete;
    TlsContext& operator=(const TlsContext&) = delete;
    // The last post that used this context has released its handle before it lets go.
    ~TlsContext() {
        if (share != nullptr) curl_share_cleanup(share);
    }

    void makeShare() {
        share = curl_share_init();
        if (share == nullptr) return;
        bool ok =
            curl_share_setopt(share, CURLSHOPT_LOCKFUNC,
                              +[](CURL*, curl_lock_data data, curl_lock_access, void* p) {
                                  static_cast<TlsContext*>(p)->locks[data].lock();
                              }) == CURLSHE_OK &&
            curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC,
                              +[](CURL*, curl_lock_data data, void* p) {
                                  static_cast<TlsContext*>(p)->locks[data].unlock();
                              }) == CURLSHE_OK &&
            curl_share_setopt(share, CURLSHOPT_USERDATA, this) == CURLSHE_OK;
        for (curl_lock_data data :
             {CURL_LOCK_DATA_DNS, CURL_LOCK_DATA_PSL, CURL_LOCK_DATA_SSL_SESSION}) {
            ok = ok && curl_share_setopt(share, CURLSHOPT_SHARE, data) == CURLSHE_OK;
        }
        if (!ok) {
            // Posts then go without sharing rather than with a half-configured share.
            curl_share_cleanup(share);
            share = nullptr;
        }
    }
};

std::shared_ptr<TlsContext> tlsContext(const std::string& caBundle) {
    static std::mutex mutex;
    static auto* current = new std::shared_ptr<TlsContext>;
    static auto* currentVersion = new std::string;
    const std::string version = bundleVersion(caBundle);
    std::lock_guard lock(mutex);
    if (*current && version == *currentVersion) return *current;
    auto made = std::make_shared<TlsContext>();
    std::unique_ptr<X509_STORE, StoreFree> store(X509_STORE_new());
    if (store && X509_STORE_set_default_paths(store.get()) == 1 &&
        (caBundle.empty() || X509_STORE_load_file(store.get(), caBundle.c_str()) == 1)) {
        made->store = std::move(store);
    }
    made->makeShare();
    *current = made;
    *currentVersion = version;
    return made;
}

CURLSH* shareHandle(const TlsContext& context) {
    return context.share;
}

CURLcode useTrustStore(CURL*, void* sslCtx, void* userData) {
    const auto* context = static_cast<const TlsContext*>(userData);
    if (!context->store) return CURLE_SSL_CACERT_BADFILE;
    X509_STORE_up_ref(context->store.get());
    curllib::setCertStore(sslCtx, context->store.get());  // the context takes it
    return CURLE_OK;
}

}  // namespace iface::detail
