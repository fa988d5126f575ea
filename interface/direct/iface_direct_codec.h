// The codecs of the direct family on the library's field descriptors (iface_layout.h): requests
// are built by iface_layout_build, answers are read by the direct family's own rule and released
// by iface_layout_free.
//
// Direct reading rule. Fields are read from the children of the answer's root element (the
// first element named ROOT, or the operation's own root), each from the first child of its
// name; a missing element adds 1 to a count, an empty one leaves its field empty. A missing body
// field ends the reading with the count. Then the body's list: the items are the children named
// itemElement of the root's first child named listElement; each is allocated zero-filled and
// appended before its fields (and then its nested list) are read; the first item with a count
// other than 0 ends the reading and stays in the list. A missing field of an item counts even
// when its nested list is complete; a failing nested entry gives its own count.
//
// Answer records of the direct family are flat (the AnswerHeader, then the body's members), so
// the body offsets of their fields are taken behind the header.
// Internal to the interface library. Thread rule: the descriptors are constant; the functions
// keep no state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include <upnp/ixml.h>

#include "interface/direct/iface_direct.h"
#include "interface/iface_layout.h"
#include "interface/iface_operation.h"

namespace iface_direct {

// The request of an operation that sends header fields only, for IFACE_SEND_HEADER.
struct HeaderOnly {
    RequestHeader header;
};

template <class Member>
constexpr std::uint32_t widthOf() {
    if constexpr (std::is_array_v<Member>)
        return sizeof(Member);
    else
        return 0;  // an allocated char* text
}

template <class Answer>
constexpr std::uint32_t bodyOffset(std::size_t offsetInRecord) {
    return static_cast<std::uint32_t>(offsetInRecord - sizeof(AnswerHeader));
}

// A field of an item (or of a nested record) read from the element of its own name.
#define DIRECT_FIELD(Record, member)                                                              \
    IfaceFieldSpec {                                                                              \
#member, offsetof(Record, member), ::iface_direct::widthOf < decltype(Record::member)>(), \
            false                                                                                 \
    }
// A field of a flat answer record's body.
#define DIRECT_BODY_FIELD(Answer, member)                                        \
    IfaceFieldSpec {                                                             \
#member, ::iface_direct::bodyOffset < Answer>(offsetof(Answer, member)), \
            ::iface_direct::widthOf < decltype(Answer::member)>(), false         \
    }
// The list of a flat answer record's body, and the nested list of an item.
#define DIRECT_BODY_LIST(Answer, head, listName, itemName, Item, itemLayout)  \
    IfaceListSpec {                                                           \
        itemName, ::iface_direct::bodyOffset<Answer>(offsetof(Answer, head)), \
            offsetof(Item, next), &itemLayout, listName                       \
    }
#define DIRECT_ITEM_LIST(Owner, head, listName, itemName, Item, itemLayout)          \
    IfaceListSpec {                                                                  \
        itemName, offsetof(Owner, head), offsetof(Item, next), &itemLayout, listName \
    }

template <std::size_t F>
constexpr IfaceRecordLayout fieldsLayout(std::uint32_t size, const IfaceFieldSpec (&fields)[F]) {
    return {size, fields, F, nullptr, 0};
}
template <std::size_t F>
constexpr IfaceRecordLayout listLayout(std::uint32_t size, const IfaceFieldSpec (&fields)[F],
                                       const IfaceListSpec& list) {
    return {size, fields, F, &list, 1};
}
constexpr IfaceRecordLayout listOnlyLayout(std::uint32_t size, const IfaceListSpec& list) {
    return {size, nullptr, 0, &list, 1};
}
template <class Answer>
constexpr std::uint32_t bodySize() {
    return static_cast<std::uint32_t>(sizeof(Answer) - sizeof(AnswerHeader));
}

// A request of the header's interface code holding the fields in order (no TEL_NO of its own:
// a field sends it where the request names it).
template <std::size_t F>
constexpr IfaceRequestLayout requestLayout(const IfaceRequestField (&fields)[F]) {
    return {false, 0, fields, F, nullptr};
}

// Builds by layout; 0 when a request text was made, else 1.
int buildByLayout(const IfaceRequestLayout& layout, const void* request, char** requestText,
                  char* codeText);

// The parsed answer and its root element (null when there is none); result 6 when the text is
// not XML. The text is parsed once: the check and the reading use the same document.
struct ParsedAnswer {
    int result = 0;
    IXML_Document* doc = nullptr;
    IXML_Node* root = nullptr;
    ParsedAnswer(const char* text, std::size_t length, const char* rootName);
    ~ParsedAnswer();
    ParsedAnswer(const ParsedAnswer&) = delete;
    ParsedAnswer& operator=(const ParsedAnswer&) = delete;
};

// The first child element of parent with that name / the next sibling element with that name.
IXML_Node* childElement(IXML_Node* parent, const char* name);
IXML_Node* nextSiblingElement(IXML_Node* node, const char* name);
// Reads one field from the first child of its name into base; 1 when it is missing.
int readField(IXML_Node* parent, const IfaceFieldSpec& field, void* base);
// Reads the fields of a layout; the number missing.
int readFields(IXML_Node* parent, const IfaceRecordLayout& layout, void* base);
// Reads the items of a list element (null: none) to the tail of the list of base.
int readItems(IXML_Node* listElement, const IfaceListSpec& list, void* base);
// readItems on the first child of parent named list.listElement.
int readList(IXML_Node* parent, const IfaceListSpec& list, void* base);
// Reads a whole answer by the direct rule into the body image.
int readBody(const char* text, std::size_t length, const char* rootName,
             const IfaceRecordLayout& layout, void* body);

// A flat answer record made from a body image (its header zero), and its body put back.
template <class Answer>
Answer recordFromBody(const void* body) {
    Answer record{};
    std::memcpy(reinterpret_cast<char*>(&record) + sizeof(AnswerHeader), body,
                sizeof(Answer) - sizeof(AnswerHeader));
    return record;
}
template <class Answer>
void bodyFromRecord(const Answer& record, void* body) {
    std::memcpy(body, reinterpret_cast<const char*>(&record) + sizeof(AnswerHeader),
                sizeof(Answer) - sizeof(AnswerHeader));
}

// An operation of the direct family with codecs of its own and a body released by freeBody.
template <class Answer>
constexpr iface::OperationSpec ownOp(int (*build)(const void*, char**, char*),
                                     int (*read)(const char*, std::size_t, void*),
                                     void (*freeBody)(void*)) {
    iface::OperationSpec spec;
    spec.answerSize = sizeof(Answer);
    spec.build = build;
    spec.read = read;
    spec.freeBody = freeBody;
    return spec;
}

// Appends a zero-filled item to the tail of a list; null when memory runs out.
template <class Item>
Item* appendItem(Item** head) {
    Item** place = head;
    while (*place) place = &(*place)->next;
    *place = static_cast<Item*>(std::calloc(1, sizeof(Item)));
    return *place;
}

// Releases a list of items that own nothing but their `next`.
template <class Item>
void freeItems(Item*& head) {
    while (head) {
        Item* next = head->next;
        std::free(head);
        head = next;
    }
}

// The builder and reader of a request layout and a body layout, as an operation takes them.
template <const IfaceRequestLayout& Request>
int buildWith(const void* request, char** requestText, char* codeText) {
    return buildByLayout(Request, request, requestText, codeText);
}
template <const IfaceRecordLayout& Body>
int readWith(const char* text, std::size_t length, void* body) {
    return readBody(text, length, "ROOT", Body, body);
}

// An operation of the direct family whose codecs are a request layout and a body layout.
template <class Answer, const IfaceRequestLayout& Request, const IfaceRecordLayout& Body>
constexpr iface::OperationSpec layoutOp() {
    iface::OperationSpec spec;
    spec.answerSize = sizeof(Answer);
    spec.build = buildWith<Request>;
    spec.read = readWith<Body>;
    spec.bodyLayout = &Body;
    return spec;
}
// An operation whose answer is the header alone.
template <const IfaceRequestLayout& Request>
constexpr iface::OperationSpec headerOnlyOp() {
    iface::OperationSpec spec;
    spec.build = buildWith<Request>;
    return spec;
}

// The operation of a direct-family business code (6301 to 6307 each; 2801, 16 and 80 are
// operations of the table family), or null; for the fuzz driver that feeds every reader.
const iface::OperationSpec* directOperation(int businessCode);
// The same for the codes of the usage and itemised-bill files.
const iface::OperationSpec* usageOperation(int businessCode);
const iface::OperationSpec* billOperation(int businessCode);

}  // namespace iface_direct
