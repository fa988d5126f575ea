// FontResolver: maps the toolkit's font names ("Helvetica-Bold", "STHeitiSC-Medium",
// "Arial", the system font) and point sizes to pango font descriptions of installed fonts.
// Chinese text is set in WenQuanYi Micro Hei, which also carries the Latin glyphs, so
// measuring and drawing use the same faces. A point is one pixel.
// Thread rule: pure functions; callable from any thread.
#pragma once

#include "platform/ui/Font.h"

#include <memory>
#include <string>

typedef struct _PangoFontDescription PangoFontDescription;

namespace render {

struct PangoFontDescriptionDeleter {
    void operator()(PangoFontDescription* d) const;
};
using FontDescriptionPtr = std::unique_ptr<PangoFontDescription, PangoFontDescriptionDeleter>;

class FontResolver {
  public:
    // The family list used for the system font and any sans-serif name.
    static constexpr const char* kSansFamilies = "WenQuanYi Micro Hei,DejaVu Sans";
    static constexpr const char* kSerifFamilies = "DejaVu Serif,WenQuanYi Micro Hei";
    static constexpr const char* kMonoFamilies = "DejaVu Sans Mono,WenQuanYi Micro Hei";

    // A description for `name` at `size` points. An empty or unknown name gives the system
    // font; "Bold", "Medium", "Italic"/"Oblique" and "Light" in the name choose the face.
    // `bold` forces the bold weight (the toolkit's bold system font).
    static FontDescriptionPtr describe(const std::string& name, double size, bool bold = false,
                                       bool italic = false);
    static FontDescriptionPtr describe(const ui::Font& font) {
        return describe(font.name(), font.pointSize(), font.isBold(), font.isItalic());
    }
};

}  // namespace render
