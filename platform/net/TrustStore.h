// TrustStore: the certificates a TLS peer of the HTTP client must chain to: the system's
// trusted certificates plus one configured CA bundle. The store is built once per bundle
// (and again when the bundle file changes) and shared by every connection.
// Thread rule: every member may be called from any thread.
#pragma once

#include <curl/curl.h>

#include <string>

namespace net {

class TrustStore {
  public:
    // For CURLOPT_SSL_CTX_FUNCTION; the data is a `const std::string*` naming the bundle
    // ("" or a missing file: the system store alone). Fails the handshake when the bundle
    // is there but cannot be read.
    static CURLcode install(CURL* handle, void* sslContext, void* bundle);
};

}  // namespace net
