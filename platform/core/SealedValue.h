// SealedValue: seals secrets that platform services keep on disk (third-party access and
// refresh tokens of the share kits) with the per-installation key "secret.key" in the home
// (256 bits, made at first use, mode 0600). The sealed form is Base64 text of nonce
// (12 bytes), AES-256-GCM ciphertext and tag (16 bytes) — the key file and the form the
// toolbox uses for the remembered password, so either side opens the other's values.
// Thread rule: every member may be called from any thread (the key file is made under a
// lock).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace core {

class SealedValue {
  public:
    static constexpr const char* kKeyFileName = "secret.key";

    // The sealed form of `plain`; empty when the key cannot be made or read.
    static std::string seal(std::string_view plain);
    // The plain text of a sealed value; nullopt when it is not one of ours (other key,
    // changed bytes, not Base64).
    static std::optional<std::string> open(std::string_view sealed);
};

}  // namespace core
