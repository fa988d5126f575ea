// How an operation of the direct family runs.
#include "interface/direct/iface_direct_flow.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "interface/iface_envelope.h"
#include "interface/iface_transport.h"

namespace iface_direct {
namespace {

// Runs one operation from request to finished answer record, and frees that record later. The
// answer text comes from the cache or from a built and posted request, and both ways join at the
// reader. The reader fills a separate zeroed image whose body part is copied into the record at
// the end, after a failed reading too, so partial lists belong to the record and freeDirect can
// release them. The texts are held by unique pointers, which free them on the early returns.
struct FreeText {
    void operator()(char* text) const { std::free(text); }
};
using Text = std::unique_ptr<char, FreeText>;

constexpr std::size_t kStatusTextBound = 255;

}  // namespace

void runDirect(const void* request, void** answer, const DirectOp& op) {
    if (!request || !answer) return;
    auto* record = static_cast<AnswerHeader*>(std::calloc(1, op.answerSize));
    *answer = record;
    if (!record) return;
    const auto* header = static_cast<const RequestHeader*>(request);

    CacheEntry entry{};
    bool cached = op.cache && op.cache->entryFor(request, &entry);
    Text answerText;
    std::size_t length = 0;
    int status = 0;
    bool fromCache = false;
    if (cached) {
        if (op.cache->purgeOldMonths) iface_purge_old_months(&entry);
        iface_cache_read(&entry);
        if (entry.data) {
            answerText.reset(entry.data);
            // The text now belongs to answerText; clearing the entry leaves a single owner.
            entry.data = nullptr;
            length = std::strlen(answerText.get());
            status = kStatusSuccess;
            fromCache = true;
        }
    }

    if (!fromCache) {
        char code[64] = {};  // the builders copy at most the header's 40-byte code field
        char* built = nullptr;
        int result = op.build(request, &built, code);
        Text requestText(built);
        // The caller still gets the record here, zeroed as it was allocated.
        if (result != 0 || !requestText || code[0] == '\0') return;
        // Reached only without a cached text, and after a successful build; the bounded compare
        // stays inside the flag field even when it has no terminator.
        if (op.cache && op.cache->cacheOnly &&
            std::strncmp(header->cacheOnly, "1", sizeof header->cacheOnly) == 0) {
            record->cacheOnlyMiss = 1;
            return;
        }
        char* received = nullptr;
        status = iface_post(*header, requestText.get(), op.interfaceId, code, &received, &length);
        answerText.reset(received);
    }

    std::unique_ptr<char, FreeText> image;
    if (status == kStatusSuccess && op.read) {
        image.reset(static_cast<char*>(std::calloc(1, op.answerSize)));
        int result = image ? op.read(answerText.get(), length, image.get()) : kStatusArgumentMissing;
        // The reader's number becomes the status as it is, so 2 missing fields give status 2.
        status = result == 0 ? kStatusSuccess : result;
        // Only an answer that its reader accepted is kept; the month may have turned meanwhile.
        if (status == kStatusSuccess && !fromCache && cached &&
            op.cache->entryFor(request, &entry)) {
            // The text is only lent to the entry for the write and taken back, since answerText
            // frees it.
            entry.data = answerText.get();
            iface_cache_write(&entry);
            entry.data = nullptr;
        }
    }
    if (status == kStatusBusinessError) {
        iface_read_error_answer(answerText.get(), length, record);
    } else {
        iface_status_text(status, record->messageText, kStatusTextBound);
    }
    record->status = status;
    if (image && op.answerSize > sizeof(AnswerHeader))
        std::memcpy(reinterpret_cast<char*>(record) + sizeof(AnswerHeader),
                    image.get() + sizeof(AnswerHeader), op.answerSize - sizeof(AnswerHeader));
}

void freeDirect(void* record, const DirectOp& op) {
    if (!record) return;
    if (op.release) op.release(record);
    std::free(record);
}

}  // namespace iface_direct
