// TextBound: how much of one text the toolkit lays out. Texts come from outside (a gift's
// name, a notice, a bill's item) with no length a view could show: a label, a text view, a
// cell or a custom drawing lays out, measures and draws at most kTextBoundCharacters
// characters of a text. A longer text is cut before layout, at the start of a character
// cluster (never inside a UTF-8 sequence, nor inside a cluster the text layout would join when
// the metrics can tell), and ends with the ellipsis "…" of truncated lines, so that the cut
// text holds at most the bound and cutting it again changes nothing. Texts within the bound
// are laid out as they are.
// TextMetrics (`layout`, `widthOf`, `measure`) and the renderer's text painter apply the bound,
// so what is measured and what is drawn agree; a view keeps its whole text (`text()`).
// Thread rule: pure functions, any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ui {

// The most characters (Unicode code points) of one text that are laid out: many times what
// the largest text area of the 1024 x 768 screen shows in its smallest font, and few enough
// that laying them out stays within a frame's time.
inline constexpr std::size_t kTextBoundCharacters = 4096;

// The ellipsis that ends a cut text (U+2026, the one that ends truncated lines).
inline constexpr const char* kTextBoundEllipsis = "\xE2\x80\xA6";

// The byte offset just past the first `count` characters of `text` (a malformed byte counts
// as one character, as decodeUtf8 reads it); `std::string_view::npos` when `text` holds no
// more than `count` characters. Reads at most the bytes of `count` + 1 characters.
std::size_t utf8PrefixLength(std::string_view text, std::size_t count);

// Where a text past the bound is cut: the start of the character cluster holding the byte at
// `offset` (a character boundary of `text`). The plain rule keeps `offset`.
using ClusterStart = std::size_t (*)(std::string_view text, std::size_t offset);

// `text` itself when it holds at most kTextBoundCharacters characters; otherwise its first
// kTextBoundCharacters - 1 characters, cut back to the start of the cluster `clusterStart`
// finds there, followed by kTextBoundEllipsis, written to `storage` and returned.
const std::string& boundedText(const std::string& text, std::string& storage,
                               ClusterStart clusterStart = nullptr);

}  // namespace ui
