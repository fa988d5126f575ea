// MatchParser: turns a text with icon tags ("[电话图标]" and the other entries of the face
// map) into an attributed text, lays it out in a rectangle of a given width (character
// wrapping, line and paragraph spacing, one placeholder of `iconSize` + 2 points per icon)
// and places the icon pictures. The rich-text label makes one parser per text and draws
// its frame and icons.
// Coordinates of the frame and of the icon rectangles are the label's own: origin at the
// top left of the layout area, y growing downward. The layout area is `width` wide and
// kLayoutHeight high; lines that would reach below it are not laid out.
// Widths come from the process-wide ui::TextMetrics (the pango one in the running client,
// so the layout matches the drawn glyphs). A line's baseline lies `descentOf(font)` above
// the bottom of its line box; the painter puts the glyphs' baseline there.
// Thread rule: main thread (the text metrics are read when the text is laid out).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

namespace shell {

class MatchParser {
  public:
    // Height of the layout area (the frame is laid out from its top).
    static constexpr double kLayoutHeight = 10000;

    // A blank that stands for an icon: its UTF-16 index in the text and the room it takes.
    struct Placeholder {
        int location = 0;
        double width = 0;
        double ascent = 0;
        double descent = 0;
    };

    // The text after tag replacement with the attributes that hold for all of it.
    struct AttributedString {
        std::string string;  // UTF-8
        ui::Font font;
        std::optional<ui::Color> foregroundColor;  // none: the default colour (black)
        ui::LineBreakMode lineBreakMode = ui::LineBreakMode::CharacterWrap;
        double lineSpacing = 0;
        double paragraphSpacing = 0;
        std::vector<Placeholder> placeholders;  // ascending locations
        // UTF-16 length of `string`.
        int length() const;
    };

    // One run of a line: a stretch of text drawn at once, or one icon placeholder.
    struct GlyphRun {
        ui::TextRange range;   // UTF-16 units of the attributed text (a line end included)
        std::string text;      // the glyphs to draw (line ends left out); "" for a placeholder
        double x = 0;          // first glyph's x, from the line origin
        double width = 0;
        bool placeholder = false;
    };

    struct TextLine {
        ui::TextRange range;
        ui::Point origin;  // left end of the baseline, in layout coordinates
        double ascent = 0;
        double descent = 0;
        double width = 0;
        std::vector<GlyphRun> runs;
        // The top of the line box.
        double top() const { return origin.y - ascent; }
    };

    // The laid-out text: its lines in order within the layout path.
    struct TextFrame {
        ui::Rect path;
        std::vector<TextLine> lines;
    };

    // One icon: picture name, index of its blank, its rectangle once placed, its line.
    struct IconPlacement {
        std::string image;               // the face key + ".png"
        int location = 0;                // UTF-16 index of the blank in the replaced text
        std::optional<ui::Rect> rects;   // none until placed (or when its line did not fit)
        int line = -1;                   // index of the frame line that holds it
    };

    using FaceMap = std::map<std::string, std::string>;  // key -> tag text

    MatchParser();

    // --- settings
    const ui::Font& font() const { return font_; }
    void setFont(const ui::Font& font) { font_ = font; }
    const std::optional<ui::Color>& _textColor() const { return textColor_; }
    void set_textColor(const std::optional<ui::Color>& color) { textColor_ = color; }
    double iconSize() const { return iconSize_; }
    void setIconSize(double size) { iconSize_ = size; }
    double line() const { return line_; }
    void setLine(double spacing) { line_ = spacing; }
    double paragraph() const { return paragraph_; }
    void setParagraph(double spacing) { paragraph_ = spacing; }
    double width() const { return width_; }
    void setWidth(double width) { width_ = width; }
    std::int32_t numberOfLimitLines() const { return numberOfLimitLines_; }
    void setNumberOfLimitLines(std::int32_t n) { numberOfLimitLines_ = n; }

    // --- results of the last parse
    const AttributedString& attrString() const { return attrString_; }
    const std::vector<IconPlacement>& images() const { return images_; }
    const TextFrame& ctFrame() const { return ctFrame_; }
    std::int32_t numberOfTotalLines() const { return numberOfTotalLines_; }

    // Parses `text`, lays it out and places the icons. A missing or empty text does nothing:
    // the results of an earlier parse stay.
    void match(const std::optional<std::string>& text);
    // Lays `attrString` out at `width` and places the icons (called by `match`).
    void buildFrames();

    // The icon table: key -> tag text (tags include their brackets).
    static const FaceMap& getFaceMap();
    // The key whose tag text equals `tag` exactly (case-sensitive), or none.
    static std::optional<std::string> faceKeyForValue(std::string_view tag, const FaceMap& map);

    // Room below the baseline in a line of `font` (the line box holds the rest above it).
    static double descentOf(const ui::Font& font);

  private:
    ui::Font font_ = ui::Font::systemFont(14);
    std::optional<ui::Color> textColor_;
    double iconSize_ = 16.0;
    double line_ = 5.0;
    double paragraph_ = 5.0;
    double width_ = 0;
    std::int32_t numberOfLimitLines_ = 0;

    AttributedString attrString_;
    std::vector<IconPlacement> images_;
    TextFrame ctFrame_;
    std::int32_t numberOfTotalLines_ = 0;
};

}  // namespace shell
