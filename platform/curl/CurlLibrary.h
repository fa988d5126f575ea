// libcurl is loaded at its first use rather than at the client's start: its chain of libraries
// (TLS, Kerberos, LDAP, SSH and more, a quarter of what the client maps) took a tenth of the
// start before the window, though no request goes out before the first frame. This library
// defines the part of libcurl's interface the client calls: the first call loads
// "libcurl.so.4" (RTLD_LOCAL, once, from any thread) and each call goes on to libcurl's own
// function. A library that lacks one of those functions (a libcurl older than the client's
// needs, such as one without `curl_multi_poll`) is not used at all. When the library cannot be
// loaded or is not used, every call fails as libcurl reports a failure (a null handle,
// CURLE_FAILED_INIT, ...), so a request ends as a network failure, and `unavailable` says why.
// The environment variable "SELFSERVICE_LIBCURL", when set, names the library file loaded
// instead of "libcurl.so.4" (a test points it at a missing or incomplete library).
// Thread rule: any thread.
#pragma once

namespace curllib {

// What every failure of an unavailable libcurl reports.
inline constexpr const char* kNotLoaded = "libcurl could not be loaded";

// Null once libcurl is loaded with every function the client calls; otherwise `kNotLoaded`.
// The first call loads the library (on the calling thread) when nothing has yet.
const char* unavailable();

// SSL_CTX_set_cert_store of the TLS library libcurl uses (called from libcurl's TLS context
// callback, with libcurl loaded); `context` is an SSL_CTX*, `store` an X509_STORE* whose
// reference the context takes.
void setCertStore(void* context, void* store);

}  // namespace curllib
