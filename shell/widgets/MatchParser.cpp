/*
 * Turns tagged text into placed lines, runs and icons. match() replaces each known tag with one
 * blank, records the blank's position, stores the attributed text and the icon list, and then
 * calls buildFrames(), which breaks the text into lines and gives the icons their rectangles.
 * Positions are counted in UTF-16 units throughout, while the loops walk code points, so the two
 * must be converted wherever they meet. Settings have to be made before match(), since it reads
 * them as it runs.
 */
#include "shell/widgets/MatchParser.h"

#include <cmath>
#include <unordered_map>

#include "platform/core/Codec.h"
#include "platform/ui/TextMetrics.h"

namespace shell {

namespace {

// Unicode white space (the characters a tag may not contain).
bool isWhiteSpace(char32_t cp) {
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 ||
           cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 ||
           cp == 0x202F || cp == 0x205F || cp == 0x3000;
}

int utf16Units(char32_t cp) {
    return cp > 0xFFFF ? 2 : 1;
}

// The end (one past "]") of the tag starting at `start` ("[", one or more characters that
// are neither brackets nor white space, "]"), or 0 when no tag starts there.
size_t tagEnd(const std::vector<char32_t>& cps, size_t start) {
    // For "[ab]" at 0 the scan stops at index 3 and the result is 4. "[]" is no tag because
    // nothing lies between the brackets, and in "[a[b]" the first bracket fails while the second
    // starts a tag of its own.
    size_t j = start + 1;
    while (j < cps.size() && cps[j] != '[' && cps[j] != ']' && !isWhiteSpace(cps[j])) ++j;
    if (j < cps.size() && cps[j] == ']' && j > start + 1) return j + 1;
    return 0;
}

}  // namespace

int MatchParser::AttributedString::length() const {
    return static_cast<int>(core::Codec::utf16Length(string));
}

MatchParser::MatchParser() = default;

const MatchParser::FaceMap& MatchParser::getFaceMap() {
    // A key is also the picture's name, as match() adds ".png" to it, so renaming a key changes
    // which picture is loaded.
    static const FaceMap map{
        {"phonemark", "[电话图标]"}, {"mapmark", "[地图指针]"}, {"clockmark", "[钟表图标]"},
        {"wifimark", "[wifi图标]"},  {"smsmark", "[信息图标]"},
    };
    return map;
}

std::optional<std::string> MatchParser::faceKeyForValue(std::string_view tag,
                                                        const FaceMap& map) {
    for (const auto& [key, value] : map)
        if (value == tag) return key;
    return std::nullopt;
}

double MatchParser::descentOf(const ui::Font& font) {
    // Rounded up to whole points: a 14-point font gives 2.8 and so 3.
    return std::ceil(font.pointSize() * 0.2);
}

void MatchParser::match(const std::optional<std::string>& text) {
    if (!text || text->empty()) return;
    const std::vector<char32_t> cps = ui::decodeUtf8(*text);
    const FaceMap& faces = getFaceMap();

    std::vector<char32_t> out;
    int outUnits = 0;
    std::vector<IconPlacement> placements;
    auto copy = [&](size_t from, size_t to) {
        for (size_t k = from; k < to; ++k) {
            out.push_back(cps[k]);
            outUnits += utf16Units(cps[k]);
        }
    };

    // Everything before this index is already in the output. For "A[电话图标]B" the A is copied, the
    // six characters of the tag become one blank at location 1, and the final copy adds B, giving
    // "A B".
    size_t copied = 0;
    for (size_t i = 0; i < cps.size();) {
        size_t end = cps[i] == '[' ? tagEnd(cps, i) : 0;
        if (end == 0) {
            ++i;
            continue;
        }
        copy(copied, i);
        if (auto key = faceKeyForValue(ui::encodeUtf8(cps, i, end), faces)) {
            placements.push_back({*key + ".png", outUnits, std::nullopt, -1});
            out.push_back(' ');
            ++outUnits;
        } else {
            // A tag that is not in the face map stays in the text as written, brackets included.
            copy(i, end);
        }
        copied = i = end;
    }
    copy(copied, cps.size());

    AttributedString attributed;
    attributed.string = ui::encodeUtf8(out);
    attributed.font = font_;
    attributed.foregroundColor = textColor_;
    attributed.lineBreakMode = ui::LineBreakMode::CharacterWrap;
    attributed.lineSpacing = line_;
    attributed.paragraphSpacing = paragraph_;
    // The 2 extra points leave a margin of 1 on each side of the icon; buildFrames() shifts the
    // picture by that 1.
    for (const IconPlacement& p : placements)
        attributed.placeholders.push_back({p.location, iconSize_ + 2, 0, 0});

    // Both results must be stored before buildFrames(), which reads the text and fills in the icon
    // list.
    attrString_ = std::move(attributed);
    images_ = std::move(placements);
    buildFrames();
}

void MatchParser::buildFrames() {
    TextFrame frame;
    frame.path = {0, 0, width_, kLayoutHeight};

    const ui::TextMetrics& metrics = ui::TextMetrics::current();
    // The font comes from the stored text, so a font set after match() has no effect until the
    // next match(), while width and line spacing are read from the current settings.
    const ui::Font& font = attrString_.font;
    const double lineHeight = metrics.lineHeight(font);
    const double descent = descentOf(font);
    const double ascent = lineHeight - descent;

    // The elements of the text: code points with their UTF-16 index; placeholders by index.
    const std::vector<char32_t> cps = ui::decodeUtf8(attrString_.string);
    // One entry more than there are code points, so that index[end] is valid when a line ends with
    // the text.
    std::vector<int> index(cps.size() + 1, 0);
    for (size_t k = 0; k < cps.size(); ++k) index[k + 1] = index[k] + utf16Units(cps[k]);
    std::unordered_map<int, double> placeholderWidth;
    for (const Placeholder& p : attrString_.placeholders) placeholderWidth[p.location] = p.width;
    auto placeholderAt = [&](size_t k) { return placeholderWidth.find(index[k]); };

    // Each distinct character is measured once per layout and then reused. The placeholder test
    // comes first because an icon's blank must not get the width of a plain space.
    std::unordered_map<char32_t, double> advances;
    auto advance = [&](size_t k) {
        if (auto it = placeholderAt(k); it != placeholderWidth.end()) return it->second;
        if (cps[k] == '\n') return 0.0;
        auto [it, added] = advances.try_emplace(cps[k], 0.0);
        if (added) it->second = metrics.widthOf(ui::encodeUtf8(cps, k, k + 1), font);
        return it->second;
    };

    double top = 0;
    size_t pos = 0;
    // A width of zero or less would never hold text, so it gives no lines at all.
    while (width_ > 0 && pos < cps.size() && top + lineHeight <= kLayoutHeight) {
        // Characters go on the line while they fit; a line holds at least one, white space
        // may hang past the edge, and a line end closes the paragraph.
        size_t end = pos;
        double used = 0;
        bool paragraphEnd = false;
        while (end < cps.size()) {
            if (cps[end] == '\n' && placeholderAt(end) == placeholderWidth.end()) {
                ++end;
                paragraphEnd = true;
                break;
            }
            const bool icon = placeholderAt(end) != placeholderWidth.end();
            double w = advance(end);
            // With a width of 40 and characters 14 wide, two use 28 and the third would reach 42,
            // so it starts the next line. The end > pos test lets an oversized first character
            // through; without it the loop would never advance. An icon's blank is not treated as
            // white space and wraps like a letter.
            if (end > pos && used + w > width_ && (icon || !isWhiteSpace(cps[end]))) break;
            used += w;
            ++end;
        }

        TextLine line;
        line.range = {index[pos], index[end] - index[pos]};
        line.origin = {0, top + ascent};
        line.ascent = ascent;
        line.descent = descent;
        double x = 0;
        for (size_t k = pos; k < end;) {
            GlyphRun run;
            size_t runEnd = k + 1;
            if (placeholderAt(k) != placeholderWidth.end()) {
                run.placeholder = true;
                run.width = advance(k);
            } else {
                while (runEnd < end && placeholderAt(runEnd) == placeholderWidth.end()) ++runEnd;
                // The line end is left out of the drawn text but stays in the range, so the ranges
                // of successive lines join without gaps.
                size_t drawn = runEnd;
                while (drawn > k && cps[drawn - 1] == '\n') --drawn;
                run.text = ui::encodeUtf8(cps, k, drawn);
                run.width = run.text.empty() ? 0 : metrics.widthOf(run.text, font);
            }
            run.range = {index[k], index[runEnd] - index[k]};
            run.x = x;
            x += run.width;
            line.runs.push_back(std::move(run));
            k = runEnd;
        }
        line.width = x;
        frame.lines.push_back(std::move(line));

        // With the default spacings of 5, a wrapped line adds 5 below itself and a paragraph end
        // adds 10.
        top += lineHeight + line_ + (paragraphEnd ? paragraph_ : 0);
        pos = end;
    }

    // Each icon goes to the run that starts at its blank, in text order.
    size_t next = 0;
    // One cursor is enough because icons and runs both come in ascending order. If an icon's line
    // was not laid out, the cursor stays on it, and that icon and the later ones are not placed in
    // this pass.
    for (size_t li = 0; li < frame.lines.size() && next < images_.size(); ++li) {
        const TextLine& line = frame.lines[li];
        for (const GlyphRun& run : line.runs) {
            if (next >= images_.size()) break;
            if (run.range.location != images_[next].location) continue;
            // For a run at x 28 on a baseline of 14 with 16-point icons, the picture starts at 29
            // and 2 and ends at 45 and 18: inside its 18-point room and 4 points below the
            // baseline.
            images_[next].rects = ui::Rect{run.x + line.origin.x + 1,
                                           line.origin.y + 4 - iconSize_, iconSize_, iconSize_};
            images_[next].line = static_cast<int>(li);
            ++next;
        }
    }

    // Counts only the lines that were laid out, so text cut off at kLayoutHeight is not included;
    // the label compares its line limit with this number.
    numberOfTotalLines_ = static_cast<std::int32_t>(frame.lines.size());
    ctFrame_ = std::move(frame);
}

}  // namespace shell
