/*
 * Builds a private certificate chain with OpenSSL, a self-signed CA and one server certificate
 * signed by it, and keeps it on disk between runs. ensure() first lets valid() judge the three
 * stored files as one set; if that fails, generate() makes new keys and replaces all of them. The
 * CA's private key is never written, so a lone server certificate cannot be reissued under an
 * existing CA. Keys, certificates and open files are held in unique_ptr aliases, and a null one is
 * how the helpers report failure.
 */
#include "standin/TestCertificates.h"

#include <fcntl.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <utility>

namespace standin {
namespace {

struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
    void operator()(X509* c) const { X509_free(c); }
};
struct BnFree {
    void operator()(BIGNUM* b) const { BN_free(b); }
};
struct FileClose {
    void operator()(FILE* f) const { std::fclose(f); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;
using File = std::unique_ptr<FILE, FileClose>;

File openRead(const std::string& path) {
    return File(std::fopen(path.c_str(), "r"));
}

// Null covers both a file that cannot be opened and one that holds no PEM certificate; valid()
// treats the two alike.
Cert readCert(const std::string& path) {
    File f = openRead(path);
    return Cert(f ? PEM_read_X509(f.get(), nullptr, nullptr, nullptr) : nullptr);
}

Key readKey(const std::string& path) {
    File f = openRead(path);
    return Key(f ? PEM_read_PrivateKey(f.get(), nullptr, nullptr, nullptr) : nullptr);
}

// `value` uses OpenSSL's configuration syntax, where a leading "critical," sets the critical flag.
// X509_add_ext stores a copy, so the extension is freed here whether or not adding worked.
bool addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // "hash" takes the key from `cert` and "keyid" takes the identifier from `issuer`, so the
    // public key must be set before any extension is added.
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (ext == nullptr) return false;
    bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

// With a null `issuer` the certificate signs itself, and `issuerKey` must then be the private half
// of `key`. The result is null if a checked step fails.
Cert makeCert(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, bool isCa) {
    Cert cert(X509_new());
    std::unique_ptr<BIGNUM, BnFree> serial(BN_new());
    // A serial of at most 63 bits stays positive and fits in 8 bytes. Version value 2 means X.509
    // v3, the version that allows extensions.
    if (!cert || !serial || BN_rand(serial.get(), 63, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) != 1 ||
        BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(cert.get())) == nullptr ||
        X509_set_version(cert.get(), 2) != 1) {
        return nullptr;
    }
    // Starting a day in the past lets a client whose clock runs a little behind accept a fresh
    // certificate.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -24L * 3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3650L * 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("SelfService stand-in"), -1,
                               -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    // A self-signed certificate copies its own subject as issuer, so the subject entries have to
    // be complete by now.
    X509* signer = issuer != nullptr ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    bool ok = addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    if (isCa) {
        ok = ok && addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE") &&
             addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        // The authority key identifier is copied from the CA's subject key identifier;
        // "keyid:always" makes this fail if the CA has none.
        ok = ok && addExtension(cert.get(), signer, NID_basic_constraints, "CA:FALSE") &&
             addExtension(cert.get(), signer, NID_key_usage,
                          "critical,digitalSignature,keyEncipherment") &&
             addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth") &&
             addExtension(cert.get(), signer, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1") &&
             addExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
    }
    // Signing comes last because the signature covers every field set above.
    if (!ok || X509_sign(cert.get(), issuerKey, EVP_sha256()) == 0) return nullptr;
    return cert;
}

// Writes through a temporary file renamed into place; `mode` applies from creation on.
template <typename WriteFn>
bool writeFile(const std::string& path, mode_t mode, WriteFn write) {
    // The temporary file lies in the target's own folder, since rename() replaces a file
    // atomically only within one file system.
    std::string temp = path + ".XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    ::fchmod(fd, mode);
    File f(::fdopen(fd, "w"));
    if (!f) {
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    bool ok = write(f.get()) == 1;
    // fclose() stands first so that it runs even after a failed write, and its result reveals data
    // that could not be flushed. release() keeps FileClose from closing the file again.
    ok = std::fclose(f.release()) == 0 && ok;
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace

TestCertificates::TestCertificates(std::string folder) : folder_(std::move(folder)) {}

bool TestCertificates::valid() const {
    Cert ca = readCert(caPath());
    Cert cert = readCert(certPath());
    Key key = readKey(keyPath());
    if (!ca || !cert || !key) return false;
    // The CA must have signed the certificate, the key must belong to it, and both expiry times
    // must lie ahead. X509_cmp_current_time gives 0 on error, which counts as not valid.
    return X509_verify(cert.get(), X509_get0_pubkey(ca.get())) == 1 &&
           X509_check_private_key(cert.get(), key.get()) == 1 &&
           X509_cmp_current_time(X509_get0_notAfter(cert.get())) > 0 &&
           X509_cmp_current_time(X509_get0_notAfter(ca.get())) > 0;
}

bool TestCertificates::generate(std::string* error) {
    Key caKey(EVP_EC_gen("P-256"));
    Key serverKey(EVP_EC_gen("P-256"));
    if (!caKey || !serverKey) {
        if (error) *error = "cannot make keys";
        return false;
    }
    Cert ca = makeCert(caKey.get(), "SelfService stand-in test CA", nullptr, caKey.get(), true);
    Cert cert = ca ? makeCert(serverKey.get(), "localhost", ca.get(), caKey.get(), false) : nullptr;
    if (!ca || !cert) {
        if (error) *error = "cannot make certificates";
        return false;
    }
    // The chain stops at the first failed write and leaves earlier files replaced. valid() then
    // refuses the mixture, for instance a new key beside the old certificate, so the next ensure()
    // makes a whole new set.
    bool ok = writeFile(keyPath(), 0600,
                        [&](FILE* f) {
                            return PEM_write_PrivateKey(f, serverKey.get(), nullptr, nullptr, 0,
                                                        nullptr, nullptr);
                        }) &&
              writeFile(certPath(), 0644, [&](FILE* f) { return PEM_write_X509(f, cert.get()); }) &&
              writeFile(caPath(), 0644, [&](FILE* f) { return PEM_write_X509(f, ca.get()); });
    if (!ok && error) *error = "cannot write certificates into " + folder_;
    return ok;
}

// The result of mkdir is ignored because the folder usually exists already; a folder that could
// not be made shows up as a write error in generate().
bool TestCertificates::ensure(std::string* error) {
    ::mkdir(folder_.c_str(), 0700);
    if (valid()) return true;
    return generate(error);
}

}  // namespace standin
