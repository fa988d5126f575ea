// The one flow every business operation of the client interface library runs: allocate the
// zero-filled answer record (or build first), look the answer up in the answer cache, build
// the request, stop a cache-only request that found nothing, post, read the answer by its
// status, store an accepted answer in the cache, copy the body into the record and release
// the working texts. An operation is a constant OperationSpec (its interface id, record
// sizes, cache rule, hooks and, for operations with codecs of their own, its builder and
// reader) and one small entry function that hands its records to runOperation.
// Thread rule: runOperation keeps its state on the calling thread; it runs on any request
// worker thread, several at once, and posts with the thread's cancel token.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>

#include "interface/iface_cache.h"
#include "interface/iface_layout.h"
#include "interface/iface_records.h"

namespace iface {

// Where the answer of a call came from.
enum class AnswerSource {
    NotSent,  // no request text, or a cache-only request: nothing sent
    Cache,    // the answer cache delivered the text
    Server,   // the request went to the server (whatever the status then was)
};

// When the request header's cache-only flag "1" stops the call after the build.
enum class CacheOnlyTest {
    Never,
    Always,
    WhenCached,  // only when the cache rule admits this request
};

struct OperationSpec {
    // Selects the table codecs (when build/read are null) and is handed to the transport.
    std::int32_t interfaceId = 0;
    std::size_t answerSize = sizeof(AnswerHeader);  // the whole answer record
    std::size_t headerOffset = 0;                    // the RequestHeader within the request
    // Build before the answer record is allocated; a failed build leaves the pointer null.
    bool buildFirst = false;
    CacheOnlyTest cacheOnly = CacheOnlyTest::Never;
    // Whether a cache-only stop sets the answer's cache-only-miss flag.
    bool reportCacheOnlyMiss = true;
    // Cache rule: fills the entry (zero-filled before) and answers whether this request reads
    // and writes it. Asked before the lookup and again before the store. Null: no cache. The
    // table family's cached operations use tableCacheRule (the cached-operations table).
    bool (*cacheRule)(const OperationSpec& spec, const void* request, CacheEntry* entry) = nullptr;
    // Codecs of the operation's own (null: the interface tables by interfaceId). build returns
    // 0 on success; read returns 0 for an accepted body, any other value is the status.
    int (*build)(const void* request, char** requestText, char* codeText) = nullptr;
    int (*read)(const char* answerText, std::size_t length, void* body) = nullptr;
    // Called on status 200 after the reader ran, whatever its result, with the answer text and
    // the body image (version store, server date).
    void (*afterRead)(const void* request, const char* answerText, const void* body) = nullptr;
    // Called last before the body is copied, with the answer's source (UPDATE_FLAG).
    void (*finish)(const void* request, void* body, AnswerSource source) = nullptr;
    // The body's lists and allocated texts, released by the free function: by the body's
    // layout, or by freeBody for a body of an operation's own codecs. Null: nothing to release.
    const IfaceRecordLayout* bodyLayout = nullptr;
    void (*freeBody)(void* body) = nullptr;
};

// Runs the flow for one call. `answer` is the caller's answer pointer; it stays as it was when
// request or answer is null, or when nothing could be allocated.
void runOperation(const OperationSpec& spec, const void* request, void** answer);

// Releases an answer record of the spec: its body's lists and texts, then the record.
void freeAnswer(const OperationSpec& spec, void* answer);

// The request header of a request record of the spec.
inline const RequestHeader* requestHeader(const OperationSpec& spec, const void* request) {
    return reinterpret_cast<const RequestHeader*>(static_cast<const char*>(request) +
                                                  spec.headerOffset);
}

// Status-200 answer reading of the table family: parses the text once and hands the checked
// document to the reader of the interface id. Returns 2 (no text), 6 (not XML) or 0;
// *accepted (may be null) tells whether the reader accepted the body.
int readTableAnswer(const char* answerText, std::size_t length, std::int32_t interfaceId,
                    void* body, bool* accepted);

// The body image is copied right after the header: an answer record whose body is a member
// `body` has no gap there.
template <typename Answer>
constexpr bool bodyFollowsHeader() {
    if constexpr (requires { &Answer::body; }) {
        return offsetof(Answer, body) == sizeof(AnswerHeader);
    } else {
        return true;
    }
}

// Typed face of an operation: binds the request and answer record types to their spec, so
// that an entry function is one line and cannot pass the wrong record.
template <typename Request, typename Answer>
struct Operation {
    static_assert(bodyFollowsHeader<Answer>(), "the body must follow the header directly");
    const OperationSpec& spec;
    void run(const Request* request, Answer** answer) const {
        assert(spec.answerSize == sizeof(Answer));
        runOperation(spec, request, reinterpret_cast<void**>(answer));
    }
    void release(Answer* answer) const { freeAnswer(spec, answer); }
};

// The cache rule of the cached-operations table: the row of spec.interfaceId fills the entry
// from the request record and tells whether this request is cached (interface/table/
// cache_rules.cpp). False for an id without a row.
bool tableCacheRule(const OperationSpec& spec, const void* request, CacheEntry* entry);

// Defines an entry function and its free function from a spec (one line per operation).
#define IFACE_ENTRY(name, Request, Answer, spec)                                  \
    extern "C" void name(const Request* request, Answer** answer) {               \
        ::iface::Operation<Request, Answer>{spec}.run(request, answer);          \
    }                                                                            \
    extern "C" void name##_free(Answer* answer) { ::iface::freeAnswer(spec, answer); }

// Whole-text equality of a header's interface code with a text.
bool interfaceCodeIs(const RequestHeader& header, const char* code);

}  // namespace iface
