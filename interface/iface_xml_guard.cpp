// Nesting pre-scan of answer texts (see the header).
#include "interface/iface_xml_guard.h"

#include <cstring>
#include <string_view>

namespace {

// The position just after the first `end` at or after `from`, or the text's end.
std::size_t skipPast(std::string_view text, std::size_t from, std::string_view end) {
    std::size_t at = text.find(end, from);
    return at == std::string_view::npos ? text.size() : at + end.size();
}

// The position just after the '>' that closes markup starting at `from`, with quoted values
// skipped; in a document type declaration also its internal subset in brackets.
std::size_t skipMarkup(std::string_view text, std::size_t from, bool declaration) {
    int brackets = 0;
    char quote = '\0';
    for (std::size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != '\0') {
            if (c == quote) quote = '\0';
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (declaration && c == '[') {
            ++brackets;
        } else if (declaration && c == ']') {
            --brackets;
        } else if (c == '>' && brackets <= 0) {
            return i + 1;
        }
    }
    return text.size();
}

}  // namespace

extern "C" int iface_xml_depth_ok(const char* text, std::size_t length, std::size_t maxDepth) {
    if (text == nullptr) return 0;
    const std::string_view t(text, length);
    std::size_t depth = 0;
    std::size_t i = 0;
    while (i < t.size()) {
        const void* found = std::memchr(t.data() + i, '<', t.size() - i);
        if (found == nullptr) break;
        i = static_cast<std::size_t>(static_cast<const char*>(found) - t.data());
        const std::string_view rest = t.substr(i);
        if (rest.starts_with("<!--")) {
            i = skipPast(t, i + 4, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            i = skipPast(t, i + 9, "]]>");
        } else if (rest.starts_with("<?")) {
            i = skipPast(t, i + 2, "?>");
        } else if (rest.starts_with("<!")) {
            i = skipMarkup(t, i + 2, true);
        } else if (rest.starts_with("</")) {
            if (depth > 0) --depth;
            i = skipMarkup(t, i + 2, false);
        } else {
            const std::size_t end = skipMarkup(t, i + 1, false);
            const bool selfClosing = end >= 2 && end <= t.size() && t[end - 1] == '>' &&
                                     t[end - 2] == '/';
            if (!selfClosing && ++depth > maxDepth) return 0;
            i = end;
        }
    }
    return 1;
}
