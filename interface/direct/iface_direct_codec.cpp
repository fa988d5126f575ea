// The codec engine of the direct family.
#include "interface/direct/iface_direct_codec.h"

#include <cstdlib>
#include <cstring>

#include "interface/iface_envelope.h"

namespace iface_direct {
namespace {

char* at(void* base, std::size_t offset) {
    return static_cast<char*>(base) + offset;
}

void*& pointerAt(void* base, std::size_t offset) {
    return *reinterpret_cast<void**>(at(base, offset));
}

bool isElementNamed(IXML_Node* node, const char* name) {
    if (!node || ixmlNode_getNodeType(node) != eELEMENT_NODE) return false;
    const char* nodeName = ixmlNode_getNodeName(node);
    return nodeName && std::strcmp(nodeName, name) == 0;
}

}  // namespace

int buildRequest(const void* record, std::span<const Field> fields, char** requestText,
                 char* codeText, bool printOnlyWhenComplete) {
    if (!record || !requestText || !codeText) return 1;
    *requestText = nullptr;
    IXML_Element* root = nullptr;
    IfaceDocument doc(iface_new_request(static_cast<const RequestHeader*>(record), codeText, &root));
    if (!doc) return 0;  // no request text: nothing is sent
    int missing = 0;
    const char* base = static_cast<const char*>(record);
    for (const Field& field : fields)
        missing += iface_add_field_element(doc.get(), root, field.name, base + field.offset,
                                           field.width);
    if (missing == 0 || !printOnlyWhenComplete) *requestText = iface_print_document(doc.get());
    return missing;
}

ParsedAnswer::ParsedAnswer(const char* text, std::size_t length, const char* rootName) {
    // One parse serves as the XML check and as the document the reader walks.
    doc = text ? iface_parse_text(text, length) : nullptr;
    if (!doc) {
        result = kStatusNotXml;
        return;
    }
    root = iface_next_element(&doc->n, rootName, nullptr);
}

ParsedAnswer::~ParsedAnswer() {
    if (doc) ixmlDocument_free(doc);
}

IXML_Node* childElement(IXML_Node* parent, const char* name) {
    if (!parent) return nullptr;
    for (IXML_Node* node = ixmlNode_getFirstChild(parent); node; node = ixmlNode_getNextSibling(node))
        if (isElementNamed(node, name)) return node;
    return nullptr;
}

IXML_Node* nextSiblingElement(IXML_Node* node, const char* name) {
    for (node = node ? ixmlNode_getNextSibling(node) : nullptr; node;
         node = ixmlNode_getNextSibling(node))
        if (isElementNamed(node, name)) return node;
    return nullptr;
}

int readFields(IXML_Node* parent, std::span<const Field> fields, void* base) {
    int missing = 0;
    for (const Field& field : fields) {
        IXML_Node* element = childElement(parent, field.name);
        if (!element) {
            ++missing;
            continue;
        }
        iface_copy_node_text(element, at(base, field.offset), field.width);
    }
    return missing;
}

int readList(IXML_Node* parent, const ListSpec& spec, void* base) {
    return readItems(childElement(parent, spec.listName), spec, base);
}

int readItems(IXML_Node* list, const ListSpec& spec, void* base) {
    void** place = &pointerAt(base, spec.headOffset);
    while (*place) place = &pointerAt(*place, spec.nextOffset);
    for (IXML_Node* node = childElement(list, spec.itemName); node;
         node = nextSiblingElement(node, spec.itemName)) {
        void* item = std::calloc(1, spec.itemSize);
        if (!item) return 0;
        *place = item;
        place = &pointerAt(item, spec.nextOffset);
        int result = readFields(node, spec.fields, item);
        // A missing field of the item counts even when its nested list is complete; the
        // nested list's first incomplete entry decides otherwise.
        if (spec.nested) {
            int nested = readList(node, *spec.nested, item);
            if (nested != 0) result = nested;
        }
        if (result != 0) return result;
    }
    return 0;
}

int readAnswer(const char* text, std::size_t length, const ReaderSpec& spec, void* image) {
    ParsedAnswer parsed(text, length, spec.rootName);
    if (parsed.result != 0 || !parsed.root) return parsed.result;
    int missing = readFields(parsed.root, spec.head, image);
    if (missing != 0 || !spec.list) return missing;
    return readList(parsed.root, *spec.list, image);
}

void releaseTexts(std::span<const Field> fields, void* base) {
    for (const Field& field : fields) {
        if (field.width != 0) continue;
        void*& text = pointerAt(base, field.offset);
        std::free(text);
        text = nullptr;
    }
}

void releaseList(const ListSpec& spec, void* base) {
    void*& head = pointerAt(base, spec.headOffset);
    while (head) {
        void* item = head;
        head = pointerAt(item, spec.nextOffset);
        if (spec.nested) releaseList(*spec.nested, item);
        releaseTexts(spec.fields, item);
        std::free(item);
    }
}

void releaseAnswer(const ReaderSpec& spec, void* record) {
    if (!record) return;
    releaseTexts(spec.head, record);
    if (spec.list) releaseList(*spec.list, record);
}

}  // namespace iface_direct
