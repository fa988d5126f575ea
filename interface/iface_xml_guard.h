// A linear pre-scan of answer texts before the XML library parses them. The library's parser
// slows down with the square of the nesting depth, of the number of children of one element
// and of the number of attributes of one element (each new node is checked against, and
// appended behind, all its siblings). A text whose shape would cost more than the budget is
// refused before it gets there (and is then read as "not XML"), so that every answer up to
// the answer size limit is parsed or refused well within a second.
// Thread rule: pure functions, any thread.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// The depth the readers accept; the protocol's answers nest a handful of levels.
inline constexpr std::size_t kIfaceMaxXmlDepth = 64;
// The most nodes (elements, non-blank text runs, CDATA sections and attributes) of one text:
// the protocol's longest lists (a month of itemised records) hold a few thousand items of a
// dozen fields each.
inline constexpr std::size_t kIfaceMaxXmlNodes = 500000;
// The most parse work of one text: for each node, the walk past its siblings before it, each
// sibling weighed by its subtree (2 for a bare element, 4 for an item with a short text, 12
// for a record of eight fields, at most 20, as stepping over it costs the parser that much:
// the larger the subtree, the further apart the siblings lie in memory); attributes weigh
// 4 for each position among the element's attributes. One list holds about 10,900 bare
// elements, 7,700 items with a text or 4,400 records of eight fields (a month of call records
// runs to a few thousand), one element about 7,700 attributes; any number of shorter lists.
// What it admits parses within about 0.8 s of processor time on a busy core.
inline constexpr std::uint64_t kIfaceMaxXmlWork = 120000000;

struct IfaceXmlBudget {
    std::size_t maxDepth;
    std::size_t maxNodes;
    std::uint64_t maxWork;
};
inline constexpr IfaceXmlBudget kIfaceAnswerBudget = {kIfaceMaxXmlDepth, kIfaceMaxXmlNodes,
                                                      kIfaceMaxXmlWork};

// 1 when the first `length` bytes of `text` stay within `budget` (no element nested deeper
// than maxDepth levels, at most maxNodes nodes, at most maxWork parse work), 0 otherwise (and
// for a null text or budget). Comments, processing instructions and the document type are
// skipped, quoted attribute values are not read; whether the text is well-formed is left to
// the parser, but for one case it cannot read safely: a text (up to its first NUL byte) that
// ends inside a reference, that is one with a '&' after its last '>', is refused.
int iface_xml_within_budget(const char* text, std::size_t length, const IfaceXmlBudget* budget);

// The depth rule alone: 1 when no element is nested deeper than `maxDepth` levels.
int iface_xml_depth_ok(const char* text, std::size_t length, std::size_t maxDepth);

}  // extern "C"
