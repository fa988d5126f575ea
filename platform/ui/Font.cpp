/*
 * Derives the bold and italic flags from the font name once, at construction; the copying
 * modifiers then change a flag or the size and leave the name alone. Line height is delegated to
 * the current TextMetrics.
 */
#include "platform/ui/Font.h"

#include <cmath>

#include "platform/ui/TextMetrics.h"

namespace ui {

namespace {
bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}
}  // namespace

Font::Font(std::string name, double size) : name_(std::move(name)), size_(size) {
    if (name_.empty()) name_ = kSystemFamily;
    // "-Bold" matches anywhere, which covers "Arial-BoldMT" and "Helvetica-BoldOblique"; the
    // suffix test adds names without a dash, such as "ArialBold".
    bold_ = name_.find("-Bold") != std::string::npos || endsWith(name_, "Bold");
    italic_ =
        name_.find("Italic") != std::string::npos || name_.find("Oblique") != std::string::npos;
}

Font Font::systemFont(double size) {
    return Font(kSystemFamily, size);
}

Font Font::boldSystemFont(double size) {
    Font f(kSystemFamily, size);
    f.bold_ = true;
    return f;
}

Font Font::italicSystemFont(double size) {
    Font f(kSystemFamily, size);
    f.italic_ = true;
    return f;
}

std::string Font::familyName() const {
    auto dash = name_.find('-');
    // Cuts at the first dash; a name without one is returned whole.
    return dash == std::string::npos ? name_ : name_.substr(0, dash);
}

Font Font::withSize(double size) const {
    Font f = *this;
    f.size_ = size;
    return f;
}

Font Font::bolded(bool bold) const {
    Font f = *this;
    f.bold_ = bold;
    return f;
}

double Font::lineHeight() const {
    return TextMetrics::current().lineHeight(*this);
}

}  // namespace ui
