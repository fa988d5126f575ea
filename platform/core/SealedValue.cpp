#include "platform/core/SealedValue.h"

#include "platform/core/AppPaths.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Codec.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>

namespace core {

namespace {

constexpr std::size_t kKeySize = 32;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
using Key = std::array<unsigned char, kKeySize>;

struct CipherCtxDeleter {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

// The installation key of the current home, made when missing.
std::optional<Key> installationKey() {
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    const auto path = AppPaths::home() / SealedValue::kKeyFileName;
    if (auto bytes = readFileBytes(path); bytes && bytes->size() == kKeySize) {
        Key key;
        std::copy(bytes->begin(), bytes->end(), key.begin());
        return key;
    }
    Key key;
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) return std::nullopt;
    const std::string_view raw(reinterpret_cast<const char*>(key.data()), key.size());
    if (!writeFileAtomic(path, raw, 0600)) return std::nullopt;
    return key;
}

}  // namespace

std::string SealedValue::seal(std::string_view plain) {
    const auto key = installationKey();
    if (!key) return "";
    std::string out(kNonceSize + plain.size() + kTagSize, '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    if (RAND_bytes(nonce, kNonceSize) != 1) return "";
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    auto* cipher = nonce + kNonceSize;
    if (!ctx ||
        EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key->data(), nonce) != 1 ||
        EVP_EncryptUpdate(ctx.get(), cipher, &len,
                          reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), cipher + len, &len) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, cipher + plain.size()) !=
            1) {
        return "";
    }
    return Codec::base64Encode(out);
}

std::optional<std::string> SealedValue::open(std::string_view sealed) {
    const auto bytes = Codec::base64Decode(sealed);
    if (!bytes || bytes->size() < kNonceSize + kTagSize) return std::nullopt;
    const auto key = installationKey();
    if (!key) return std::nullopt;
    const unsigned char* nonce = bytes->data();
    const unsigned char* cipher = nonce + kNonceSize;
    const std::size_t cipherSize = bytes->size() - kNonceSize - kTagSize;
    std::string plain(cipherSize, '\0');
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    if (!ctx ||
        EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key->data(), nonce) != 1 ||
        EVP_DecryptUpdate(ctx.get(), out, &len, cipher, static_cast<int>(cipherSize)) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize,
                            const_cast<unsigned char*>(cipher + cipherSize)) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), out + len, &len) != 1) {
        return std::nullopt;
    }
    return plain;
}

}  // namespace core
