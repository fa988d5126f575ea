// Field descriptors of the table family's codecs. A request builder that only writes record
// fields as elements, and an answer reader that only copies elements into fields, are tables
// of these descriptors run by one generic builder and one generic reader: the tables name each
// field's element, offset and width, so adding an operation adds a table, not code.
// Answer reading rule: every field is read from the first element of its name in document
// order within its scope (the whole answer for body fields, the item and its descendants for
// item fields: a field missing from an item is never taken from a later item); a required
// field that is missing, also in any list item, leaves the whole body zero-filled; an empty
// element is present and leaves its field empty; list items are collected in document order
// by their item element (within the parent item for nested lists). Width 0 marks a `char*`
// field that receives an allocated copy of the whole text (released by iface_layout_free).
// Thread rule: the tables are constant; the functions touch only the buffers they are given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include <upnp/ixml.h>

extern "C" {

struct RequestHeader;

// ---- Answer bodies ----

struct IfaceFieldSpec {
    const char* element;
    std::uint32_t offset;  // within the body or item record
    std::uint32_t width;   // 0: an allocated text (char*)
    bool optional;
};

struct IfaceRecordLayout;

struct IfaceListSpec {
    const char* itemElement;
    std::uint32_t headOffset;  // the list head (item pointer) within the parent record
    std::uint32_t nextOffset;  // the next pointer within the item
    const IfaceRecordLayout* item;
    // The direct family's list container: its items are the children of the first child of
    // the parent with this name (the table family's reader ignores it).
    const char* listElement = nullptr;
};

struct IfaceRecordLayout {
    std::uint32_t size;  // bytes of the record (body or item)
    const IfaceFieldSpec* fields;
    std::uint32_t fieldCount;
    const IfaceListSpec* lists;
    std::uint32_t listCount;
};

// Reads the parsed answer (scope: the document) into the body image: the body is read into a
// zero-filled copy and copied over the image only when every required field was found. 1 when
// the body was accepted, else 0 (the image is then left as it was).
int iface_layout_read(IXML_Node* scope, const IfaceRecordLayout* layout, void* body);
// Releases the lists (nested lists first) and allocated texts of a record read by layout and
// sets their heads to null; the record itself stays.
void iface_layout_free(const IfaceRecordLayout* layout, void* record);

// ---- Requests ----

// When an element of a request is written.
enum IfaceFieldWhen : std::uint8_t {
    kIfaceAlways = 0,
    kIfaceWhenLoginStart = 1,  // the header's interface code is "54" or "5401"
    kIfaceWhenCode29 = 2,      // the header's interface code is "29"
};

struct IfaceRequestField {
    const char* element;
    std::uint32_t offset;  // within the request record (header fields included)
    std::uint32_t width;
    IfaceFieldWhen when;
};

// Appends the request's lists to ROOT; 0, or 1 when an append failed (no request text then).
typedef int (*IfaceRequestLists)(const void* requestRecord, IXML_Document* doc, IXML_Element* root);

struct IfaceRequestLayout {
    bool withPhone;              // TEL_NO with the header's phone number comes first
    std::uint32_t headerOffset;  // where the RequestHeader stands in the record
    const IfaceRequestField* fields;
    std::uint32_t fieldCount;
    IfaceRequestLists lists;  // may be null
};

// Builds a request text by layout: the document with ROOT (and TEL_NO), each field in order,
// then the lists; the header's interface code goes into codeText (10 bytes). On any failure
// *requestText stays null.
void iface_layout_build(const IfaceRequestLayout* layout, const void* requestRecord,
                        char** requestText, char* codeText);

}  // extern "C"

// Descriptor helpers: the element is the field's own name unless given.
#define IFACE_FIELD(Record, member) \
    IfaceFieldSpec { #member, offsetof(Record, member), sizeof(Record::member), false }
#define IFACE_OPTIONAL(Record, member) \
    IfaceFieldSpec { #member, offsetof(Record, member), sizeof(Record::member), true }
#define IFACE_FIELD_AS(Record, member, element) \
    IfaceFieldSpec { element, offsetof(Record, member), sizeof(Record::member), false }
#define IFACE_TEXT(Record, member) IfaceFieldSpec { #member, offsetof(Record, member), 0, false }
#define IFACE_LIST(Record, head, element, Item, itemLayout)                            \
    IfaceListSpec {                                                                    \
        element, offsetof(Record, head), offsetof(Item, next), &itemLayout             \
    }
#define IFACE_LAYOUT(Record, fieldArray, listArray)                                     \
    IfaceRecordLayout {                                                                 \
        sizeof(Record), fieldArray, std::size(fieldArray), listArray, std::size(listArray) \
    }
#define IFACE_LAYOUT_LISTS(Record, listArray) \
    IfaceRecordLayout { sizeof(Record), nullptr, 0, listArray, std::size(listArray) }
#define IFACE_LAYOUT_FIELDS(Record, fieldArray) \
    IfaceRecordLayout { sizeof(Record), fieldArray, std::size(fieldArray), nullptr, 0 }

#define IFACE_SEND(Record, member) \
    IfaceRequestField { #member, offsetof(Record, member), sizeof(Record::member), kIfaceAlways }
#define IFACE_SEND_WHEN(Record, member, when) \
    IfaceRequestField { #member, offsetof(Record, member), sizeof(Record::member), when }
#define IFACE_SEND_HEADER(Record, element, member)                                   \
    IfaceRequestField {                                                              \
        element, offsetof(Record, header.member), sizeof(RequestHeader::member), kIfaceAlways \
    }
#define IFACE_SEND_HEADER_WHEN(Record, element, member, when)                        \
    IfaceRequestField {                                                              \
        element, offsetof(Record, header.member), sizeof(RequestHeader::member), when \
    }
