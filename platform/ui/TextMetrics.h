// TextMetrics: how big a text is in a font, laid out within a width. Labels size themselves
// with it (`sizeToFit`), buttons centre their titles with it and screens measure texts with
// it. There is one process-wide instance: `FixedAdvanceTextMetrics` by default (headless,
// deterministic); the renderer installs the pango one so that layout matches what is drawn.
// Lines break at spaces between words; CJK text may break between any two characters; a
// "\n" always breaks.
// Thread rule: `current`/`setCurrent` on the main thread; an instance's `measure` is const
// and may be called from any thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TextBound.h"

namespace ui {

struct TextLayout {
    Size size;                       // width of the widest line, height = lines x line height
    int lineCount = 0;               // 0 for an empty text
    std::vector<std::string> lines;  // the text of each line, as broken
};

class TextMetrics {
  public:
    virtual ~TextMetrics() = default;

    // Lays `text` out in `font` within `maxWidth` (<= 0: unlimited, one line per paragraph)
    // and at most `maxLines` lines (0: unlimited). Truncating modes keep one line per
    // paragraph unless `maxLines` allows more; the last kept line is cut to fit. A text past
    // the bound of TextBound.h is laid out as `bounded` cuts it.
    TextLayout layout(const std::string& text, const Font& font, double maxWidth,
                      LineBreakMode mode = LineBreakMode::WordWrap, int maxLines = 0) const;
    // The width of `text` on one line (bounded as `layout` bounds it).
    double widthOf(const std::string& text, const Font& font) const;
    virtual double lineHeight(const Font& font) const = 0;

    Size measure(const std::string& text, const Font& font, double maxWidth = 0,
                 LineBreakMode mode = LineBreakMode::WordWrap, int maxLines = 0) const {
        return layout(text, font, maxWidth, mode, maxLines).size;
    }

    // `text` as it is laid out: itself within the bound (TextBound.h), else its start cut at
    // a cluster these metrics keep whole, with the ellipsis (then held in `storage`).
    const std::string& bounded(const std::string& text, std::string& storage) const;

    // The process-wide instance (a FixedAdvanceTextMetrics until one is set).
    static const TextMetrics& current();
    // Installs `metrics`; null restores the default.
    static void setCurrent(std::shared_ptr<const TextMetrics> metrics);

  protected:
    // `layout` and `widthOf` of a text within the bound.
    virtual TextLayout layoutBounded(const std::string& text, const Font& font, double maxWidth,
                                     LineBreakMode mode, int maxLines) const = 0;
    virtual double widthOfBounded(const std::string& text, const Font& font) const = 0;
    // Where a text past the bound is cut (TextBound.h's ClusterStart); null: at the
    // character the bound reaches.
    virtual ClusterStart clusterStart() const { return nullptr; }
};

// Splits a UTF-8 text into code points; malformed bytes become U+FFFD. Shared by metrics.
std::vector<char32_t> decodeUtf8(const std::string& text);
std::string encodeUtf8(const std::vector<char32_t>& cps, size_t from = 0,
                       size_t to = static_cast<size_t>(-1));
// Wide characters (CJK ideographs, kana, hangul, full-width forms) that may break anywhere.
bool isWideCodePoint(char32_t cp);

}  // namespace ui
