// A linear pre-scan of answer texts before the XML library parses them: the library's parser
// slows down with the square of the nesting depth, so a text nested deeper than the limit is
// refused before it gets there (and is then read as "not XML").
// Thread rule: pure function, any thread.
#pragma once

#include <cstddef>

extern "C" {

// The depth the readers accept; the protocol's answers nest a handful of levels.
inline constexpr std::size_t kIfaceMaxXmlDepth = 64;

// 1 when no element of the first `length` bytes of `text` is nested deeper than `maxDepth`
// levels, 0 otherwise (and for a null text). Comments, CDATA sections, processing
// instructions, the document type and quoted attribute values are skipped; whether the text
// is well-formed is left to the parser.
int iface_xml_depth_ok(const char* text, std::size_t length, std::size_t maxDepth);

}  // extern "C"
