// The answer cache: encrypted answer files, their paths, the month rule and the purges.
#include "interface/iface_cache.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include <openssl/evp.h>

#include "interface/iface_transport.h"
#include "interface/iface_version.h"
#include "platform/core/FileWriter.h"

namespace {

// Maps a directory, key and file name to a path under the cache root or the session folder, and
// stores, reads back and deletes encrypted answer texts there. An entry must be filled before it
// is read or written. A write encrypts the text and hands the bytes to the shared file writer,
// which stores them later, so a read asks that writer for waiting content before it opens the
// file, and a tree removal discards waiting content before it deletes. The purges choose their
// folders by the server month or by comparing version lists. The cache key is the state kept here,
// used and replaced under its own lock.
constexpr std::size_t kBlock = 16;
constexpr std::size_t kKeyLength = 16;

// The key the client has always used; kept as the default so existing files stay readable.
std::mutex keyLock;
// Exactly kKeyLength characters with no terminating zero, so copy it by length and never treat it
// as a C string. Take keyLock for every access.
unsigned char cacheKey[kKeyLength] = {'z', 'u', 'm', 'k', 'a', 'v', 'e', 'b',
                                      'r', 'o', 'd', 'n', 'i', 'f', 't', 's'};

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

// Deleter for unique_ptr, which skips it for a null pointer, so a failed opendir never reaches
// closedir.
struct DirClose {
    void operator()(DIR* dir) const { closedir(dir); }
};

// Closes the descriptor on every early return; a failed open leaves -1, which is skipped. Do not
// copy an instance, since both copies would close the same descriptor.
struct FdClose {
    int fd;
    ~FdClose() {
        if (fd >= 0) close(fd);
    }
};

// Reads a fixed-width record field without running past its end. A field needs room for its zero
// byte, so the 20-byte directory holds at most 19 characters.
bool fieldText(const char* field, std::size_t width, std::string& out) {
    std::size_t length = strnlen(field, width);
    if (length == width) return false;  // not NUL-terminated within its field
    out.assign(field, length);
    return true;
}

// A level of a path: empty (left out) or a plain name.
bool plainOrEmpty(const std::string& level) {
    return level.empty() || iface_is_plain_name(level.c_str());
}

// Creates one level only, so callers must go from the top down. The result is ignored because the
// folder usually exists already; a real failure shows up when the file itself is opened or
// written.
void makeFolder(const std::string& path) {
    mkdir(path.c_str(), 0700);
}

// Base folder + "/" + directory + "/" + key + "/" (empty levels left out), creating the
// missing folders; false when there is no base or a level is not plain.
bool folderPath(const char* base, const std::string& directory, const std::string& key,
                std::string& out) {
    // Both levels are checked before any folder is created, so a refused path leaves nothing
    // behind on disk.
    if (!base || !*base || !plainOrEmpty(directory) || !plainOrEmpty(key)) return false;
    out = base;
    makeFolder(out);
    out += '/';
    // Directory comes before key because each folder needs its parent. With base "/c", directory
    // "11" and an empty key the result is "/c/11/"; the trailing slash lets callers append a file
    // name directly.
    for (const std::string* level : {&directory, &key}) {
        if (level->empty()) continue;
        out += *level;
        makeFolder(out);
        out += '/';
    }
    return true;
}

// The full path of an entry's file, its folders created; false when the entry is not usable.
bool entryPath(const CacheEntry* entry, std::string& out) {
    std::string directory, key, fileName;
    if (!fieldText(entry->directory, sizeof entry->directory, directory) ||
        !fieldText(entry->key, sizeof entry->key, key) ||
        !fieldText(entry->fileName, sizeof entry->fileName, fileName) ||
        !iface_is_plain_name(fileName.c_str()))
        return false;
    // Any location other than kCacheInSessionFolder falls back to the cache root.
    const char* base =
        entry->location == kCacheInSessionFolder ? iface_session_folder() : iface_cache_root();
    // This creates the folders for reads as well as writes, so even a cache miss can leave empty
    // folders.
    if (!folderPath(base, directory, key, out)) return false;
    out += fileName;
    return true;
}

// Hands the file's new content to the file writer, which replaces it whole and durably
// (temporary file in the same folder, fsync, rename; readable by the owner only) on its own
// thread a moment later, so that no request and no screen waits on the disk. Until then the
// readers below are given the waiting content.
bool writeAtomically(const std::string& path, const unsigned char* bytes, std::size_t length) {
    // A null pointer becomes empty content. The bytes are copied into a string for the writer, so
    // the caller may free its buffer as soon as this returns.
    const std::string_view text(reinterpret_cast<const char*>(bytes), bytes ? length : 0);
    core::FileWriter::shared().write(path, std::string(text), 0600);
    return true;
}

// The two characters after the stored server date's first "-", or false without a "-".
bool serverMonthText(std::string& out) {
    char date[kServerDateBytes] = {};
    iface_get_server_date(date, sizeof date);
    const char* dash = std::strchr(date, '-');
    if (!dash) return false;
    // Takes fewer than two characters when the text ends early, so the result can be empty even
    // though true is returned.
    out.assign(dash + 1, strnlen(dash + 1, 2));
    return true;
}

// The month entries kept by the purge for server month m (1 to 12; 0 keeps nothing).
bool keepMonth(int m, long n) {
    // The window wraps over the year end: for month 3 it keeps 1 to 3 and 10 to 12, and drops 4 to
    // 9.
    if (m >= 1 && m <= 5) return n <= m || n >= m + 7;
    if (m == 6) return n <= 5;
    // For month 9 this keeps 4 to 8; the current month itself is dropped here, unlike in the first
    // branch.
    if (m >= 7 && m <= 12) return n >= m - 5 && n <= m - 1;
    return false;
}

}  // namespace

extern "C" {

int iface_cache_entry_fill(CacheEntry* entry, const char* directory, const char* key,
                           const char* fileName, std::int32_t location) {
    if (!entry) return 1;
    auto fits = [](const char* text, std::size_t width) {
        return !text || std::strlen(text) < width;
    };
    // The fields are cleared before the lengths are checked, so a refused entry has an empty file
    // name, which entryPath rejects. The texts passed in must therefore not point into this entry.
    // The data pointer is not touched.
    std::memset(entry->directory, 0, sizeof entry->directory);
    std::memset(entry->key, 0, sizeof entry->key);
    std::memset(entry->fileName, 0, sizeof entry->fileName);
    entry->location = location;
    if (!fits(directory, sizeof entry->directory) || !fits(key, sizeof entry->key) ||
        !fits(fileName, sizeof entry->fileName))
        return 1;
    if (directory) std::strcpy(entry->directory, directory);
    if (key) std::strcpy(entry->key, key);
    if (fileName) std::strcpy(entry->fileName, fileName);
    return 0;
}

int iface_cache_read(CacheEntry* entry) {
    if (!entry) return 0;
    // The old pointer is dropped without being freed, so a caller that reuses an entry must free
    // the earlier text first.
    entry->data = nullptr;
    std::string path;
    if (!entryPath(entry, path)) return 0;
    std::string bytes;
    // Waiting content is the same encrypted bytes the file will hold, so both branches continue
    // into the same decryption.
    if (auto waiting = core::FileWriter::shared().pending(path)) {
        bytes = std::move(*waiting);  // written a moment ago, not yet on disk
    } else {
        FdClose file{open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW)};
        if (file.fd < 0) return 0;
        struct stat info {};
        // Only a regular file is accepted, because its size fixes how many bytes the loop below
        // expects.
        if (fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) return 0;
        bytes.assign(static_cast<std::size_t>(info.st_size), '\0');
        std::size_t done = 0;
        // A read may return fewer bytes than asked, so it repeats until the size is reached. An
        // interrupted call is retried; an error or an early end of file counts as a miss.
        while (done < bytes.size()) {
            ssize_t got = read(file.fd, bytes.data() + done, bytes.size() - done);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return 0;
            done += static_cast<std::size_t>(got);
        }
    }
    if (bytes.empty()) return 0;
    unsigned char* plain = nullptr;
    std::size_t plainLength = 0;
    // The buffer carries an extra zero byte and the padding is zeros too, so the text ends
    // properly as a C string without its original length being stored.
    if (iface_cache_cipher(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                           &plain, &plainLength, 0) == 0)
        entry->data = reinterpret_cast<char*>(plain);
    return 0;
}

void iface_cache_write(const CacheEntry* entry) {
    if (!entry || !entry->data) return;
    std::string path;
    if (!entryPath(entry, path)) return;
    unsigned char* cipher = nullptr;
    std::size_t cipherLength = 0;
    // The length comes from strlen, so the text must be zero-terminated. An empty text gives a
    // zero-length file, which later reads as a miss.
    if (iface_cache_cipher(reinterpret_cast<const unsigned char*>(entry->data),
                           std::strlen(entry->data), &cipher, &cipherLength, 1) != 0)
        return;
    writeAtomically(path, cipher, cipherLength);
    std::free(cipher);
}

int iface_cache_cipher(const unsigned char* input, std::size_t inputLength, unsigned char** output,
                       std::size_t* outputLength, int mode) {
    if (!input || !output || !outputLength) return 1;
    // Rounds up to whole blocks: 17 bytes become 32, while 16 stay 16 and 0 stays 0.
    std::size_t padded = (inputLength + kBlock - 1) / kBlock * kBlock;
    std::string in(padded, '\0');
    std::memcpy(in.data(), input, inputLength);
    unsigned char key[kKeyLength];
    {
        // The key is copied under the lock so that the cipher runs without holding it, and a key
        // change cannot mix two keys within one call.
        std::lock_guard<std::mutex> guard(keyLock);
        std::memcpy(key, cacheKey, kKeyLength);
    }
    const unsigned char iv[kBlock] = {};
    // The extra byte ends the text and also keeps the allocation non-zero for empty input.
    auto* out = static_cast<unsigned char*>(std::calloc(padded + 1, 1));
    if (!out) return 1;
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> context(EVP_CIPHER_CTX_new());
    int encrypt = mode == 1 ? 1 : 0;
    int written = 0, finalWritten = 0;
    // Library padding is switched off because the input is already whole blocks; otherwise
    // encryption would add a block and decryption would expect one. The outputs are set only after
    // every step succeeds.
    bool ok = context &&
              EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key, iv, encrypt) == 1 &&
              EVP_CIPHER_CTX_set_padding(context.get(), 0) == 1 &&
              (padded == 0 || EVP_CipherUpdate(context.get(), out, &written,
                                               reinterpret_cast<const unsigned char*>(in.data()),
                                               static_cast<int>(padded)) == 1) &&
              EVP_CipherFinal_ex(context.get(), out + written, &finalWritten) == 1;
    if (!ok) {
        std::free(out);
        return 1;
    }
    out[padded] = 0;
    *output = out;
    *outputLength = padded;
    return 0;
}

// Files already stored are not re-encrypted, so those written under the previous key no longer
// decrypt to their text.
int iface_set_cache_key(const char* key) {
    if (!key || std::strlen(key) != kKeyLength) return 1;
    std::lock_guard<std::mutex> guard(keyLock);
    std::memcpy(cacheKey, key, kKeyLength);
    return 0;
}

// A null level counts as empty. The length check comes after the folders are made, and it leaves
// room for the terminating zero.
int iface_cache_make_dirs(char* pathPlace, const char* directory, const char* key) {
    std::string path;
    if (!pathPlace ||
        !folderPath(iface_cache_root(), directory ? directory : "", key ? key : "", path) ||
        path.size() >= kCachePathMax)
        return 1;
    std::memcpy(pathPlace, path.c_str(), path.size() + 1);
    return 0;
}

int iface_session_cache_make_dirs(char* pathPlace, const char* directory, const char* key) {
    std::string path;
    if (!pathPlace ||
        !folderPath(iface_session_folder(), directory ? directory : "", key ? key : "", path) ||
        path.size() >= kCachePathMax)
        return 1;
    std::memcpy(pathPlace, path.c_str(), path.size() + 1);
    return 0;
}

// Refusing separators and the dot names keeps each path level inside its parent folder.
int iface_is_plain_name(const char* name) {
    if (!name || !*name) return 0;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return 0;
    return std::strpbrk(name, "/\\") == nullptr ? 1 : 0;
}

// Compares text, not numbers: when the server month is "03", a month starting "03" matches but "3"
// does not.
int iface_is_current_month(const char* month) {
    std::string serverMonth;
    if (!serverMonthText(serverMonth)) return 1;
    if (!month) return 1;  // an unknown month is never cached
    return std::strncmp(month, serverMonth.c_str(), 2) == 0 ? 1 : 0;
}

int iface_server_month(void) {
    std::string text;
    if (!serverMonthText(text) || text.empty()) return 0;
    // "03" becomes 3, and a value such as "13" gives 0, as an unknown month does.
    int month = std::atoi(text.c_str());
    return month >= 1 && month <= 12 ? month : 0;
}

int iface_purge_old_months(const CacheEntry* entry) {
    if (!entry) return 0;
    std::string directory, key;
    const char* root = iface_cache_root();
    // An empty directory is refused because the path would then be the cache root itself, and the
    // removal below would delete the whole cache.
    if (!fieldText(entry->directory, sizeof entry->directory, directory) ||
        !fieldText(entry->key, sizeof entry->key, key) || directory.empty() ||
        !iface_is_plain_name(directory.c_str()) || !plainOrEmpty(key) || !root || !*root)
        return 1;
    std::string directoryPath = std::string(root) + "/" + directory;
    std::string keyPath = key.empty() ? directoryPath : directoryPath + "/" + key;
    struct stat info {};
    // When this key has no folder, the whole directory goes, including the folders of other keys.
    if (lstat(keyPath.c_str(), &info) != 0) {
        iface_remove_tree(directoryPath.c_str());
        return 1;
    }
    std::unique_ptr<DIR, DirClose> dir(opendir(keyPath.c_str()));
    if (!dir) return 1;
    // An unknown month gives 0, for which keepMonth keeps nothing, so the key's folder is emptied.
    int month = iface_server_month();
    while (dirent* item = readdir(dir.get())) {
        if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0) continue;
        // Only the leading digits of the name count, and a name without any reads as 0.
        if (!keepMonth(month, std::atol(item->d_name)))
            iface_remove_tree((keyPath + "/" + item->d_name).c_str());
    }
    return 1;
}

int iface_purge_changed_versions(int loggedIn, const DataVersionList* newList,
                                 const DataVersionList* oldList) {
    if (!newList || !oldList) return 1;
    // The offset lets one loop pick the same field out of both lists, so the table order need not
    // follow the record order.
    struct Owner {
        std::size_t offset;
        const char* folder;       // the signed-in user's folder (null: none)
        const char* guestFolder;  // the guest's folder
    };
    // In the order the versions are compared.
    static const Owner owners[] = {
        {offsetof(DataVersionList, HALL_ID), "5", "5"},
        {offsetof(DataVersionList, WLAN_ID), "3", "3"},
        {offsetof(DataVersionList, BUSINESS_ID), "30", "30"},
        {offsetof(DataVersionList, SEARCHKEY_ID), "15", "15"},
        {offsetof(DataVersionList, MASSAGE_ID), "49", "49"},
        {offsetof(DataVersionList, MARKET_ID), "31", "31_999"},
        {offsetof(DataVersionList, FAVOUR_ID), "32", "32"},
        {offsetof(DataVersionList, TARIFF_ID), "59", "59"},
        {offsetof(DataVersionList, OPNM_ID), "60", "60"},
        {offsetof(DataVersionList, FDBACK_TM), "58", "58"},
        {offsetof(DataVersionList, IPADFBUS_ID), "201", "201_999"},
        {offsetof(DataVersionList, IPADSBUS_ID), "202", "202_999"},
        {offsetof(DataVersionList, CNM_ID), "72", "72"},
        {offsetof(DataVersionList, PROVDIV_ID), nullptr, "98"},
    };
    const char* root = iface_cache_root();
    int result = 1;
    for (const Owner& owner : owners) {
        const char* fresh = reinterpret_cast<const char*>(newList) + owner.offset;
        const char* old = reinterpret_cast<const char*>(oldList) + owner.offset;
        // The comparison is bounded by the field width, so a version that fills all 30 bytes
        // without a zero is still compared correctly.
        if (std::strncmp(fresh, old, sizeof newList->HALL_ID) == 0) continue;
        const char* folder = loggedIn ? owner.folder : owner.guestFolder;
        // Skipped before the result is set, so a signed-in user is not told of a change that
        // concerns guests only.
        if (!folder) continue;
        // Reports the change itself, even when there is no cache root to delete from.
        result = 0;
        if (root && *root) iface_remove_tree((std::string(root) + "/" + folder).c_str());
    }
    return result;
}

void iface_purge_cache_dir(void) {
    const char* root = iface_cache_root();
    // Without the check an empty root would turn the path into "/11" at the top of the file
    // system.
    if (root && *root) iface_remove_tree((std::string(root) + "/11").c_str());
}

void iface_purge_session_cache_dir(void) {
    const char* folder = iface_session_folder();
    if (folder && *folder) iface_remove_tree((std::string(folder) + "/64").c_str());
}

void iface_cache_mark_list(int loggedIn) {
    char folder[kCachePathMax];
    if (iface_cache_make_dirs(folder, "", "listfile") != 0) return;
    // Only the value 1 selects the signed-in list, whereas the version purge accepts any non-zero
    // value.
    std::string path =
        std::string(folder) + (loggedIn == 1 ? "AdvertisementLogin" : "Advertisement");
    writeAtomically(path, nullptr, 0);
}

namespace {

// Uses lstat so that a link is unlinked itself rather than entered. A folder that cannot be opened
// gives -2, which is passed up while its siblings are still removed; failures of unlink and rmdir
// are not reported.
int removeTree(const char* path) {
    struct stat info {};
    if (lstat(path, &info) != 0) return -1;
    if (!S_ISDIR(info.st_mode)) {
        unlink(path);
        return 0;
    }
    int result = 0;
    {
        std::unique_ptr<DIR, DirClose> dir(opendir(path));
        if (!dir) return -2;
        while (dirent* item = readdir(dir.get())) {
            if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0)
                continue;
            if (removeTree((std::string(path) + "/" + item->d_name).c_str()) == -2)
                result = -2;
        }
    }
    rmdir(path);
    return result;
}

}  // namespace

int iface_remove_tree(const char* path) {
    if (!path || !*path) return -1;
    // Files under it still waiting in the file writer go with it and never come back.
    core::FileWriter::shared().discard(path);
    return removeTree(path);
}

// Stores the bytes as given, without encryption. A null pointer is accepted only with length 0,
// which empties the file; 0 means the content was handed to the writer, not that it is on disk
// yet.
int iface_write_file(const char* path, const void* bytes, std::size_t length) {
    if (!path || !*path || (!bytes && length > 0)) return 1;
    return writeAtomically(path, static_cast<const unsigned char*>(bytes), length) ? 0 : 1;
}

void iface_shorten_coordinate(const char* coordinate, char* out) {
    if (!out) return;
    // Clearing comes first so that a null coordinate yields an empty text; the two buffers must
    // therefore not overlap.
    std::memset(out, 0, 24);
    if (!coordinate) return;
    std::string text;
    if (const char* point = std::strchr(coordinate, '.')) {
        text.assign(coordinate, point);
        // "31.2304" becomes "31230", and "39.9" becomes "399" because fewer digits are taken as
        // they are.
        text.append(point + 1, strnlen(point + 1, 3));
    } else {
        text = coordinate;
    }
    // At most 23 bytes are copied, so the last of the 24 cleared bytes stays zero.
    std::memcpy(out, text.data(), text.size() < 23 ? text.size() : 23);
}

}  // extern "C"
