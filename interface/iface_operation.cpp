// The common flow of the entry functions.
#include "interface/iface_operation.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "interface/iface_envelope.h"
#include "interface/iface_transport.h"

namespace iface {
namespace {

// Frees with std::free, so a text that a builder, the cache or the transport hands over must come
// from malloc or its relatives.
struct FreeText {
    void operator()(char* text) const { std::free(text); }
};
using OwnedText = std::unique_ptr<char, FreeText>;

// The header's fields add up to 4 + 4 + 12 + 256 + 4 = 280 bytes, so the body starts at byte 280.
constexpr std::size_t kBodyOffset = sizeof(AnswerHeader);
constexpr std::size_t kCodeBytes = 10;

// Builds the request text: true when a text and a code text exist (else nothing is kept).
bool buildRequest(const OperationSpec& spec, const void* request, OwnedText& text, char* code) {
    char* built = nullptr;
    int result = spec.build ? spec.build(request, &built, code)
                            : iface_build_request(request, spec.interfaceId, &built, code);
    // Ownership is taken before the result is checked, so a text left behind by a failed builder
    // is freed too.
    text.reset(built);
    if (result != 0 || !text || code[0] == '\0') {
        text.reset();
        return false;
    }
    return true;
}

// Under WhenCached, a request the cache rule turned down goes on to the server even when its flag
// is "1".
bool cacheOnlyStops(const OperationSpec& spec, const RequestHeader& header, bool cached) {
    switch (spec.cacheOnly) {
        case CacheOnlyTest::Never:
            return false;
        case CacheOnlyTest::WhenCached:
            if (!cached) return false;
            break;
        case CacheOnlyTest::Always:
            break;
    }
    return std::strncmp(header.cacheOnly, "1", sizeof header.cacheOnly) == 0;
}

}  // namespace

bool interfaceCodeIs(const RequestHeader& header, const char* code) {
    // The NUL takes part in the comparison, so "54" does not match "5401"; the width bounds the
    // read when a code fills its field.
    return std::strncmp(header.interfaceCode, code, sizeof header.interfaceCode) == 0;
}

int readTableAnswer(const char* answerText, std::size_t length, std::int32_t interfaceId,
                    void* body, bool* accepted) {
    // Cleared first so that both early returns report a body that was not accepted. A return of 0
    // alone does not mean acceptance: required fields may still be missing.
    if (accepted) *accepted = false;
    if (!answerText || !body) return kStatusArgumentMissing;
    IfaceDocument doc(iface_parse_text(answerText, length));
    if (!doc) return kStatusNotXml;
    std::uint16_t index = iface_reader_index(interfaceId);
    const IfaceRecordLayout* layout = index == kIfaceNoIndex ? nullptr : iface_reader_lookup(index);
    // An id without a reader has no body: a text that parses is all it needs.
    bool ok = layout ? iface_layout_read(&doc->n, layout, body) == 1 : true;
    if (accepted) *accepted = ok;
    return 0;
}

// Once *answer is set, an early return leaves the caller a zero-filled record, whose status 0
// reads as kStatusNothingSent. The caller must still release it.
void runOperation(const OperationSpec& spec, const void* request, void** answer) {
    if (!request || !answer) return;
    const RequestHeader& header = *requestHeader(spec, request);
    // Unsigned subtraction: answerSize must be at least the header's size. A header-only answer
    // gives 0, which skips the table reader and the final copy.
    const std::size_t bodySize = spec.answerSize - kBodyOffset;
    char code[kCodeBytes] = {};
    OwnedText requestText;
    OwnedText answerText;
    std::size_t length = 0;
    CacheEntry entry{};
    AnswerSource source = AnswerSource::NotSent;

    if (spec.buildFirst && !buildRequest(spec, request, requestText, code)) return;
    auto* record = static_cast<AnswerHeader*>(std::calloc(1, spec.answerSize));
    if (!record) return;
    *answer = record;

    const bool cached = spec.cacheRule && spec.cacheRule(spec, request, &entry);
    if (cached) {
        iface_cache_read(&entry);
        if (entry.data) {
            answerText.reset(entry.data);
            // answerText owns the text from here on; clearing the pointer leaves a single owner.
            entry.data = nullptr;
            // The stored text ends at its own NUL, not at the cipher's padded length.
            length = std::strlen(answerText.get());
            source = AnswerSource::Cache;
        }
    }
    int status = kStatusSuccess;
    if (source != AnswerSource::Cache) {
        // By now the record exists, so a failed build returns it with status 0, whereas a failed
        // buildFirst leaves *answer untouched.
        if (!spec.buildFirst && !buildRequest(spec, request, requestText, code)) return;
        if (cacheOnlyStops(spec, header, cached)) {
            if (spec.reportCacheOnlyMiss) record->cacheOnlyMiss = 1;
            return;
        }
        char* received = nullptr;
        status = iface_post(header, requestText.get(), spec.interfaceId, code, &received, &length);
        answerText.reset(received);
        source = AnswerSource::Server;
    }

    // The extra byte keeps the array from being empty when there is no body; the trailing ()
    // zero-fills it, so a failed call copies out zeros.
    std::unique_ptr<unsigned char[]> body(new (std::nothrow) unsigned char[bodySize + 1]());
    if (!body) return;
    if (status == kStatusSuccess) {
        bool accepted = true;
        if (bodySize > 0 || spec.read) {
            if (spec.read) {
                int result = answerText ? spec.read(answerText.get(), length, body.get())
                                        : kStatusArgumentMissing;
                accepted = result == 0;
                status = accepted ? kStatusSuccess : result;
            } else {
                int result = readTableAnswer(answerText.get(), length, spec.interfaceId,
                                             body.get(), &accepted);
                accepted = accepted && result == 0;
                // An answer whose required elements are missing is as unusable as a text that
                // is no XML: the caller gets a failure, never a zero-filled body as success.
                status = result != 0 ? result : accepted ? kStatusSuccess : kStatusNotXml;
            }
        }
        // The text may be null and the body still zero-filled here, so a hook has to cope with
        // both.
        if (spec.afterRead) spec.afterRead(request, answerText.get(), body.get());
        // Only an answer its reader accepted is kept, so the cache never serves a bad text.
        CacheEntry store{};
        if (source == AnswerSource::Server && accepted && status == kStatusSuccess &&
            spec.cacheRule && spec.cacheRule(spec, request, &store)) {
            // The entry only borrows the text; answerText still frees it on return.
            store.data = answerText.get();
            iface_cache_write(&store);
        }
        record->status = status;
        // Passing 255 of the 256 bytes keeps the last one, zeroed by calloc, as the terminator.
        iface_status_text(status, record->messageText, sizeof record->messageText - 1);
    } else if (status == kStatusBusinessError) {
        iface_read_error_answer(answerText.get(), length, record);
        record->status = kStatusBusinessError;
    } else {
        record->status = status;
        iface_status_text(status, record->messageText, sizeof record->messageText - 1);
    }
    // Runs for failed statuses too, but the source is only Cache or Server here, since the NotSent
    // paths have already returned.
    if (spec.finish) spec.finish(request, body.get(), source);
    // A shallow copy: list heads and text pointers now belong to the record, and deleting the
    // image frees only its bytes.
    if (bodySize > 0) std::memcpy(reinterpret_cast<char*>(record) + kBodyOffset, body.get(), bodySize);
}

// The body goes first, because its list heads and text pointers lie inside the record.
void freeAnswer(const OperationSpec& spec, void* answer) {
    if (!answer) return;
    void* body = static_cast<char*>(answer) + kBodyOffset;
    if (spec.bodyLayout) iface_layout_free(spec.bodyLayout, body);
    if (spec.freeBody) spec.freeBody(body);
    std::free(answer);
}

}  // namespace iface
