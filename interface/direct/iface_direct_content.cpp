// The content search codecs (16, 80): matches sorted into businesses, activities and notices.
#include <cstdlib>
#include <cstring>

#include "interface/direct/iface_direct.h"
#include "interface/direct/iface_direct_codec.h"
#include "interface/iface_records.h"

namespace iface_direct {
namespace {

// Builds the content search request from a field table and reads the answer with a loop of its
// own, since the one INFO_LIST is spread over three lists by the SECH_TYPE of each match. The
// reader fills a local ContentSearchAnswer and copies its body part out at the end, after a
// failure too, so the matches gathered before it reach the caller. Releasing goes the other way:
// the record is rebuilt from the body, its lists are freed and the emptied heads are written back.
constexpr IfaceRequestField kContentSearchFields[] = {
    IFACE_SEND(ContentSearchRequest, LOC_CITY), IFACE_SEND(ContentSearchRequest, LOC_PROVINCE),
    IFACE_SEND(ContentSearchRequest, KEY_NAME), IFACE_SEND(ContentSearchRequest, SECH_TYPE),
    IFACE_SEND(ContentSearchRequest, CUR_PAGE)};
constexpr IfaceRequestLayout kContentSearchRequest = requestLayout(kContentSearchFields);
// Uses DIRECT_FIELD, not DIRECT_BODY_FIELD, because readMatches passes the whole record as base;
// the offset therefore counts from the record's start, header included.
constexpr IfaceFieldSpec kTotalCountFields[] = {DIRECT_FIELD(ContentSearchAnswer, TOTAL_COUNT)};
constexpr IfaceRecordLayout kTotalCount =
    fieldsLayout(sizeof(ContentSearchAnswer), kTotalCountFields);
constexpr IfaceFieldSpec kMatchFields[] = {DIRECT_FIELD(ContentSearchItem, PRODUCT_ID),
                                           DIRECT_FIELD(ContentSearchItem, PRODUCT_NAME),
                                           DIRECT_FIELD(ContentSearchItem, SECH_TYPE)};
constexpr IfaceRecordLayout kMatch = fieldsLayout(sizeof(ContentSearchItem), kMatchFields);

// The list a match of that type belongs to, or null for a type no list takes.
ContentSearchItem** listOf(ContentSearchAnswer* answer, const char* type) {
    if (std::strcmp(type, "0") == 0) return &answer->businessList;
    if (std::strcmp(type, "1") == 0) return &answer->movableList;
    if (std::strcmp(type, "3") == 0) return &answer->announcementList;
    return nullptr;
}

// A match with a missing field ends the reading and is not kept.
int readMatches(IXML_Node* root, ContentSearchAnswer& answer) {
    int missing = readFields(root, kTotalCount, &answer);
    if (missing != 0) return missing;
    IXML_Node* list = childElement(root, "INFO_LIST");
    for (IXML_Node* node = childElement(list, "ITEM"); node;
         node = nextSiblingElement(node, "ITEM")) {
        ContentSearchItem match{};
        missing = readFields(node, kMatch, &match);
        if (missing != 0) return missing;
        ContentSearchItem** target = listOf(&answer, match.SECH_TYPE);
        // A type such as "2" has no list; the match is dropped and the reading goes on.
        if (!target) continue;
        // The match was zeroed and no field table touches its next, so copying it over the
        // appended item keeps the list terminated.
        ContentSearchItem* item = appendItem(target);
        if (!item) return 0;
        *item = match;
    }
    return 0;
}

}  // namespace
}  // namespace iface_direct

using namespace iface_direct;

extern "C" {

int iface_build_content_search_request(const void* request, char** requestText, char* codeText) {
    return buildByLayout(kContentSearchRequest, request, requestText, codeText);
}

int iface_read_content_search_answer(const char* answerText, std::size_t length, void* body) {
    if (!body) return kStatusArgumentMissing;
    ParsedAnswer parsed(answerText, length, "ROOT");
    if (parsed.result != 0 || !parsed.root) return parsed.result;
    ContentSearchAnswer answer{};
    int result = readMatches(parsed.root, answer);
    bodyFromRecord(answer, body);
    return result;
}

void iface_release_content_search(void* body) {
    if (!body) return;
    auto answer = recordFromBody<ContentSearchAnswer>(body);
    freeItems(answer.businessList);
    freeItems(answer.movableList);
    freeItems(answer.announcementList);
    // Stores the null heads, so a second release of the same body finds empty lists.
    bodyFromRecord(answer, body);
}

}  // extern "C"
