// Feeds arbitrary answer texts to the answer-reading side of the library: the reader of every
// interface id (the table family's field-descriptor readers), the direct family's readers and
// free functions, the error-answer reader and the element and list helpers. Every text field a
// reader fills must end in NUL within its width and hold whole UTF-8 characters; every list it
// builds is released again. Each input has a time-out (see below), so that a text the readers
// take too long over is reported like a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "interface/direct/iface_direct_codec.h"
#include "interface/iface_envelope.h"
#include "interface/iface_layout.h"

// The XML library's parser loses the text nodes it made when it rejects text after the root
// element; that leak is the library's own and is not reported here.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:ixmlDocument_createTextNodeEx\n";
}

namespace {

// Checks the fixed-width texts of a record read by layout, and those of its list items.
void checkRecord(const IfaceRecordLayout& layout, const unsigned char* record) {
    for (std::uint32_t i = 0; i < layout.fieldCount; ++i) {
        const IfaceFieldSpec& field = layout.fields[i];
        if (field.width == 0) continue;
        const char* text = reinterpret_cast<const char*>(record + field.offset);
        const std::size_t length = strnlen(text, field.width);
        if (length == field.width || iface_utf8_safe_length_n(text, length) != length) std::abort();
    }
    for (std::uint32_t i = 0; i < layout.listCount; ++i) {
        const IfaceListSpec& list = layout.lists[i];
        const void* item = *reinterpret_cast<void* const*>(record + list.headOffset);
        for (; item; item = *reinterpret_cast<void* const*>(
                         static_cast<const unsigned char*>(item) + list.nextOffset))
            checkRecord(*list.item, static_cast<const unsigned char*>(item));
    }
}

// Every input is read by all readers within this many seconds, or libFuzzer reports it as a
// slow input (and keeps it): answers must be read or refused in time linear in their size.
constexpr const char* kPerInputTimeout = "-timeout=5";

}  // namespace

// Puts the per-input time-out before the command line's own flags, so that a "-timeout" given
// there still wins.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static std::vector<char*> args;
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + (args.empty() ? 0 : 1), const_cast<char*>(kPerInputTimeout));
    args.push_back(nullptr);
    *argc = static_cast<int>(args.size()) - 1;
    *argv = args.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* text = reinterpret_cast<const char*>(data);

    alignas(std::max_align_t) unsigned char body[8192];
    for (const InterfaceRow& row : InterfaceTable) {
        std::memset(body, 0, sizeof body);
        iface_read_answer(text, size, 1, row.interfaceId, body);
        std::uint16_t index = iface_reader_index(row.interfaceId);
        const IfaceRecordLayout* layout = index == kIfaceNoIndex ? nullptr : iface_reader_lookup(index);
        if (!layout) continue;
        if (layout->size > sizeof body) std::abort();
        checkRecord(*layout, body);
        iface_layout_free(layout, body);
    }

    // The readers of the direct family, each on a fresh record released by its free function.
    for (int code : {66, 67, 68, 71, 72, 74, 81, 84, 85, 86, 88, 89, 90, 91, 95, 97, 98, 100, 101,
                     103, 104, 105, 106, 107, 203, 64, 6301, 6302, 6303, 6304, 6305, 6306, 6307}) {
        const iface::OperationSpec* spec = iface_direct::directOperation(code);
        if (!spec || !spec->read) std::abort();
        auto* record = static_cast<char*>(std::calloc(1, spec->answerSize));
        if (!record) return 0;
        unsigned char* directBody = reinterpret_cast<unsigned char*>(record) + sizeof(AnswerHeader);
        spec->read(text, size, directBody);
        if (spec->bodyLayout) checkRecord(*spec->bodyLayout, directBody);
        iface::freeAnswer(*spec, record);
    }
    // The direct-family codecs that table-family operations call.
    {
        PackageUsageAnswer usage{};
        char* usageBody = reinterpret_cast<char*>(&usage) + sizeof(AnswerHeader);
        iface_read_package_usage_answer(text, size, usageBody);
        iface_release_package_usage(usageBody);
        ContentSearchAnswer search{};
        char* searchBody = reinterpret_cast<char*>(&search) + sizeof(AnswerHeader);
        iface_read_content_search_answer(text, size, searchBody);
        iface_release_content_search(searchBody);
    }

    AnswerHeader header{};
    iface_read_error_answer(text, size, &header);
    if (header.messageText[sizeof header.messageText - 1] != '\0') std::abort();

    IfaceDocument doc(iface_parse_text(text, size));
    if (!doc) return 0;
    char field[13] = {};
    iface_get_element_text(&doc->n, "MESSAGE_CODE", field, sizeof field);
    if (field[sizeof field - 1] != '\0' || iface_utf8_safe_length(field) != std::strlen(field))
        std::abort();
    for (IXML_Node* item = iface_next_element(&doc->n, "ITEM", nullptr); item;
         item = iface_next_element(&doc->n, "ITEM", item)) {
        char code[22] = {};
        IfaceNodeList children(ixmlNode_getChildNodes(item));
        iface_get_child_text(children.get(), "CODE", sizeof code, code);
        if (iface_utf8_safe_length(code) != std::strlen(code)) std::abort();
    }
    return 0;
}
