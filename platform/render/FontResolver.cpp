/*
 * Turns a font name into a Pango description by searching its lowercased text for known fragments.
 * Family, weight and slant are chosen independently, so "Times-BoldItalic" gives the serif list,
 * bold and italic. The caller owns the result.
 */
#include "platform/render/FontResolver.h"

#include <pango/pango.h>

#include <algorithm>
#include <cctype>

namespace render {

void PangoFontDescriptionDeleter::operator()(PangoFontDescription* d) const {
    pango_font_description_free(d);
}

namespace {

// Bytes pass as unsigned char because std::tolower is undefined for negative values, which
// non-ASCII names can hold.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool has(const std::string& haystack, const char* needle) {
    return haystack.find(needle) != std::string::npos;
}

}  // namespace

FontDescriptionPtr FontResolver::describe(const std::string& name, double size, bool bold,
                                          bool italic) {
    const std::string n = lower(name);
    const char* families = kSansFamilies;
    // Monospace fragments win over serif ones. "sans-serif" also contains "serif", so the "sans"
    // test keeps it on the default list.
    if (has(n, "courier") || has(n, "mono") || has(n, "menlo")) {
        families = kMonoFamilies;
    } else if (has(n, "times") || has(n, "georgia") || (has(n, "serif") && !has(n, "sans")) ||
               has(n, "songti") || has(n, "stsong")) {
        families = kSerifFamilies;
    }
    FontDescriptionPtr d(pango_font_description_new());
    pango_font_description_set_family(d.get(), families);
    PangoWeight weight = PANGO_WEIGHT_NORMAL;
    if (bold || has(n, "bold") || has(n, "heavy") || has(n, "black")) {
        weight = PANGO_WEIGHT_BOLD;
    } else if (has(n, "medium") || has(n, "semibold")) {
        weight = PANGO_WEIGHT_MEDIUM;
    } else if (has(n, "light") || has(n, "thin")) {
        weight = PANGO_WEIGHT_LIGHT;
    }
    pango_font_description_set_weight(d.get(), weight);
    if (italic || has(n, "italic") || has(n, "oblique")) {
        pango_font_description_set_style(d.get(), PANGO_STYLE_ITALIC);
    }
    if (size <= 0) size = 17;  // the toolkit's default label size
    // An absolute size is in device units, not scaled by screen resolution: 17 becomes 17 * 1024 =
    // 17408.
    pango_font_description_set_absolute_size(d.get(), size * PANGO_SCALE);
    return d;
}

}  // namespace render
