// The stand-in's TLS material: a test CA and a server certificate for "localhost" (SAN
// DNS:localhost, IP:127.0.0.1) signed by it, kept in a data folder as "ca.pem", "server.pem"
// and "server.key" (key file 0600). Made once with OpenSSL and reused while they are valid.
// Thread rule: one call at a time per folder.
#pragma once

#include <string>

namespace standin {

class TestCertificates {
  public:
    explicit TestCertificates(std::string folder);

    // Loads valid material from the folder or makes new; false (with `error`) on failure.
    bool ensure(std::string* error);

    std::string caPath() const { return folder_ + "/ca.pem"; }
    std::string certPath() const { return folder_ + "/server.pem"; }
    std::string keyPath() const { return folder_ + "/server.key"; }

  private:
    bool valid() const;
    bool generate(std::string* error);
    std::string folder_;
};

}  // namespace standin
