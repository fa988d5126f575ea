// The answer cache of the client interface library: raw answer texts of rarely changing
// operations kept on disk, encrypted with AES-128-CBC (zero IV, zero padding to 16 bytes), in
// files under the cache root or the session folder named by a directory, a key and a file
// name; the month rule of past bills, and the purges of stale months and changed data sets.
// Folders are created 0700 and files 0600. Every path level must be a plain name (no "/",
// "\\", ".", ".." and not longer than its field); an entry that is not is never read or
// written. Nothing is done while the base folder is not set up.
// Thread rule: every function may run on any request worker thread at once. Files are written
// to a temporary file and renamed over the old one, so a reader sees either the old or the new
// text whole; the cache key is guarded by a lock.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

enum CacheLocation : std::int32_t {
    kCacheInRoot = 0,           // under the cache root
    kCacheInSessionFolder = 1,  // under the session folder
};

// One cache file, filled by the operation before each read or write (zero-filled first).
struct CacheEntry {
    char directory[20];     // first path level; may be empty
    char key[128];          // second path level; may be empty
    char fileName[60];      // the file; required
    char* data;             // after a read: the decrypted text (the caller frees it) or null;
                            // before a write: the text to store (not taken over)
    std::int32_t location;  // a CacheLocation
};

// The fourteen data-set versions of the data-version answer (interface id 53), each a text of
// 30 bytes, in the order of the answer record.
struct DataVersionList {
    char HALL_ID[30];
    char WLAN_ID[30];
    char BUSINESS_ID[30];
    char SEARCHKEY_ID[30];
    char MASSAGE_ID[30];
    char MARKET_ID[30];
    char FAVOUR_ID[30];
    char TARIFF_ID[30];
    char OPNM_ID[30];
    char FDBACK_TM[30];
    char CNM_ID[30];
    char IPADFBUS_ID[30];
    char IPADSBUS_ID[30];
    char PROVDIV_ID[30];
};

// Bytes of a path place for iface_cache_make_dirs.
inline constexpr std::size_t kCachePathMax = 1024;

// Fills an entry's three names and location; 0, or 1 when a text does not fit its field (the
// entry's file name is then left empty, so the entry is never read or written).
int iface_cache_entry_fill(CacheEntry* entry, const char* directory, const char* key,
                           const char* fileName, std::int32_t location);

// Reads and decrypts the entry's file into entry->data; a missing, empty or unreadable file,
// or an entry that is not plain, leaves data null. Always 0.
int iface_cache_read(CacheEntry* entry);
// Encrypts entry->data and replaces the entry's file with it (atomically); nothing reported.
void iface_cache_write(const CacheEntry* entry);

// AES-128-CBC with the cache key and a zero IV over the input padded with zero bytes to a
// multiple of 16. mode 1 encrypts, any other mode decrypts. *output receives a new buffer
// (free()) of the padded length plus one zero byte; *outputLength the padded length.
// 0, or 1 when an argument is missing or the cipher fails (nothing stored).
int iface_cache_cipher(const unsigned char* input, std::size_t inputLength, unsigned char** output,
                       std::size_t* outputLength, int mode);
// Sets the cache key: exactly 16 bytes of text. 0, or 1 (the key stays as it was). The
// default is the key the client has always used, so existing cache files stay readable.
int iface_set_cache_key(const char* key);

// Build the folder path of an entry (base "/" directory "/" key "/", empty levels left out)
// under the cache root / the session folder into pathPlace (kCachePathMax bytes) and create the
// missing folders. 0, or 1 when there is no base folder or a level is not a plain name.
int iface_cache_make_dirs(char* pathPlace, const char* directory, const char* key);
int iface_session_cache_make_dirs(char* pathPlace, const char* directory, const char* key);

// 1 when the text is a plain file name: not empty, not "." or "..", no "/" or "\\".
int iface_is_plain_name(const char* name);

// 1 when the first two characters of month equal the stored server date's month (the two
// characters after its first "-"), and also when the stored date has no "-"; else 0.
int iface_is_current_month(const char* month);
// The stored server date's month, 1 to 12; 0 when unknown.
int iface_server_month(void);

// Before a bill-detail read: when cache root/directory/key is missing, deletes cache
// root/directory; otherwise deletes the month entries outside the five months before the
// server month. 1, or 0 when the entry is missing.
int iface_purge_old_months(const CacheEntry* entry);
// Deletes the cache folder of every data set whose version differs (guest folders when
// loggedIn is 0; "98" for guests only). 1 when no data set of this login state changed, else 0.
int iface_purge_changed_versions(int loggedIn, const DataVersionList* newList,
                                 const DataVersionList* oldList);
// Deletes cache root/"11" (monthly bills) / session folder/"64" (bill-detail access).
void iface_purge_cache_dir(void);
void iface_purge_session_cache_dir(void);
// Empties the cached advertisement list of that login state (a zero-length file, a miss).
void iface_cache_mark_list(int loggedIn);
// Deletes a file, or a folder with everything in it (links are removed, never followed).
// 0, -1 when the path does not exist, -2 when a folder cannot be opened.
int iface_remove_tree(const char* path);

// Replaces the file at path with the bytes, whole: a temporary file (0600) in the same folder
// renamed over it. 0, or 1 (the old file stays).
int iface_write_file(const char* path, const void* bytes, std::size_t length);

// The cache-key form of a coordinate: the part before the first "." and the three characters
// after it (the point dropped); a coordinate without "." whole. At most 23 characters; out
// holds 24 bytes.
void iface_shorten_coordinate(const char* coordinate, char* out);

}  // extern "C"
