// How an operation of the direct family runs: its builder and reader, its answer size, where it
// posts (the transport chooses by code) and its cache rule. Internal to the interface library.
// Thread rule: the descriptors are constant; each run works on its own state.
#pragma once

#include <cstddef>

#include "interface/iface_cache.h"
#include "interface/direct/iface_direct_codec.h"

namespace iface_direct {

using Builder = int (*)(const void* request, char** requestText, char* codeText);
// Reads into the zero-filled answer image (its header untouched); 0 or the failure number.
using Reader = int (*)(const char* answerText, std::size_t length, void* answerImage);
// Releases what the reader allocated in a record (not the record).
using Releaser = void (*)(void* record);

// The cache of an operation. entryFor fills the entry of a request and answers false when this
// request is not cached; it is asked before the lookup and again before the store.
struct CacheRule {
    bool (*entryFor)(const void* request, CacheEntry* entry);
    bool purgeOldMonths = false;  // the past-month purge runs before each read
    bool cacheOnly = false;       // the request header's cache-only flag is honoured
};

struct DirectOp {
    std::size_t answerSize;
    Builder build;
    Reader read = nullptr;  // null: the answer is the header alone
    Releaser release = nullptr;
    const CacheRule* cache = nullptr;
    int interfaceId = 0;  // handed to the transport
};

// Runs one operation: allocates the zero-filled answer record into *answer, answers from the
// cache or builds, posts and reads, and sets the status and its text.
void runDirect(const void* request, void** answer, const DirectOp& op);

// Frees a record of that operation, lists and texts first; null does nothing.
void freeDirect(void* record, const DirectOp& op);

}  // namespace iface_direct
