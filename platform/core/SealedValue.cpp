#include "platform/core/SealedValue.h"

#include "platform/core/AppPaths.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/FileWriter.h"
#include "platform/core/Codec.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace core {

namespace {

constexpr std::size_t kKeySize = 32;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
constexpr const char* kLockFileName = "secret.key.lock";
using Key = std::array<unsigned char, kKeySize>;

struct CipherCtxDeleter {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

// Holds an exclusive lock on a file in the home for as long as it lives; the lock also
// excludes other processes.
class HomeLock {
  public:
    explicit HomeLock(const std::filesystem::path& path)
        : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (fd_ < 0) return;
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(fd_);
                fd_ = -1;
                return;
            }
        }
    }
    ~HomeLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    HomeLock(const HomeLock&) = delete;
    HomeLock& operator=(const HomeLock&) = delete;
    bool held() const { return fd_ >= 0; }

  private:
    int fd_;
};

// Says once per key file that it is damaged and kept; never prints key material.
void reportDamagedKey(const std::filesystem::path& path) {
    static std::mutex mutex;
    static std::set<std::string> reported;
    std::lock_guard lock(mutex);
    if (reported.insert(path.string()).second) {
        std::fprintf(stderr,
                     "The key file %s is damaged; it is kept as it is, and the secrets sealed "
                     "with it cannot be read until it is restored.\n",
                     path.c_str());
    }
}

// The installation key of the current home, made when missing; nullopt when it cannot be
// made or the existing key file is damaged.
std::optional<Key> installationKey() {
    static std::mutex mutex;  // threads of this process; the file lock covers other processes
    std::lock_guard lock(mutex);
    const auto home = AppPaths::home();
    const auto path = home / SealedValue::kKeyFileName;
    auto fromBytes = [](const std::string& bytes) {
        Key key;
        std::copy(bytes.begin(), bytes.end(), key.begin());
        return key;
    };
    auto existing = [&path]() -> std::optional<std::optional<std::string>> {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) return std::nullopt;
        return readFileBytes(path);  // inner nullopt: there, but unreadable
    };
    // The common case needs no file lock: a key file that is there and whole.
    if (auto bytes = existing(); bytes && *bytes && (*bytes)->size() == kKeySize) {
        return fromBytes(**bytes);
    }
    HomeLock fileLock(home / kLockFileName);
    if (!fileLock.held()) return std::nullopt;
    if (auto bytes = existing()) {
        if (*bytes && (*bytes)->size() == kKeySize) return fromBytes(**bytes);  // made meanwhile
        reportDamagedKey(path);
        return std::nullopt;
    }
    Key key;
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) return std::nullopt;
    const std::string_view raw(reinterpret_cast<const char*>(key.data()), key.size());
    // In place at once (temporary file and rename, under the lock), so that this process and
    // any other read this key from now on; its flush to disk, which may wait long on a busy
    // disk, is left to the file writer's thread. A kill leaves the key whole: the written file
    // is the kernel's already. Only a crash of the system before the flush can lose it, which
    // reads as a damaged key (reported, the sealed values then unreadable).
    if (!FileWriter::shared().replaceNow(path, raw, 0600)) return std::nullopt;
    return key;
}

bool fitsInt(std::size_t n) {
    return n <= static_cast<std::size_t>(std::numeric_limits<int>::max());
}

}  // namespace

std::string SealedValue::seal(std::string_view plain, std::string_view slot) {
    if (!fitsInt(plain.size()) || !fitsInt(slot.size())) return "";
    const auto key = installationKey();
    if (!key) return "";
    std::string out(kNonceSize + plain.size() + kTagSize, '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    if (RAND_bytes(nonce, kNonceSize) != 1) return "";
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    int aadLen = 0;
    auto* cipher = nonce + kNonceSize;
    if (!ctx ||
        EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key->data(), nonce) != 1 ||
        EVP_EncryptUpdate(ctx.get(), nullptr, &aadLen,
                          reinterpret_cast<const unsigned char*>(slot.data()),
                          static_cast<int>(slot.size())) != 1 ||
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

std::optional<std::string> SealedValue::open(std::string_view sealed, std::string_view slot) {
    if (!fitsInt(slot.size())) return std::nullopt;
    const auto bytes = Codec::base64Decode(sealed);
    if (!bytes || bytes->size() < kNonceSize + kTagSize || !fitsInt(bytes->size())) {
        return std::nullopt;
    }
    const auto key = installationKey();
    if (!key) return std::nullopt;
    const unsigned char* nonce = bytes->data();
    const unsigned char* cipher = nonce + kNonceSize;
    const std::size_t cipherSize = bytes->size() - kNonceSize - kTagSize;
    std::string plain(cipherSize, '\0');
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    int aadLen = 0;
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    if (!ctx ||
        EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key->data(), nonce) != 1 ||
        EVP_DecryptUpdate(ctx.get(), nullptr, &aadLen,
                          reinterpret_cast<const unsigned char*>(slot.data()),
                          static_cast<int>(slot.size())) != 1 ||
        EVP_DecryptUpdate(ctx.get(), out, &len, cipher, static_cast<int>(cipherSize)) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize,
                            const_cast<unsigned char*>(cipher + cipherSize)) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), out + len, &len) != 1) {
        return std::nullopt;
    }
    return plain;
}

}  // namespace core
