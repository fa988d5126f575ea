// StoredSecret: seals secrets that the client keeps on disk (the remembered service
// password "F001-3", third-party access tokens) with a per-installation random key. The
// key (256 bits) is made at first use and kept in the home in "secret.key", mode 0600.
// A sealed value is Base64 text of nonce (12 bytes), AES-256-GCM ciphertext and tag
// (16 bytes), so it still fits where a Base64 text was stored.
// Thread rule: every member may be called from any thread (the key file is made under a
// lock).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dataflow {

class StoredSecret {
  public:
    static constexpr const char* kKeyFileName = "secret.key";

    // The sealed form of `plain`; empty when the key cannot be made or read.
    static std::string seal(std::string_view plain);
    // The plain text of a sealed value; nullopt when it is not one of ours (wrong key,
    // changed bytes, not Base64).
    static std::optional<std::string> open(std::string_view sealed);
};

}  // namespace dataflow
