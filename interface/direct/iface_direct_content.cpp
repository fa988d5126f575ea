// The content search codecs (16, 80): matches sorted into businesses, activities and notices.
#include <cstdlib>
#include <cstring>

#include "interface/direct/iface_direct.h"
#include "interface/direct/iface_direct_codec.h"
#include "interface/iface_records.h"

namespace iface_direct {
namespace {

constexpr Field kContentSearchRequest[] = {
    IFACE_FIELD(ContentSearchRequest, LOC_CITY), IFACE_FIELD(ContentSearchRequest, LOC_PROVINCE),
    IFACE_FIELD(ContentSearchRequest, KEY_NAME), IFACE_FIELD(ContentSearchRequest, SECH_TYPE),
    IFACE_FIELD(ContentSearchRequest, CUR_PAGE)};
constexpr Field kTotalCount[] = {IFACE_FIELD(ContentSearchAnswer, TOTAL_COUNT)};
constexpr Field kMatch[] = {IFACE_FIELD(ContentSearchItem, PRODUCT_ID),
                           IFACE_FIELD(ContentSearchItem, PRODUCT_NAME),
                           IFACE_FIELD(ContentSearchItem, SECH_TYPE)};

// The list a match of that type belongs to, or null for a type no list takes.
ContentSearchItem** listOf(ContentSearchAnswer* answer, const char* type) {
    if (std::strcmp(type, "0") == 0) return &answer->businessList;
    if (std::strcmp(type, "1") == 0) return &answer->movableList;
    if (std::strcmp(type, "3") == 0) return &answer->announcementList;
    return nullptr;
}

}  // namespace
}  // namespace iface_direct

using namespace iface_direct;

extern "C" {

int iface_build_content_search_request(const void* request, char** requestText, char* codeText) {
    return buildRequest(request, kContentSearchRequest, requestText, codeText);
}

// A match with a missing field ends the reading and is not kept.
int iface_read_content_search_answer(const char* answerText, std::size_t length,
                                     void* answerImage) {
    if (!answerImage) return kStatusArgumentMissing;
    ParsedAnswer parsed(answerText, length, "ROOT");
    if (parsed.result != 0 || !parsed.root) return parsed.result;
    auto* answer = static_cast<ContentSearchAnswer*>(answerImage);
    int missing = readFields(parsed.root, kTotalCount, answer);
    if (missing != 0) return missing;
    IXML_Node* list = childElement(parsed.root, "INFO_LIST");
    for (IXML_Node* node = childElement(list, "ITEM"); node; node = nextSiblingElement(node, "ITEM")) {
        ContentSearchItem match{};
        missing = readFields(node, kMatch, &match);
        if (missing != 0) return missing;
        ContentSearchItem** target = listOf(answer, match.SECH_TYPE);
        if (!target) continue;
        ContentSearchItem* item = appendItem(target);
        if (!item) return 0;
        *item = match;
    }
    return 0;
}

void iface_release_content_search(ContentSearchAnswer* answer) {
    if (!answer) return;
    freeItems(answer->businessList);
    freeItems(answer->movableList);
    freeItems(answer->announcementList);
}

}  // extern "C"
