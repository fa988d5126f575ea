// What the benchmarks' bare libcurl posts share: the trust the client libraries build (the
// system store plus one CA bundle, built once per process), a share handle of chosen kinds,
// and the quantiles of timed repetitions.
#pragma once

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <vector>

namespace benchcurl {

// For CURLOPT_SSL_CTX_FUNCTION, the data a `const char*` naming the CA bundle: the system
// store plus that bundle, built on the first connection and handed to every later one.
inline CURLcode installBuiltTrust(CURL*, void* ctx, void* caPath) {
    static X509_STORE* store = [caPath] {
        X509_STORE* made = X509_STORE_new();
        if (X509_STORE_set_default_paths(made) != 1 ||
            X509_STORE_load_file(made, static_cast<const char*>(caPath)) != 1)
            std::abort();
        return made;
    }();
    X509_STORE_up_ref(store);
    SSL_CTX_set_cert_store(static_cast<SSL_CTX*>(ctx), store);
    return CURLE_OK;
}

// For CURLOPT_WRITEFUNCTION: takes the body and keeps nothing.
inline size_t discardBody(char*, size_t size, size_t count, void*) {
    return size * count;
}

// A share handle (never freed) that shares `kinds` between the handles attached to it.
inline CURLSH* newShare(std::initializer_list<curl_lock_data> kinds) {
    CURLSH* share = curl_share_init();
    for (curl_lock_data kind : kinds) curl_share_setopt(share, CURLSHOPT_SHARE, kind);
    return share;
}

// The `q` quantile (0.5: the median) of `v`, the nearest rank.
inline double quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, std::size_t(q * double(v.size() - 1) + 0.5))];
}

}  // namespace benchcurl
