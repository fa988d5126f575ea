// Shape pre-scan of answer texts (see the header).
#include "interface/iface_xml_guard.h"

#include <algorithm>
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

// The weight of a node in the parser's walks past it. A step from one sibling to the next
// costs more the further apart in memory they lie, that is the larger the subtree between
// them (its nodes, and its text at a node per 128 bytes): measured, an item with a short text
// costs four times a bare element, one of a dozen fields eight times, and the cost levels off
// where every step misses the caches (about ten times).
std::uint64_t weightOf(std::uint64_t subtreeNodes, std::size_t subtreeBytes) {
    const std::uint64_t size = subtreeNodes + subtreeBytes / 128;
    return std::min<std::uint64_t>({2 * size, 4 + size / 2, 20});
}

// Counts nodes and parse work against a budget. Each new child of an element costs a walk
// past the siblings before it, each weighed by its subtree.
class Tally {
  public:
    explicit Tally(const IfaceXmlBudget& budget) : budget_(budget), levels_(budget.maxDepth + 2) {}

    // A child node (element, text run, CDATA section) starts at `offset` of the text, under
    // the element open at `depth`.
    bool child(std::size_t depth, std::size_t offset) {
        started_ = nodes_;
        startedAt_ = offset;
        return add(1, levels_[depth].weightBefore + 1);
    }
    // `count` attributes of the element begun last: positions 1 … count among its attributes.
    bool attributes(std::uint64_t count) {
        if (count == 0) return true;
        if (count > budget_.maxNodes) return false;
        // Past a billion attributes the work no longer fits in 64 bits: no budget holds it.
        if (count > (std::uint64_t{1} << 30)) return add(count, kNoBudget);
        return add(count, kAttributeWeight * (count * (count + 1) / 2));
    }
    // The child begun last under the element at `depth` ends at `offset` (a text run, a
    // CDATA section, an empty element).
    void leaf(std::size_t depth, std::size_t offset) {
        levels_[depth].weightBefore += weightOf(nodes_ - started_, offset - startedAt_);
    }
    // The child begun last under the element at `depth` is an element that opens (at
    // depth + 1, within the budget's depth).
    void open(std::size_t depth) { levels_[depth + 1] = {0, started_, startedAt_}; }
    // The element open at `depth` (at least 1) ends at `offset`.
    void close(std::size_t depth, std::size_t offset) {
        const Level& element = levels_[depth];
        levels_[depth - 1].weightBefore +=
            weightOf(nodes_ - element.nodesBefore, offset - element.startedAt);
    }

  private:
    bool add(std::uint64_t nodes, std::uint64_t work) {
        nodes_ += nodes;
        work_ = work > kNoBudget - work_ ? kNoBudget : work_ + work;
        return nodes_ <= budget_.maxNodes && work_ <= budget_.maxWork &&
               (work_ < kNoBudget || budget_.maxWork == kNoBudget);
    }

    // Per depth, the element open there.
    struct Level {
        std::uint64_t weightBefore = 0;  // the weights of its children so far
        std::uint64_t nodesBefore = 0;   // the nodes counted before it began
        std::size_t startedAt = 0;       // where in the text it began
    };

    IfaceXmlBudget budget_;
    std::vector<Level> levels_;
    std::uint64_t nodes_ = 0;
    std::uint64_t work_ = 0;
    std::uint64_t started_ = 0;  // the nodes counted before the child begun last
    std::size_t startedAt_ = 0;  // where in the text that child began
};

// True when the text the parser reads ends inside a reference. The parser reads the text as a
// C string, up to its first NUL byte, and when that string ends inside a character reference
// ("…&#", "…&#x4", "…&#12") it reads on past the end of its buffer. A well-formed document
// ends with markup ('>', then blanks at most), so a '&' after the last '>' already makes the
// text one the parser refuses: refusing it here loses no document.
bool endsInsideReference(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    const std::size_t lastClose = text.rfind('>');
    return text.find('&', lastClose == std::string_view::npos ? 0 : lastClose + 1) !=
           std::string_view::npos;
}

}  // namespace

extern "C" int iface_xml_within_budget(const char* text, std::size_t length,
                                       const IfaceXmlBudget* budget) {
    if (text == nullptr || budget == nullptr) return 0;
    if (budget->maxDepth >= std::numeric_limits<std::size_t>::max() / 2) return 0;
    const std::string_view t(text, length);
    if (endsInsideReference(t)) return 0;
    Tally tally(*budget);
    std::size_t depth = 0;
    std::size_t i = 0;
    while (i < t.size()) {
        const void* found = std::memchr(t.data() + i, '<', t.size() - i);
        const std::size_t next =
            found == nullptr ? t.size()
                             : static_cast<std::size_t>(static_cast<const char*>(found) - t.data());
        if (next > i && holdsText(t.substr(i, next - i))) {
            if (!tally.child(depth, i)) return 0;
            tally.leaf(depth, next);
        }
        if (found == nullptr) break;
        i = next;
        const std::string_view rest = t.substr(i);
        if (rest.starts_with("<!--")) {
            i = skipPast(t, i + 4, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            if (!tally.child(depth, i)) return 0;
            i = skipPast(t, i + 9, "]]>");
            tally.leaf(depth, i);
        } else if (rest.starts_with("<?")) {
            i = skipPast(t, i + 2, "?>");
        } else if (rest.starts_with("<!")) {
            i = skipMarkup(t, i + 2, true);
        } else if (rest.starts_with("</")) {
            i = skipMarkup(t, i + 2, false);
            if (depth > 0) tally.close(depth--, i);
        } else {
            std::uint64_t attributes = 0;
            const std::size_t end = skipMarkup(t, i + 1, false, &attributes);
            const bool selfClosing =
                end >= 2 && end <= t.size() && t[end - 1] == '>' && t[end - 2] == '/';
            if (!tally.child(depth, i) || !tally.attributes(attributes)) return 0;
            if (selfClosing) {
                tally.leaf(depth, end);
            } else {
                if (depth + 1 > budget->maxDepth) return 0;
                tally.open(depth++);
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
