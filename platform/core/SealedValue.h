// SealedValue: seals secrets that the client keeps on disk (the remembered service
// password "F001-3", the share kits' access and refresh tokens) with a per-installation random key.
// The key (256 bits) is made at first use and kept in the home in "secret.key", mode 0600. A sealed
// value is Base64 text of nonce (12 bytes), AES-256-GCM ciphertext and tag (16 bytes), so it still
// fits where a Base64 text was stored. The name of the slot the value is kept in ("F001-3") is
// bound to it as associated data: a value copied into another slot does not open there.
//
// The key file is made under a lock that holds across processes, so two processes starting
// at once agree on one key. A key file that exists but is damaged (not 32 bytes) is never
// replaced: the secrets sealed under it may still be recovered from a backup of it. Sealing
// and opening then fail, and the damage is reported once on standard error.
// Thread rule: every member may be called from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace core {

class SealedValue {
  public:
    static constexpr const char* kKeyFileName = "secret.key";

    // The sealed form of `plain` for `slot`; empty when the key cannot be made or read.
    static std::string seal(std::string_view plain, std::string_view slot);
    // The plain text of a value sealed for `slot`; nullopt when it is not one of ours (wrong
    // key, other slot, changed bytes, not Base64) or the key is unusable.
    static std::optional<std::string> open(std::string_view sealed, std::string_view slot);
};

}  // namespace core
