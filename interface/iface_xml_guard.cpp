// Shape pre-scan of answer texts (see the header).
#include "interface/iface_xml_guard.h"

#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

namespace {

constexpr std::uint64_t kAttributeWeight = 4;
constexpr std::uint64_t kNoBudget = std::numeric_limits<std::uint64_t>::max();

// The position just after the first `end` at or after `from`, or the text's end.
std::size_t skipPast(std::string_view text, std::size_t from, std::string_view end) {
    std::size_t at = text.find(end, from);
    return at == std::string_view::npos ? text.size() : at + end.size();
}

// The position just after the '>' that closes markup starting at `from`, with quoted values
// skipped; in a document type declaration also its internal subset in brackets. Counts the
// '=' outside quotes into `assignments` (the attributes of a start tag).
std::size_t skipMarkup(std::string_view text, std::size_t from, bool declaration,
                       std::uint64_t* assignments = nullptr) {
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
        } else if (c == '=' && assignments != nullptr) {
            ++*assignments;
        } else if (c == '>' && brackets <= 0) {
            return i + 1;
        }
    }
    return text.size();
}

// True when the text holds anything but the blanks the parser drops between elements.
bool holdsText(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") != std::string_view::npos;
}

// Counts nodes and parse work against a budget.
class Tally {
  public:
    explicit Tally(const IfaceXmlBudget& budget)
        : budget_(budget), children_(budget.maxDepth + 2, 0) {}

    // A child node (element, text run, CDATA section) of the element open at `depth`.
    bool child(std::size_t depth) {
        const std::uint64_t position = ++children_[depth];
        return add(1, position);
    }
    // `count` attributes of one element: positions 1 … count among its attributes.
    bool attributes(std::uint64_t count) {
        if (count == 0) return true;
        if (count > budget_.maxNodes) return false;
        // Past a billion attributes the work no longer fits in 64 bits: no budget holds it.
        if (count > (std::uint64_t{1} << 30)) return add(count, kNoBudget);
        return add(count, kAttributeWeight * (count * (count + 1) / 2));
    }
    // A new element opens at `depth` (which must be within the budget's depth).
    void open(std::size_t depth) { children_[depth] = 0; }

  private:
    bool add(std::uint64_t nodes, std::uint64_t work) {
        nodes_ += nodes;
        work_ = work > kNoBudget - work_ ? kNoBudget : work_ + work;
        return nodes_ <= budget_.maxNodes && work_ <= budget_.maxWork &&
               (work_ < kNoBudget || budget_.maxWork == kNoBudget);
    }

    IfaceXmlBudget budget_;
    std::vector<std::uint64_t> children_;  // per depth: children of the element open there
    std::uint64_t nodes_ = 0;
    std::uint64_t work_ = 0;
};

}  // namespace

extern "C" int iface_xml_within_budget(const char* text, std::size_t length,
                                       const IfaceXmlBudget* budget) {
    if (text == nullptr || budget == nullptr) return 0;
    if (budget->maxDepth >= std::numeric_limits<std::size_t>::max() / 2) return 0;
    const std::string_view t(text, length);
    Tally tally(*budget);
    std::size_t depth = 0;
    std::size_t i = 0;
    while (i < t.size()) {
        const void* found = std::memchr(t.data() + i, '<', t.size() - i);
        const std::size_t next =
            found == nullptr ? t.size()
                             : static_cast<std::size_t>(static_cast<const char*>(found) - t.data());
        if (next > i && holdsText(t.substr(i, next - i)) && !tally.child(depth)) return 0;
        if (found == nullptr) break;
        i = next;
        const std::string_view rest = t.substr(i);
        if (rest.starts_with("<!--")) {
            i = skipPast(t, i + 4, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            if (!tally.child(depth)) return 0;
            i = skipPast(t, i + 9, "]]>");
        } else if (rest.starts_with("<?")) {
            i = skipPast(t, i + 2, "?>");
        } else if (rest.starts_with("<!")) {
            i = skipMarkup(t, i + 2, true);
        } else if (rest.starts_with("</")) {
            if (depth > 0) --depth;
            i = skipMarkup(t, i + 2, false);
        } else {
            std::uint64_t attributes = 0;
            const std::size_t end = skipMarkup(t, i + 1, false, &attributes);
            const bool selfClosing =
                end >= 2 && end <= t.size() && t[end - 1] == '>' && t[end - 2] == '/';
            if (!tally.child(depth) || !tally.attributes(attributes)) return 0;
            if (!selfClosing) {
                if (++depth > budget->maxDepth) return 0;
                tally.open(depth);
            }
            i = end;
        }
    }
    return 1;
}

extern "C" int iface_xml_depth_ok(const char* text, std::size_t length, std::size_t maxDepth) {
    const IfaceXmlBudget depthOnly = {maxDepth, std::numeric_limits<std::size_t>::max(),
                                      std::numeric_limits<std::uint64_t>::max()};
    return iface_xml_within_budget(text, length, &depthOnly);
}
