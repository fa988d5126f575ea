// The version store of the client interface library: the last start-up configuration and the
// code lists of the advertisement sets offered to a guest ("Verchecklist") and to a signed-in
// user ("Verchecklistlogin"), kept in the folder "Configfile/" under the session folder; when a
// list changes, the cached advertisement list of that login state is emptied. Beside it, the
// server date of the last start-up answer, the clock of the answer cache's month rule.
// List files are sequences of 28-byte records (bytes 0 to 21: the code, NUL-padded).
// Thread rule: the process-wide store is reached only through the iface_store_* wrappers, which
// hold one lock over every store operation; files are written to a temporary file and renamed.
// The server date has a lock of its own. The XML check needs no state and runs unlocked.
#pragma once

#include <cstddef>

extern "C" {

// One code of a list in memory.
struct CodeListEntry {
    char code[22];  // NUL-terminated, cut at a UTF-8 boundary
    CodeListEntry* next;
};

struct VersionStore;
// The store's operations, each given the store first.
typedef int (*VersionStoreInit)(VersionStore* store, const char* folder);
typedef void (*VersionStoreDestroy)(VersionStore* store);
typedef void (*VersionStoreUpdate)(VersionStore* store, const char* answerText, int loginFlag);
typedef void (*VersionStoreGetList)(VersionStore* store, CodeListEntry** place, int loginFlag);
typedef void (*VersionStoreGetServerUrl)(VersionStore* store, char** place);
typedef int (*VersionStoreCheck)(VersionStore* store, const char* text);
typedef void (*VersionStoreUpdateLoginList)(VersionStore* store, const char* answerText);

struct VersionStore {
    VersionStoreInit init;                        // slot 1: set up the folder and paths
    VersionStoreDestroy destroy;                  // slot 2: release the store
    VersionStoreUpdate update;                    // slot 3: take a start-up answer
    VersionStoreGetList getList;                  // slot 4: load a stored code list
    VersionStoreGetServerUrl getServerUrl;        // slot 5: the default server address
    VersionStoreCheck check;                      // slot 6: is a text XML
    VersionStoreUpdateLoginList updateLoginList;  // slot 7: take a login answer
    char* folder;                                 // session folder + "/Configfile/"
    char* configurationPath;                      // folder + "checkVerConf.xml"
    char* serverUrlPath;                          // folder + "Serverurl"
    char* guestListPath;                          // folder + "Verchecklist"
    char* loginListPath;                          // folder + "Verchecklistlogin"
};

// Allocates a zero-filled store with its seven operations into *holder. 0; 2 without a holder;
// 3 when the allocation fails.
int iface_verstore_new(VersionStore** holder);
// Stores a copy of the folder, creates it when missing (0700) and builds the paths. 0, or 1.
int iface_verstore_init(VersionStore* store, const char* folder);
void iface_verstore_destroy(VersionStore* store);
// A start-up answer: it must be XML with CONF_VER, NEW_LOGIN_URL, CLIENT_VER and DOWN_TYPE;
// it then becomes "checkVerConf.xml", its NEW_LOGIN_URL "Serverurl", and its code list (login
// list when loginFlag is not 0, else guest list) replaces the stored one when it changed.
void iface_verstore_update(VersionStore* store, const char* answerText, int loginFlag);
// Loads the login (flag 1) or guest list; a list that is not empty goes into *place (free it
// with iface_code_list_free).
void iface_verstore_get_list(VersionStore* store, CodeListEntry** place, int loginFlag);
// A new copy (free()) of the default server address.
void iface_verstore_get_server_url(VersionStore* store, char** place);
// 0 when the text parses as an XML document, else 1. The store may be null.
int iface_verstore_check(VersionStore* store, const char* text);
// A login answer: only the login code list is updated.
void iface_verstore_update_login_list(VersionStore* store, const char* answerText);

void iface_code_list_free(CodeListEntry* list);

// The process-wide store. Set-up creates it in sessionFolder + "/Configfile/" (replacing an
// earlier one): 0, or not 0 with no store. The other wrappers do nothing without a store or
// without their text / place.
int iface_store_setup(const char* sessionFolder);
void iface_store_destroy(void);
void iface_store_update(const char* answerText, int loginFlag);
void iface_store_update_login_list(const char* answerText);
void iface_store_get_list(CodeListEntry** place, int loginFlag);
// The XML check behind iface_check_xml: 0 when the text is an XML document, else 1.
int iface_store_check(const char* text);

// The server date: a text of at most 23 characters (a longer text keeps its first 23).
inline constexpr std::size_t kServerDateBytes = 24;
// A text that is not empty becomes the stored server date.
void iface_set_server_date(const char* date);
// Copies the stored server date ("" before the first start-up answer) into place.
void iface_get_server_date(char* place, std::size_t bound);

}  // extern "C"
