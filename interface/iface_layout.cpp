// The generic request builder and answer reader of the table family's field descriptors.
#include "interface/iface_layout.h"

#include <cstdlib>
#include <cstring>

#include "interface/iface_envelope.h"
#include "interface/iface_records.h"

namespace {

char* recordAt(void* record, std::uint32_t offset) {
    return static_cast<char*>(record) + offset;
}

void** listHead(void* record, const IfaceListSpec& list) {
    return reinterpret_cast<void**>(recordAt(record, list.headOffset));
}

// Reads one record (a body or a list item) within scope into `record`, which is zero-filled.
// Allocations made here stay in `record` even on failure, so the caller can release them.
bool readRecord(IXML_Node* scope, const IfaceRecordLayout& layout, void* record) {
    // The search covers the whole subtree of scope, list items included, so a field takes the
    // first element of its name at any depth. A required element that is present but empty passes,
    // and its field stays zero.
    for (std::uint32_t i = 0; i < layout.fieldCount; ++i) {
        const IfaceFieldSpec& field = layout.fields[i];
        if (iface_get_element_text(scope, field.element, recordAt(record, field.offset),
                                   field.width) != 0 &&
            !field.optional)
            return false;
    }
    for (std::uint32_t i = 0; i < layout.listCount; ++i) {
        const IfaceListSpec& list = layout.lists[i];
        // Points to the place where the next item's address goes: first the list head, then the
        // next pointer of the latest item. This keeps document order without a special case for
        // the first item.
        void** link = listHead(record, list);
        for (IXML_Node* node = iface_next_element(scope, list.itemElement, nullptr); node;
             node = iface_next_element(scope, list.itemElement, node)) {
            // iface_next_element tests the scope node too. Without this skip, an item whose layout
            // lists its own element name would recurse into itself without end.
            if (node == scope) continue;  // an item never holds itself
            // The zero fill ends the list at the new item and leaves its text pointers null, as
            // iface_layout_free needs when reading stops halfway.
            void* item = std::calloc(1, list.item->size);
            if (!item) return false;
            *link = item;  // appended before its fields are read, so a failure releases it
            link = reinterpret_cast<void**>(recordAt(item, list.nextOffset));
            if (!readRecord(node, *list.item, item)) return false;
        }
    }
    return true;
}

bool codeIs(const RequestHeader& header, const char* code) {
    // Compares the whole code, so "54" does not match "5401"; sendField therefore names both.
    return std::strncmp(header.interfaceCode, code, sizeof header.interfaceCode) == 0;
}

bool sendField(const IfaceRequestField& field, const RequestHeader& header) {
    switch (field.when) {
        case kIfaceWhenLoginStart:
            return codeIs(header, "54") || codeIs(header, "5401");
        case kIfaceWhenCode29:
            return codeIs(header, "29");
        case kIfaceAlways:
            break;
    }
    return true;
}

}  // namespace

extern "C" {

int iface_layout_read(IXML_Node* scope, const IfaceRecordLayout* layout, void* body) {
    if (!scope || !layout || !body) return 0;
    // Reading goes into a copy so that a failed read leaves the body untouched. A layout of size 0
    // still gets one byte, because calloc may return null for 0.
    void* copy = std::calloc(1, layout->size ? layout->size : 1);
    if (!copy) return 0;
    bool accepted = readRecord(scope, *layout, copy);
    if (accepted) {
        // The texts and lists now belong to the body, so just the outer copy is freed below.
        // Pointers held by the body before are overwritten, not released.
        std::memcpy(body, copy, layout->size);
    } else {
        iface_layout_free(layout, copy);
    }
    std::free(copy);
    return accepted ? 1 : 0;
}

// Releases what the record owns, not the record itself. Pointers are reset to null, so a second
// call finds nothing to free.
void iface_layout_free(const IfaceRecordLayout* layout, void* record) {
    if (!layout || !record) return;
    for (std::uint32_t i = 0; i < layout->fieldCount; ++i) {
        const IfaceFieldSpec& field = layout->fields[i];
        if (field.width != 0) continue;
        char** text = reinterpret_cast<char**>(recordAt(record, field.offset));
        std::free(*text);
        *text = nullptr;
    }
    for (std::uint32_t i = 0; i < layout->listCount; ++i) {
        const IfaceListSpec& list = layout->lists[i];
        void** head = listHead(record, list);
        void* item = *head;
        while (item) {
            // The next pointer lies inside the item and must be read before the item is freed.
            void* next = *reinterpret_cast<void**>(recordAt(item, list.nextOffset));
            iface_layout_free(list.item, item);
            std::free(item);
            item = next;
        }
        *head = nullptr;
    }
}

void iface_layout_build(const IfaceRequestLayout* layout, const void* requestRecord,
                        char** requestText, char* codeText) {
    if (!layout || !requestRecord || !requestText || !codeText) return;
    *requestText = nullptr;
    const char* record = static_cast<const char*>(requestRecord);
    const auto* header = reinterpret_cast<const RequestHeader*>(record + layout->headerOffset);
    IXML_Element* root = nullptr;
    // The owner frees the document on every later return, and root points into it. *requestText
    // stays null until printing, so a failed step leaves no partial request.
    IfaceDocument doc(layout->withPhone ? iface_new_request_with_phone(header, codeText, &root)
                                        : iface_new_request(header, codeText, &root));
    if (!doc) return;
    for (std::uint32_t i = 0; i < layout->fieldCount; ++i) {
        const IfaceRequestField& field = layout->fields[i];
        if (!sendField(field, *header)) continue;
        if (iface_add_field_element(doc.get(), root, field.element, record + field.offset,
                                    field.width) != 0)
            return;
    }
    // The optional callback adds the repeated elements after the plain fields; a nonzero result
    // drops the request.
    if (layout->lists && layout->lists(requestRecord, doc.get(), root) != 0) return;
    *requestText = iface_print_document(doc.get());
}

}  // extern "C"
