// The codec engine of the direct family: request builders and answer readers described by
// tables of fields instead of written out per operation, and the release of what a reader
// allocated. A field names its XML element, its place in the record and its width (0: an
// allocated char* text). Readers count missing elements: the count becomes the answer status.
// Internal to the interface library.
// Thread rule: the descriptors are constant and the functions keep no state.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <span>
#include <type_traits>

#include <upnp/ixml.h>

#include "interface/direct/iface_direct.h"

namespace iface_direct {

struct Field {
    const char* name;    // XML element
    std::size_t offset;  // in the record or item
    std::size_t width;   // bytes of the text; 0: an allocated char* text
};

template <class Member>
constexpr std::size_t widthOf() {
    if constexpr (std::is_array_v<Member>)
        return sizeof(Member);
    else
        return 0;
}

// A field read from or sent as the element of the member's own name.
#define IFACE_FIELD(Type, member)                 \
    ::iface_direct::Field {                       \
        #member, offsetof(Type, member),          \
            ::iface_direct::widthOf<decltype(Type::member)>() \
    }
// A request element taken from a field of the request header.
#define IFACE_HEADER_FIELD(Type, element, member)                      \
    ::iface_direct::Field {                                            \
        element, offsetof(Type, header.member), sizeof(RequestHeader::member) \
    }

// The request of an operation that sends header fields only, for IFACE_HEADER_FIELD.
struct HeaderOnly {
    RequestHeader header;
};

// A list of items below the answer's root (or below an item, for a nested list): the first
// child named listName holds the items, each child named itemName is one item.
struct ListSpec {
    const char* listName;
    const char* itemName;
    std::size_t headOffset;  // of the list head in the record (or the outer item)
    std::size_t itemSize;
    std::size_t nextOffset;  // of `next` in the item
    std::span<const Field> fields;
    const ListSpec* nested = nullptr;  // a list inside each item, read after its fields
};

// An answer: head fields read from the root's children, then at most one list.
struct ReaderSpec {
    const char* rootName;
    std::span<const Field> head;
    const ListSpec* list = nullptr;
};

// One operation's codecs.
struct OpCodec {
    std::span<const Field> request;     // the elements of ROOT, in order
    bool printOnlyWhenComplete = false;  // no request text unless every element was appended
    const ReaderSpec* reader = nullptr;  // null: the answer is the header alone
};

// Builds the request: the header's interface code into codeText (10 bytes), ROOT with the
// fields in order into *requestText. The number of elements not appended; no text (result 0)
// when the document or ROOT cannot be made.
int buildRequest(const void* record, std::span<const Field> fields, char** requestText,
                 char* codeText, bool printOnlyWhenComplete = false);

// Parses the answer and finds the first element named rootName. 0 with doc set and *root the
// element (null when there is none); 6 when the text is not XML.
struct ParsedAnswer {
    int result = 0;
    IXML_Document* doc = nullptr;
    IXML_Node* root = nullptr;
    ParsedAnswer(const char* text, std::size_t length, const char* rootName);
    ~ParsedAnswer();
    ParsedAnswer(const ParsedAnswer&) = delete;
    ParsedAnswer& operator=(const ParsedAnswer&) = delete;
};

// The first child element of parent with that name, or null.
IXML_Node* childElement(IXML_Node* parent, const char* name);
// The next sibling element of node with that name, or null.
IXML_Node* nextSiblingElement(IXML_Node* node, const char* name);
// Reads each field from the first child of its name; the number of fields missing.
int readFields(IXML_Node* parent, std::span<const Field> fields, void* base);
// Reads the items of a list element (null: none) to the tail of the list head of base; the
// result of the first incomplete item (kept in the list), else 0. An item that cannot be
// allocated ends the list with 0.
int readItems(IXML_Node* list, const ListSpec& spec, void* base);
// readItems on the first child of parent named spec.listName.
int readList(IXML_Node* parent, const ListSpec& spec, void* base);
// Reads an answer by its spec into the record image: head fields, then the list.
int readAnswer(const char* text, std::size_t length, const ReaderSpec& spec, void* image);

// Releases the allocated texts among fields of base.
void releaseTexts(std::span<const Field> fields, void* base);
// Releases a list (nested lists and texts first) and sets its head null.
void releaseList(const ListSpec& spec, void* base);
// Releases what a reader of that spec allocated in the record (not the record).
void releaseAnswer(const ReaderSpec& spec, void* record);

// Appends a zero-filled item to the tail of a list; null when memory runs out.
template <class Item>
Item* appendItem(Item** head) {
    Item** place = head;
    while (*place) place = &(*place)->next;
    *place = static_cast<Item*>(std::calloc(1, sizeof(Item)));
    return *place;
}

// Releases a simple list of items whose only owned member is `next`.
template <class Item>
void freeItems(Item*& head) {
    while (head) {
        Item* next = head->next;
        std::free(head);
        head = next;
    }
}

}  // namespace iface_direct
