// The request and answer envelope of the client interface library: the status and message
// tables that turn an answer status or a server message code into the user's text, the
// layout of the request XML and its printer, the rules by which answer elements are read into
// fixed-width fields, the XML helpers every request builder and answer reader uses, and the
// interface tables through which an operation finds its request builder and answer reader.
// Texts are NUL-terminated UTF-8; allocated texts are released with free().
// Thread rule: the tables are constant and the helpers keep no state; every function may run
// on any request worker thread at once, each on its own document and buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include <upnp/ixml.h>

#include "interface/iface_layout.h"
#include "interface/iface_records.h"

extern "C" {

// ---- Status and message tables ----

struct StatusTextRow {
    std::int32_t status;
    const char* text;
};
inline constexpr std::size_t kStatusTextRows = 14;
// Row 5 (status 5) holds the general refusal text, used for every status no row holds.
extern const StatusTextRow StatusTextTable[kStatusTextRows];

struct MessageCodeRow {
    std::int32_t category;  // a MessageCategory value
    const char* code;       // the server's MESSAGE_CODE; row 0 is "other"
    const char* text;
};
inline constexpr std::size_t kMessageCodeRows = 104;
// Row 0 answers every message code that no other row holds.
extern const MessageCodeRow MessageCodeTable[kMessageCodeRows];

// ---- Interface tables ----

// A request builder stores a newly allocated request text in *requestText (or nothing on
// failure) and copies the header's interface code into codeText (10 bytes).
typedef void (*IfaceRequestBuilder)(const void* requestRecord, char** requestText, char* codeText);

inline constexpr std::uint16_t kIfaceNoIndex = 0xFFFF;  // "no builder / no reader"

struct InterfaceRow {
    std::int32_t interfaceId;
    std::uint16_t builderIndex;
    std::uint16_t readerIndex;
};
inline constexpr std::size_t kInterfaceRows = 50;  // 49 rows and the terminating row {0, 0, 0}
extern const InterfaceRow InterfaceTable[kInterfaceRows];

struct BuilderRow {
    std::uint16_t builderIndex;
    IfaceRequestBuilder build;
};
// An answer reader is the layout of the body it fills (iface_layout_read): it copies the
// elements of the parsed answer into the fields.
struct ReaderRow {
    std::uint16_t readerIndex;
    const IfaceRecordLayout* layout;
};
// The codec tables end with a row whose function / layout is null. They are defined with the
// codecs (interface/table/table_codecs.cpp), one line per codec.
extern const BuilderRow BuilderTable[];
extern const ReaderRow ReaderTable[];

// The builder / reader index of an interface id: the first InterfaceTable row (terminating row
// included) whose id matches; kIfaceNoIndex for an id in no row.
std::uint16_t iface_builder_index(std::int32_t interfaceId);
std::uint16_t iface_reader_index(std::int32_t interfaceId);
// The builder / reader of an index, or null when the codec table has no row for it.
IfaceRequestBuilder iface_builder_lookup(std::uint16_t builderIndex);
const IfaceRecordLayout* iface_reader_lookup(std::uint16_t readerIndex);

// ---- Envelope operations ----

// Builds the request text of a table-family operation through the interface tables.
// 0, or 2 when the request record, the place for the text or the code text is missing. An id or
// index without a builder calls nothing and still yields 0 (the caller then finds no text).
int iface_build_request(const void* requestRecord, std::int32_t interfaceId, char** requestText,
                        char* codeText);

// Reads an answer text of `length` bytes into the body image through the interface tables.
// 2 when the text or the body image is missing; 6 when checkXml is 1 and the text is not an XML
// document; otherwise 0, whatever the reader made of it. A length of 0 reads nothing. The text
// is parsed once: the checked document is what the reader reads.
int iface_read_answer(const char* answerText, std::size_t length, int checkXml,
                      std::int32_t interfaceId, void* bodyImage);

// Reads the MESSAGE_CODE of a status-220 answer and replaces the record's header with a fresh
// header holding its category, code and text (status 0: the caller sets 220). A text that does
// not parse, or has no MESSAGE_CODE, changes nothing.
void iface_read_error_answer(const char* answerText, std::size_t length, AnswerHeader* record);

// Writes the status's text into messageText: exactly `bound` bytes are written (the text, cut at
// a character boundary, then zero bytes).
void iface_status_text(std::int32_t status, char* messageText, std::size_t bound);

// Sets the header's category and message text from its message code.
void iface_message_lookup(AnswerHeader* header);

// 0 when the text parses as an XML document, else not 0.
int iface_check_xml(const char* text);

// ---- XML helpers for request builders ----

// A new request document holding the empty element ROOT; the header's interface code (at most 9
// bytes) is copied into codeText (10 bytes). The ROOT element is stored in *root when given.
IXML_Document* iface_new_request(const RequestHeader* header, char* codeText, IXML_Element** root);
// As iface_new_request, with TEL_NO (the header's phone number) as ROOT's first element.
IXML_Document* iface_new_request_with_phone(const RequestHeader* header, char* codeText,
                                            IXML_Element** root);
// Appends <name>text</name> to parent, the text cut to whole UTF-8 sequences. 0, or 1.
int iface_add_text_element(IXML_Document* doc, IXML_Element* parent, const char* name,
                           const char* text);
// As iface_add_text_element for a fixed-width field that need not hold a NUL.
int iface_add_field_element(IXML_Document* doc, IXML_Element* parent, const char* name,
                            const char* field, std::size_t width);
// Appends an empty element (a list container or item) and returns it, or null.
IXML_Element* iface_add_element(IXML_Document* doc, IXML_Element* parent, const char* name);
// Prints a request document: no declaration, one element per line, text escaped. A newly
// allocated text, or null.
char* iface_print_document(IXML_Document* doc);
// Prints the document into *requestText (null when printing fails) and frees the document.
void iface_finish_request(IXML_Document* doc, char** requestText);

// ---- XML helpers for answer readers ----

// Parses `length` bytes of text (they need not end in NUL); null when they are not XML.
IXML_Document* iface_parse_text(const char* text, std::size_t length);
// The next element named `name` after `previous` in document order within scope (the scope node
// and its descendants; for a document, the whole document); the first one when previous is
// null. Null when there is none. Walks the tree without recursion.
IXML_Node* iface_next_element(IXML_Node* scope, const char* name, IXML_Node* previous);
// Reads the first element named `name` within scope into a field of `width` bytes (width 0:
// the field is a char* that receives a newly allocated copy of the whole text).
// 1 when an argument is missing or there is no such element (field untouched); 0 otherwise. An
// element without text (empty, or holding elements) leaves the field untouched.
int iface_get_element_text(IXML_Node* scope, const char* name, void* field, std::size_t width);
// Walks the first node of the list and its following siblings; the first named `name` is copied
// with iface_copy_node_text. 1 when an argument is missing or no node has that name; else 0.
int iface_get_child_text(IXML_NodeList* list, const char* name, std::size_t width, void* field);
// Copies the node's text into the field (rules of iface_get_element_text); a node without text
// leaves the field zero-filled (width above 0) or unset (width 0). 0, or 1 on a missing argument.
int iface_copy_node_text(IXML_Node* node, void* field, std::size_t width);
// The value of the node's first child when that child is a text node, else null.
const char* iface_node_text(IXML_Node* node);

// ---- Text helpers ----

// Byte length of the longest prefix of whole UTF-8 sequences (the lead byte gives the length).
std::size_t iface_utf8_safe_length(const char* text);
// The same over the first `length` bytes of a text.
std::size_t iface_utf8_safe_length_n(const char* text, std::size_t length);
// Writes the decimal text of value into place (at least 12 bytes); the number of characters.
int iface_int_to_text(std::int32_t value, char* place);

}  // extern "C"

// RAII owners of ixml resources for the codecs written in C++.
struct IfaceDocumentFree {
    void operator()(IXML_Document* doc) const { ixmlDocument_free(doc); }
};
struct IfaceNodeListFree {
    void operator()(IXML_NodeList* list) const { ixmlNodeList_free(list); }
};
using IfaceDocument = std::unique_ptr<IXML_Document, IfaceDocumentFree>;
using IfaceNodeList = std::unique_ptr<IXML_NodeList, IfaceNodeListFree>;
