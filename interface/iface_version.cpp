// The version store, its process-wide holder and the stored server date.
#include "interface/iface_version.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "interface/iface_cache.h"
#include "interface/iface_envelope.h"
#include "interface/iface_xml_guard.h"
#include "platform/core/FileWriter.h"

namespace {

// A record is 28 bytes: the code sits in the first 22, and the last 6 are written as zeros and
// ignored on reading. Both sizes define the files on disk, so changing either makes stored lists
// unreadable.
constexpr std::size_t kRecordBytes = 28;
constexpr std::size_t kRecordCodeBytes = 22;
constexpr std::size_t kConfigurationWidth = 100;
// The default server address: configuration; no operation of this client asks for it.
constexpr const char* kDefaultServerAddress = "http://127.0.0.1:11786/";

// Held by the iface_store_* wrappers for a whole operation, file access included. The
// iface_verstore_* functions take no lock themselves, and since the mutex is not recursive, a
// store operation must not call a wrapper that locks it.
std::mutex storeLock;
VersionStore* store = nullptr;  // guarded by storeLock

std::mutex dateLock;
char serverDate[kServerDateBytes] = {};  // guarded by dateLock

// Allocates with malloc because the copies are released with free(); the result is null when
// memory runs out.
char* copyText(const std::string& text) {
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

bool exists(const char* path) {
    // A queued write may not have reached the disk yet. With stat alone, iface_verstore_update
    // could take such a file for missing and write an empty text over it.
    if (core::FileWriter::shared().pending(path)) return true;
    struct stat info {};
    return stat(path, &info) == 0;
}

// A code of a list record or an answer: at most 21 bytes, ended at a character boundary.
std::string codeText(const char* bytes) {
    std::size_t length = strnlen(bytes, kRecordCodeBytes);
    // A field without a NUL fills all 22 bytes and must lose at least one to leave room for the
    // terminator in CodeListEntry. If a three-byte character occupies bytes 19 to 21, a cut at 21
    // would split it, so 19 bytes remain.
    if (length == kRecordCodeBytes) length = iface_utf8_safe_length_n(bytes, kRecordCodeBytes - 1);
    return std::string(bytes, length);
}

std::vector<std::string> loadList(const char* path) {
    std::vector<std::string> codes;
    if (!path) return codes;
    // The list as written last (it may still wait in the file writer).
    const auto read = core::FileWriter::shared().read(path);
    // An unreadable or missing file counts as an empty list, so the first list an answer brings is
    // longer and gets stored.
    if (!read) return codes;
    const std::string& bytes = *read;
    // An incomplete record at the end is dropped: a file of 60 bytes yields the records at 0 and
    // 28, and the last 4 bytes are ignored.
    for (std::size_t at = 0; at + kRecordBytes <= bytes.size(); at += kRecordBytes)
        codes.push_back(codeText(bytes.data() + at));
    return codes;
}

void writeList(const char* path, const std::vector<std::string>& codes) {
    // The zero fill supplies the padding. Codes come from answerList with at most 21 bytes, so
    // each copy stays inside its code field and keeps a NUL behind it.
    std::string bytes(codes.size() * kRecordBytes, '\0');
    for (std::size_t i = 0; i < codes.size(); ++i)
        std::memcpy(bytes.data() + i * kRecordBytes, codes[i].data(), codes[i].size());
    iface_write_file(path, bytes.data(), bytes.size());
}

// The answer's code list: the code of each item, read within that item; an item without its
// code stays with an empty code and ends the collection.
bool answerList(const char* answerText, int loginFlag, std::vector<std::string>& codes) {
    if (!answerText) return false;
    IfaceDocument doc(iface_parse_text(answerText, std::strlen(answerText)));
    if (!doc) return false;
    const char* itemName = loginFlag ? "ADD_ITEM_LOGIN" : "ADD_ITEM";
    const char* codeName = loginFlag ? "CODE_LOGIN" : "CODE";
    for (IXML_Node* item = iface_next_element(&doc->n, itemName, nullptr); item;
         item = iface_next_element(&doc->n, itemName, item)) {
        // Starts empty for each item, so an item without a code cannot repeat the code of the item
        // before it.
        char code[kRecordCodeBytes] = {};
        bool found = iface_get_element_text(item, codeName, code, sizeof code) == 0;
        codes.push_back(code);
        if (!found) break;
    }
    // An answer without items reports false, and mergeList then leaves the stored list alone
    // instead of emptying it.
    return !codes.empty();
}

// Replaces the stored list of that login state when the answer's list changed it.
void mergeList(VersionStore* self, const char* answerText, int loginFlag) {
    std::vector<std::string> fresh;
    if (!answerList(answerText, loginFlag, fresh)) return;
    const char* path = loginFlag ? self->loginListPath : self->guestListPath;
    std::vector<std::string> stored = loadList(path);
    bool changed = fresh.size() > stored.size();
    // Codes are compared position by position, so the order matters: stored A, B against a fresh
    // B, A counts as a change.
    for (std::size_t i = 0; !changed && i < fresh.size() && i < stored.size(); ++i)
        changed = fresh[i] != stored[i];
    if (!changed) return;
    // The cache is marked before the list is written. If the process stops in between, the old
    // list is still stored and the next answer differs again; in the reverse order the lists would
    // match and the outdated cache would stay.
    iface_cache_mark_list(loginFlag ? 1 : 0);
    writeList(path, fresh);
}

void makeFolders(const std::string& folder) {
    // The search starts at 1 to skip the leading slash of an absolute path. "/a/b/" creates "/a"
    // and then "/a/b"; mkdir failing on a folder that already exists is expected, so results are
    // not checked.
    for (std::size_t slash = folder.find('/', 1); slash != std::string::npos;
         slash = folder.find('/', slash + 1))
        mkdir(folder.substr(0, slash).c_str(), 0700);
    mkdir(folder.c_str(), 0700);
}

}  // namespace

extern "C" {

int iface_verstore_new(VersionStore** holder) {
    if (!holder) return 2;
    // Zero-filled memory keeps the path pointers null until init sets them, which lets destroy run
    // on a store whose init failed.
    auto* created = static_cast<VersionStore*>(std::calloc(1, sizeof(VersionStore)));
    if (!created) return 3;
    created->init = iface_verstore_init;
    created->destroy = iface_verstore_destroy;
    created->update = iface_verstore_update;
    created->getList = iface_verstore_get_list;
    created->getServerUrl = iface_verstore_get_server_url;
    created->check = iface_verstore_check;
    created->updateLoginList = iface_verstore_update_login_list;
    *holder = created;
    return 0;
}

int iface_verstore_init(VersionStore* self, const char* folder) {
    if (!self || !folder || !*folder) return 1;
    // The file names are appended directly, so the folder must end with a slash. Run this once per
    // store, because the path fields are assigned without releasing earlier values.
    std::string base = folder;
    makeFolders(base);
    self->folder = copyText(base);
    self->configurationPath = copyText(base + "checkVerConf.xml");
    self->serverUrlPath = copyText(base + "Serverurl");
    self->guestListPath = copyText(base + "Verchecklist");
    self->loginListPath = copyText(base + "Verchecklistlogin");
    // After a partial failure the copies already made stay in the store, and the caller must
    // release them with destroy.
    bool ok = self->folder && self->configurationPath && self->serverUrlPath &&
              self->guestListPath && self->loginListPath;
    return ok ? 0 : 1;
}

void iface_verstore_destroy(VersionStore* self) {
    if (!self) return;
    std::free(self->folder);
    std::free(self->configurationPath);
    std::free(self->serverUrlPath);
    std::free(self->guestListPath);
    std::free(self->loginListPath);
    std::free(self);
}

void iface_verstore_update(VersionStore* self, const char* answerText, int loginFlag) {
    if (!self || !answerText || !self->configurationPath) return;
    if (!exists(self->configurationPath)) iface_write_file(self->configurationPath, "", 0);

    IfaceDocument doc(iface_parse_text(answerText, std::strlen(answerText)));
    if (!doc) return;
    char value[kConfigurationWidth] = {};
    // Only the presence of these elements matters; each value overwrites the last and is not used.
    // A missing one rejects the answer before the configuration, address or lists are touched.
    for (const char* name : {"CONF_VER", "CLIENT_VER", "DOWN_TYPE"})
        if (iface_get_element_text(&doc->n, name, value, sizeof value) != 0) return;
    char loginUrl[kConfigurationWidth] = {};
    if (iface_get_element_text(&doc->n, "NEW_LOGIN_URL", loginUrl, sizeof loginUrl) != 0) return;

    iface_write_file(self->configurationPath, answerText, std::strlen(answerText));
    // An empty address leaves the previously stored one in place.
    if (loginUrl[0] != '\0') iface_write_file(self->serverUrlPath, loginUrl, std::strlen(loginUrl));
    mergeList(self, answerText, loginFlag != 0 ? 1 : 0);
}

void iface_verstore_get_list(VersionStore* self, CodeListEntry** place, int loginFlag) {
    if (!self || !place) return;
    // Only flag 1 selects the login list here, whereas iface_verstore_update treats any value
    // other than 0 as login.
    std::vector<std::string> codes =
        loadList(loginFlag == 1 ? self->loginListPath : self->guestListPath);
    CodeListEntry* head = nullptr;
    CodeListEntry** tail = &head;
    for (const std::string& code : codes) {
        auto* entry = static_cast<CodeListEntry*>(std::calloc(1, sizeof(CodeListEntry)));
        // When memory runs out, the entries built so far are still handed over as a shorter list.
        if (!entry) break;
        std::memcpy(entry->code, code.data(), code.size());
        *tail = entry;
        tail = &entry->next;
    }
    // An empty list leaves *place untouched, so callers should set it to null beforehand to
    // recognise that case.
    if (head) *place = head;
}

void iface_verstore_get_server_url(VersionStore* self, char** place) {
    if (!self || !place) return;
    *place = copyText(kDefaultServerAddress);
}

int iface_verstore_check(VersionStore*, const char* text) {
    // The budget check comes first so that an over-budget text is turned away before the parser
    // builds a tree from it.
    if (!text || !iface_xml_within_budget(text, std::strlen(text), &kIfaceAnswerBudget)) return 1;
    IXML_Document* doc = ixmlParseBuffer(text);
    if (!doc) return 1;
    ixmlDocument_free(doc);
    return 0;
}

void iface_verstore_update_login_list(VersionStore* self, const char* answerText) {
    if (!self || !answerText || !self->loginListPath) return;
    // Unlike a start-up answer, a login answer needs none of the configuration elements and leaves
    // "checkVerConf.xml" and "Serverurl" as they are.
    mergeList(self, answerText, 1);
}

void iface_code_list_free(CodeListEntry* list) {
    while (list) {
        // The link is read before the entry is freed, since it lives inside that entry.
        CodeListEntry* next = list->next;
        std::free(list);
        list = next;
    }
}

int iface_store_setup(const char* sessionFolder) {
    if (!sessionFolder || !*sessionFolder) return 2;
    std::lock_guard<std::mutex> guard(storeLock);
    // The earlier store goes first, so a failure further down leaves no store at all and the other
    // wrappers do nothing until a set-up succeeds.
    if (store) {
        store->destroy(store);
        store = nullptr;
    }
    VersionStore* created = nullptr;
    int result = iface_verstore_new(&created);
    if (result != 0) return result;
    if (created->init(created, (std::string(sessionFolder) + "/Configfile/").c_str()) != 0) {
        created->destroy(created);
        return 1;
    }
    // Published only after init succeeded, so the wrappers do not meet a store with missing paths.
    store = created;
    return 0;
}

void iface_store_destroy(void) {
    std::lock_guard<std::mutex> guard(storeLock);
    if (store) store->destroy(store);
    store = nullptr;
}

void iface_store_update(const char* answerText, int loginFlag) {
    if (!answerText) return;
    std::lock_guard<std::mutex> guard(storeLock);
    if (store) store->update(store, answerText, loginFlag);
}

void iface_store_update_login_list(const char* answerText) {
    if (!answerText) return;
    std::lock_guard<std::mutex> guard(storeLock);
    if (store) store->updateLoginList(store, answerText);
}

void iface_store_get_list(CodeListEntry** place, int loginFlag) {
    if (!place) return;
    std::lock_guard<std::mutex> guard(storeLock);
    // The entries are separate allocations, so the caller may keep using the list after the lock
    // is released or the store is destroyed.
    if (store) store->getList(store, place, loginFlag);
}

int iface_store_check(const char* text) {
    return iface_verstore_check(nullptr, text);
}

void iface_set_server_date(const char* date) {
    if (!date || !*date) return;
    std::lock_guard<std::mutex> guard(dateLock);
    // Clearing first removes the tail of a longer earlier date. At most 23 bytes are copied next,
    // so the last byte stays NUL.
    std::memset(serverDate, 0, sizeof serverDate);
    std::memcpy(serverDate, date, strnlen(date, kServerDateBytes - 1));
}

void iface_get_server_date(char* place, std::size_t bound) {
    if (!place || bound == 0) return;
    std::lock_guard<std::mutex> guard(dateLock);
    // One byte is reserved for the terminator: a bound of 11 yields at most 10 characters, and a
    // bound of 1 yields an empty text.
    std::size_t length = strnlen(serverDate, bound - 1);
    std::memcpy(place, serverDate, length);
    place[length] = '\0';
}

}  // extern "C"
