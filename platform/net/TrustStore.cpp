#include "platform/net/TrustStore.h"

#include "platform/curl/CurlLibrary.h"

#include <openssl/x509.h>
#include <sys/stat.h>

#include <memory>
#include <mutex>

namespace net {
namespace {

struct StoreFree {
    void operator()(X509_STORE* store) const { X509_STORE_free(store); }
};

// The file's identity and last change, so that a replaced bundle is read again.
std::string stampOf(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return path;
    return path + "|" + std::to_string(st.st_ino) + "|" + std::to_string(st.st_size) + "|" +
           std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

class Stores {
  public:
    // A new reference to the store of `bundle`, or null when it cannot be built.
    X509_STORE* acquire(std::string bundle) {
        // A bundle that is not there adds nothing to trust; one that cannot be read fails.
        struct stat st {};
        if (!bundle.empty() && ::stat(bundle.c_str(), &st) != 0) bundle.clear();
        const std::string stamp = stampOf(bundle);
        std::lock_guard lock(mutex_);
        if (!store_ || stamp != stamp_) {
            std::unique_ptr<X509_STORE, StoreFree> built(X509_STORE_new());
            if (!built || X509_STORE_set_default_paths(built.get()) != 1) return nullptr;
            if (!bundle.empty() && X509_STORE_load_file(built.get(), bundle.c_str()) != 1) {
                return nullptr;
            }
            store_ = std::move(built);
            stamp_ = stamp;
        }
        X509_STORE_up_ref(store_.get());
        return store_.get();
    }

  private:
    std::mutex mutex_;
    std::unique_ptr<X509_STORE, StoreFree> store_;
    std::string stamp_;
};

Stores& stores() {
    static Stores* s = new Stores;  // lives as long as the process's connections
    return *s;
}

}  // namespace

CURLcode TrustStore::install(CURL*, void* sslContext, void* bundle) {
    X509_STORE* store = stores().acquire(*static_cast<const std::string*>(bundle));
    if (store == nullptr) return CURLE_SSL_CACERT_BADFILE;
    curllib::setCertStore(sslContext, store);  // the context takes the reference
    return CURLE_OK;
}

}  // namespace net
