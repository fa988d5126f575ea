// The direct family's reading rule on the library's field descriptors.
#include "interface/direct/iface_direct_codec.h"

#include <cstring>

#include "interface/iface_envelope.h"

namespace iface_direct {
namespace {

// Turns request records into text and answer texts into records by walking descriptor tables. A
// read goes from readBody through a ParsedAnswer to the root element, then to the body's fields
// and last to its lists, where readItems and readList call each other for nested lists. Values
// land at byte offsets from a base pointer, so a layout and the memory passed with it must
// describe the same record. A failed reading releases nothing: what was already attached to the
// body stays there for the caller.
char* at(void* base, std::uint32_t offset) {
    return static_cast<char*>(base) + offset;
}

void*& pointerAt(void* base, std::uint32_t offset) {
    return *reinterpret_cast<void**>(at(base, offset));
}

bool isElementNamed(IXML_Node* node, const char* name) {
    if (!node || ixmlNode_getNodeType(node) != eELEMENT_NODE) return false;
    const char* nodeName = ixmlNode_getNodeName(node);
    return nodeName && std::strcmp(nodeName, name) == 0;
}

}  // namespace

int buildByLayout(const IfaceRequestLayout& layout, const void* request, char** requestText,
                  char* codeText) {
    iface_layout_build(&layout, request, requestText, codeText);
    // Success is judged by the text alone, so a null requestText or a text that was never set
    // gives 1.
    return requestText && *requestText ? 0 : 1;
}

ParsedAnswer::ParsedAnswer(const char* text, std::size_t length, const char* rootName) {
    doc = text ? iface_parse_text(text, length) : nullptr;
    if (!doc) {
        result = kStatusNotXml;
        return;
    }
    // The root points into doc's tree, so it may be used only while this object lives.
    root = iface_next_element(&doc->n, rootName, nullptr);
}

ParsedAnswer::~ParsedAnswer() {
    if (doc) ixmlDocument_free(doc);
}

IXML_Node* childElement(IXML_Node* parent, const char* name) {
    if (!parent) return nullptr;
    // Looks at direct children only; a deeper element of the same name is not found.
    for (IXML_Node* node = ixmlNode_getFirstChild(parent); node;
         node = ixmlNode_getNextSibling(node))
        if (isElementNamed(node, name)) return node;
    return nullptr;
}

IXML_Node* nextSiblingElement(IXML_Node* node, const char* name) {
    for (node = node ? ixmlNode_getNextSibling(node) : nullptr; node;
         node = ixmlNode_getNextSibling(node))
        if (isElementNamed(node, name)) return node;
    return nullptr;
}

int readField(IXML_Node* parent, const IfaceFieldSpec& field, void* base) {
    IXML_Node* element = childElement(parent, field.element);
    if (!element) return 1;
    if (field.width == 0) {  // a later element of a repeated record replaces the text
        std::free(pointerAt(base, field.offset));
        pointerAt(base, field.offset) = nullptr;
    }
    iface_copy_node_text(element, at(base, field.offset), field.width);
    return 0;
}

int readFields(IXML_Node* parent, const IfaceRecordLayout& layout, void* base) {
    int missing = 0;
    for (std::uint32_t i = 0; i < layout.fieldCount; ++i)
        missing += readField(parent, layout.fields[i], base);
    return missing;
}

int readList(IXML_Node* parent, const IfaceListSpec& list, void* base) {
    if (!list.listElement) return 0;  // a table-family list has no container to read from
    return readItems(childElement(parent, list.listElement), list, base);
}

int readItems(IXML_Node* listElement, const IfaceListSpec& list, void* base) {
    // Finds the tail before reading, so items already in the list keep their place and new ones
    // follow in document order.
    void** place = &pointerAt(base, list.headOffset);
    while (*place) place = &pointerAt(*place, list.nextOffset);
    for (IXML_Node* node = childElement(listElement, list.itemElement); node;
         node = nextSiblingElement(node, list.itemElement)) {
        void* item = std::calloc(1, list.item->size);
        if (!item) return 0;
        *place = item;
        place = &pointerAt(item, list.nextOffset);
        int result = readFields(node, *list.item, item);
        for (std::uint32_t i = 0; i < list.item->listCount; ++i) {
            int nested = readList(node, list.item->lists[i], item);
            // The nested result replaces the item's own count instead of adding to it: 1 missing
            // field and a nested result of 2 give 2, not 3.
            if (nested != 0) result = nested;
        }
        if (result != 0) return result;
    }
    return 0;
}

int readBody(const char* text, std::size_t length, const char* rootName,
             const IfaceRecordLayout& layout, void* body) {
    ParsedAnswer parsed(text, length, rootName);
    // Well-formed XML without the wanted root returns 0 here and leaves the body as it was passed
    // in.
    if (parsed.result != 0 || !parsed.root) return parsed.result;
    int missing = readFields(parsed.root, layout, body);
    if (missing != 0) return missing;
    for (std::uint32_t i = 0; i < layout.listCount; ++i) {
        int result = readList(parsed.root, layout.lists[i], body);
        if (result != 0) return result;
    }
    return 0;
}

}  // namespace iface_direct
