// libcurl is loaded at its first use rather than at the client's start: its chain of libraries
// (TLS, Kerberos, LDAP, SSH and more, a quarter of what the client maps) took a tenth of the
// start before the window, though no request goes out before the first frame. This library
// defines the part of libcurl's interface the client calls: the first call loads
// "libcurl.so.4" (RTLD_LOCAL, once, from any thread) and each call goes on to libcurl's own
// function. When the library cannot be loaded, every call fails as libcurl reports a failure
// (a null handle, CURLE_FAILED_INIT, ...), so a request ends as a network failure.
// Thread rule: any thread.
#pragma once

namespace curllib {

// SSL_CTX_set_cert_store of the TLS library libcurl uses (called from libcurl's TLS context
// callback, with libcurl loaded); `context` is an SSL_CTX*, `store` an X509_STORE* whose
// reference the context takes.
void setCertStore(void* context, void* store);

}  // namespace curllib
