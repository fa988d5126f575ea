// Font: a font by family name and point size, with bold and italic flags, plus the text
// alignment and line-break modes of labels and fields. The renderer maps the name to a
// pango font description; `TextMetrics` measures with it.
// Thread rule: plain value; usable from any thread.
#pragma once

#include <string>

namespace ui {

enum class TextAlignment { Left, Center, Right, Justified };

enum class LineBreakMode {
    WordWrap,
    CharacterWrap,
    Clip,
    TruncateHead,
    TruncateTail,
    TruncateMiddle,
};

class Font {
  public:
    Font() = default;
    // A name ending in "-Bold" (or "-BoldMT") is bold, one ending in "-Italic"/"-Oblique" italic.
    Font(std::string name, double size);

    static Font systemFont(double size);
    static Font boldSystemFont(double size);
    static Font italicSystemFont(double size);
    static Font withName(const std::string& name, double size) { return Font(name, size); }
    static constexpr const char* kSystemFamily = "Helvetica";

    const std::string& name() const { return name_; }
    // The family without its style suffix ("Helvetica" for "Helvetica-Bold").
    std::string familyName() const;
    double pointSize() const { return size_; }
    bool isBold() const { return bold_; }
    bool isItalic() const { return italic_; }
    Font withSize(double size) const;
    Font bolded(bool bold = true) const;
    // Distance between baselines; the metrics define it (1.2 x size, rounded up, by default).
    double lineHeight() const;

    friend bool operator==(const Font&, const Font&) = default;

  private:
    std::string name_ = kSystemFamily;
    double size_ = 17;
    bool bold_ = false;
    bool italic_ = false;
};

}  // namespace ui
