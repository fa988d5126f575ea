/*
 * Paints the default looks of the toolkit's controls and picks the painter that serves a given
 * view. The paint functions are registered in one process-wide registry, filled on first use and
 * not locked; paint, paintAfterSubviews and isAnimating look a view up there through
 * Registry::find. Controls report their geometry in bounds coordinates, so painters subtract the
 * bounds origin, or translate by it, to match the local rectangle. Several painters leave a
 * translation, clip or line style on the context, so a caller that goes on drawing must bracket
 * each call with cairo_save and cairo_restore.
 */
#include "platform/render/ControlPainter.h"

#include "platform/render/CairoDrawContext.h"
#include "platform/render/ImagePainter.h"
#include "platform/render/TextPainter.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/Popover.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Toast.h"
#include "platform/ui/WebView.h"

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace render {

namespace {

using ui::Color;
using ui::Rect;

// The neutral palette of the default looks.
const Color kTint = Color::rgb255(0, 122, 255);
const Color kHairline = Color::rgb255(200, 199, 204);
const Color kFieldBorder = Color::rgb255(170, 170, 170);
const Color kPlaceholder = Color::rgb255(178, 178, 178);
const Color kGroupedBackground = Color::rgb255(239, 239, 244);

// Goes through the same call as CairoDrawContext, so a colour is resolved alike in both places.
void setColor(cairo_t* cr, const Color& c) {
    ImagePainter::setSource(cr, c);
}

// The clear test comes before the path is built, since a path left unfilled would join the next
// fill or stroke.
void fillRounded(cairo_t* cr, const Rect& r, double radius, const Color& c) {
    if (c.isClear()) return;
    CairoDrawContext::roundedRectPath(cr, r, radius);
    setColor(cr, c);
    cairo_fill(cr);
}

// A cairo stroke is centred on its path, so the path moves in by half the width to keep the line
// within the rectangle. With width 1 and radius 8 on a rectangle from 0 to 100, the path runs from
// 0.5 to 99.5 with radius 7.5, and the ink covers 0 to 100.
void strokeRounded(cairo_t* cr, const Rect& r, double radius, const Color& c, double width) {
    CairoDrawContext::roundedRectPath(cr, r.insetBy(width / 2, width / 2),
                                      std::max(0.0, radius - width / 2));
    setColor(cr, c);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// A filled rectangle covers exactly y to y + 1, where a stroke of width 1 along y would straddle
// it by half a unit on each side.
void hairline(cairo_t* cr, double x1, double y, double x2, const Color& c) {
    cairo_rectangle(cr, x1, y, x2 - x1, 1);
    setColor(cr, c);
    cairo_fill(cr);
}

// Draws a right-pointing angle centred in the rectangle, at most 13 high and 0.55 times as wide,
// so 7.15 at full height. The line width and the round cap and join stay set on the context
// afterwards, and later strokes inherit them unless they set their own.
void chevron(cairo_t* cr, const Rect& r, const Color& c, double width = 2) {
    double h = std::min(r.height(), 13.0), w = h * 0.55;
    double x = r.midX() - w / 2, y = r.midY() - h / 2;
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + w, y + h / 2);
    cairo_line_to(cr, x, y + h);
    setColor(cr, c);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// The horizontal extent comes from the local rectangle and only the vertical placement from the
// label's text rectangle, so alignment works across the full width. Vertical centring is off
// because that text rectangle already holds the position.
void paintLabel(cairo_t* cr, const ui::Label& label, const Rect& local) {
    if (label.text().empty()) return;
    Rect text = label.textRectForBounds(label.bounds());
    // Text rectangles are in bounds coordinates; content is drawn in the local rectangle.
    Rect box{local.x(), text.y() - label.bounds().y(), local.width(), text.height()};
    Color color = label.currentTextColor();
    if (!label.isEnabled()) color = color.withAlpha(color.alpha() * 0.45);
    // Declared outside the branch so that the pointer passed to drawText still refers to a living
    // object.
    TextShadow shadow;
    const TextShadow* sh = nullptr;
    if (label.shadowColor()) {
        shadow = {*label.shadowColor(), label.shadowOffset()};
        sh = &shadow;
    }
    TextPainter::drawText(cr, label.text(), box, label.effectiveFont(), color,
                          label.textAlignment(), label.lineBreakMode(), label.numberOfLines(),
                          /*centerVertically=*/false, sh);
}

void paintImageView(cairo_t* cr, const ui::ImageView& view) {
    ui::ImagePtr image = view.displayedImage();
    if (!image) return;
    // The image rectangle is in bounds coordinates; taking off the bounds origin brings it to the
    // local rectangle's origin.
    Rect r = view.imageRect().offsetBy(-view.bounds().x(), -view.bounds().y());
    ImagePainter::draw(cr, *image, r);
}

// A bar's background picture is stretched over the whole bar, above its fill.
void paintNavigationBar(cairo_t* cr, const ui::NavigationBar& bar, const Rect& local) {
    if (const ui::ImagePtr& picture = bar.backgroundImage()) ImagePainter::draw(cr, *picture, local);
}

// A background picture wins over the button type. Without one, the rounded type gets a bordered
// face and the disclosure, info and add types a round badge; for other types there is no face to
// draw. A highlight effect may then go on top.
void paintButton(cairo_t* cr, const ui::Button& button, const Rect& local) {
    ui::ImagePtr bg = button.currentBackgroundImage();
    const bool highlighted = button.isHighlighted();
    if (bg) {
        ImagePainter::draw(cr, *bg, local, button.isEnabled() ? 1.0 : 0.6);
    } else if (button.buttonType() == ui::ButtonType::RoundedRect) {
        fillRounded(cr, local, 8, highlighted ? kTint : Color::white());
        strokeRounded(cr, local, 8, kFieldBorder, 1);
    } else if (button.buttonType() == ui::ButtonType::DetailDisclosure ||
               button.buttonType() == ui::ButtonType::InfoLight ||
               button.buttonType() == ui::ButtonType::InfoDark ||
               button.buttonType() == ui::ButtonType::ContactAdd) {
        // The badge is a circle of at most 22, centred, so it stays round in a wide or tall
        // button. InfoLight swaps the two colours: a white disc with a tinted mark in place of a
        // tinted disc with a white one.
        double d = std::min({local.width(), local.height(), 22.0});
        Rect circle{local.midX() - d / 2, local.midY() - d / 2, d, d};
        Color c = button.buttonType() == ui::ButtonType::InfoLight ? Color::white() : kTint;
        CairoDrawContext(cr).fillEllipse(circle, c);
        Color mark = button.buttonType() == ui::ButtonType::InfoLight ? kTint : Color::white();
        if (button.buttonType() == ui::ButtonType::DetailDisclosure) {
            chevron(cr, circle.insetBy(d * 0.3, d * 0.25), mark);
        } else if (button.buttonType() == ui::ButtonType::ContactAdd) {
            // The plus sign is two crossing bars, each 2 thick and half the diameter long. Both go
            // into one path and are filled together, so the crossing is painted only once.
            cairo_rectangle(cr, circle.midX() - 1, circle.y() + d * 0.25, 2, d * 0.5);
            cairo_rectangle(cr, circle.x() + d * 0.25, circle.midY() - 1, d * 0.5, 2);
            setColor(cr, mark);
            cairo_fill(cr);
        } else {
            TextPainter::drawText(cr, "i", circle, ui::Font::boldSystemFont(d * 0.7), mark,
                                  ui::TextAlignment::Center, ui::LineBreakMode::Clip, 1, true);
        }
    }
    // Touch glow and darkening exclude each other, the glow being tested first. Darkening applies
    // only to a picture with no highlighted version of its own, since such a version already shows
    // the press.
    if (highlighted && button.showsTouchWhenHighlighted()) {
        cairo_arc(cr, local.midX(), local.midY(), std::min(local.width(), local.height()) / 2, 0,
                  2 * M_PI);
        setColor(cr, Color::white(1, 0.5));
        cairo_fill(cr);
    } else if (highlighted && bg && button.adjustsImageWhenHighlighted() &&
               !button.backgroundImageForState(ui::StateHighlighted)) {
        // Darken the picture where it is opaque, as the platform's highlight does.
        cairo_push_group(cr);
        ImagePainter::draw(cr, *bg, local);
        // The group holds the picture alone, and its alpha serves as the mask, so black at 0.3
        // falls only where the picture has ink. The colour is set after the pop because popping
        // restores the graphics state saved by the push. The popped pattern belongs to this
        // function and must be destroyed.
        cairo_pattern_t* mask = cairo_pop_group(cr);
        setColor(cr, Color(0, 0, 0, 0.3));
        cairo_mask(cr, mask);
        cairo_pattern_destroy(mask);
    }
}

// The frame is drawn first in local coordinates. The context is then translated so that the text,
// caret and clear button can use the field's own rectangles, which are in bounds coordinates; that
// translation is still in force on return.
void paintTextField(cairo_t* cr, const ui::TextField& field, const Rect& local, bool drawCaret) {
    const Rect b = field.bounds();
    // A disabled field without a disabled picture falls back to its normal background; only when
    // neither exists does the border style decide the frame.
    ui::ImagePtr bg = field.isEnabled() ? field.background()
                                        : (field.disabledBackground() ? field.disabledBackground()
                                                                      : field.background());
    if (bg) {
        ImagePainter::draw(cr, *bg, local);
    } else {
        switch (field.borderStyle()) {
            case ui::TextBorderStyle::RoundedRect:
                fillRounded(cr, local, 6, Color::white());
                strokeRounded(cr, local, 6, kFieldBorder, 1);
                break;
            case ui::TextBorderStyle::Line:
                strokeRounded(cr, local, 0, Color::black(), 1);
                break;
            case ui::TextBorderStyle::Bezel:
                fillRounded(cr, local, 0, Color::white());
                strokeRounded(cr, local, 0, Color::gray(), 1);
                // A dark line just inside the top edge makes the box look sunken.
                hairline(cr, local.x() + 1, local.y() + 1, local.maxX() - 1, Color::darkGray());
                break;
            case ui::TextBorderStyle::None:
                break;
        }
    }
    cairo_translate(cr, -b.x(), -b.y());
    const bool empty = field.text().empty();
    const bool editing = field.isFirstResponder();
    // The empty test comes before the editing test, so an empty field being edited still uses the
    // placeholder rectangle, and the caret is placed in it.
    Rect textRect = empty ? field.placeholderRectForBounds(b)
                          : (editing ? field.editingRectForBounds(b) : field.textRectForBounds(b));
    const std::string shown = field.displayText();
    Color color = empty ? kPlaceholder : field.textColor();
    if (!field.isEnabled()) color = color.withAlpha(color.alpha() * 0.5);
    // Text is clipped to its rectangle so that a long value cannot run over the border or the
    // clear button. The matching restore comes before the clear button is drawn, which would
    // otherwise be clipped as well.
    cairo_save(cr);
    cairo_rectangle(cr, textRect.x(), textRect.y(), textRect.width(), textRect.height());
    cairo_clip(cr);
    TextPainter::drawText(cr, shown, textRect, field.font(), color, field.textAlignment(),
                          ui::LineBreakMode::Clip, 1, /*centerVertically=*/true);
    if (editing && drawCaret) {
        const auto& metrics = ui::TextMetrics::current();
        double w = empty ? 0 : metrics.widthOf(shown, field.font());
        // For left-aligned text the caret follows the end of the text but stops 2 short of the
        // right edge: with a rectangle 100 wide, text 60 wide gives an offset of 60 and text 150
        // wide gives 98. An empty field counts as width 0, whatever the placeholder's length.
        // Centred and right-aligned text replace this value below.
        double x = textRect.x() + std::min(w, textRect.width() - 2);
        if (field.textAlignment() == ui::TextAlignment::Center) {
            x = textRect.midX() + w / 2;
        } else if (field.textAlignment() == ui::TextAlignment::Right) {
            x = textRect.maxX() - 2;
        }
        double h = metrics.lineHeight(field.font());
        // Rounding down and adding 1 puts the caret on a whole coordinate, just past the last
        // character.
        cairo_rectangle(cr, std::floor(x) + 1, textRect.midY() - h / 2, 2, h);
        setColor(cr, kTint);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    if (field.isClearButtonVisible()) {
        Rect r = field.clearButtonRectForBounds(b);
        double d = std::min({r.width(), r.height(), 19.0});
        Rect c{r.midX() - d / 2, r.midY() - d / 2, d, d};
        CairoDrawContext(cr).fillEllipse(c, Color::rgb255(180, 180, 180));
        // The cross reaches 0.22 of the diameter from the centre in each direction, about 4.2 on a
        // full-size disc of 19. Both diagonals share one path and one stroke.
        double k = d * 0.22;
        cairo_move_to(cr, c.midX() - k, c.midY() - k);
        cairo_line_to(cr, c.midX() + k, c.midY() + k);
        cairo_move_to(cr, c.midX() + k, c.midY() - k);
        cairo_line_to(cr, c.midX() - k, c.midY() + k);
        setColor(cr, Color::white());
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
    }
}

void paintTextView(cairo_t* cr, const ui::TextView& view, const Rect& local, bool drawCaret) {
    // The text scrolls with the content: draw in bounds (content) coordinates.
    const Rect b = view.bounds();
    cairo_translate(cr, -b.x(), -b.y());
    const ui::EdgeInsets in = view.textContainerInset();
    // The text column is the view's width less the insets and 8 more on each side: with no insets
    // a view 200 wide leaves 184. The height covers the whole content, or the view when the
    // content is shorter, so scrolled text is still laid out in one box.
    Rect textRect{in.left + 8, in.top, local.width() - in.left - in.right - 16,
                  std::max(view.contentSize().height, b.height()) - in.top - in.bottom};
    TextPainter::drawText(cr, view.text(), textRect, view.font(), view.textColor(),
                          view.textAlignment(), ui::LineBreakMode::WordWrap, 0, false);
    if (view.isFirstResponder() && drawCaret) {
        const auto& metrics = ui::TextMetrics::current();
        // The caret sits after the last character of the last line. The text is laid out again at
        // the same width as the drawing above, since another width would break lines elsewhere and
        // put the caret on the wrong one. Empty text falls back to width 0 on the first line.
        auto laid = metrics.layout(view.text(), view.font(), textRect.width());
        double lh = metrics.lineHeight(view.font());
        double lastWidth = laid.lines.empty() ? 0 : metrics.widthOf(laid.lines.back(), view.font());
        double y = textRect.y() + std::max(0, laid.lineCount - 1) * lh;
        cairo_rectangle(cr, textRect.x() + lastWidth + 1, y, 2, lh);
        setColor(cr, kTint);
        cairo_fill(cr);
    }
}

// The knob is 4 smaller than the track's height, which leaves a margin of 2 all round. At full
// size the track is 51 by 31 and the knob 27, starting 2 from the left edge when off and 22 from
// it when on. A lower view shrinks both in proportion.
void paintSwitch(cairo_t* cr, const ui::Switch& sw, const Rect& local) {
    // The track fills the height, 51 x 31 at most, centred in the view.
    double h = std::min(local.height(), 31.0), w = std::min(local.width(), h * 51 / 31);
    Rect track{local.x(), local.midY() - h / 2, w, h};
    Color on = sw.onTintColor().value_or(Color::rgb255(76, 217, 100));
    double alpha = sw.isEnabled() ? 1 : 0.5;
    fillRounded(cr, track, h / 2, sw.isOn() ? on.withAlpha(alpha) : Color::white(0.9, alpha));
    if (!sw.isOn()) strokeRounded(cr, track, h / 2, kHairline, 1.5);
    double d = h - 4;
    double x = sw.isOn() ? track.maxX() - d - 2 : track.x() + 2;
    Rect knob{x, track.y() + 2, d, d};
    CairoDrawContext ctx(cr);
    // The same disc, moved down by 1 in faint black, forms the shadow, so it has to be painted
    // before the white knob.
    ctx.fillEllipse(knob.offsetBy(0, 1), Color(0, 0, 0, 0.15));
    ctx.fillEllipse(knob, Color::white());
}

// Layers build up in order: white face, selected fill, dividers and contents for each segment, and
// the outline last so that no fill covers it.
void paintSegmented(cairo_t* cr, const ui::SegmentedControl& seg, const Rect& local) {
    const Color tint = seg.tintColor().value_or(kTint);
    const double radius = 5;
    const Rect b = seg.bounds();
    fillRounded(cr, local, radius, Color::white());
    for (int i = 0; i < seg.numberOfSegments(); ++i) {
        Rect r = seg.rectForSegment(i).offsetBy(-b.x(), -b.y());
        bool selected = i == seg.selectedSegmentIndex();
        if (selected) {
            // The fill is clipped to the control's rounded outline; otherwise a selected first or
            // last segment would show square corners outside it. The clip is dropped before the
            // divider and the title are drawn.
            cairo_save(cr);
            CairoDrawContext::roundedRectPath(cr, local, radius);
            cairo_clip(cr);
            cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
            setColor(cr, tint);
            cairo_fill(cr);
            cairo_restore(cr);
        }
        // Each segment draws the divider on its own left edge, so the first has none and the
        // outline closes the row.
        if (i > 0) {
            cairo_rectangle(cr, r.x(), r.y(), 1, r.height());
            setColor(cr, tint);
            cairo_fill(cr);
        }
        Color textColor = selected ? Color::white() : tint;
        if (!seg.isSegmentEnabled(i) || !seg.isEnabled()) textColor = textColor.withAlpha(0.4);
        // An image takes the place of the title and is drawn in its own colours; the selected and
        // disabled text colours affect titles only.
        if (auto img = seg.imageForSegment(i)) {
            Rect ir = ui::ImageView::fitRect(img->size(), r.insetBy(4, 4), ui::ContentMode::Center);
            ImagePainter::draw(cr, *img, ir);
        } else {
            TextPainter::drawText(cr, seg.titleForSegment(i), r.insetBy(4, 0), seg.font(),
                                  textColor, ui::TextAlignment::Center,
                                  ui::LineBreakMode::TruncateTail, 1, true);
        }
    }
    strokeRounded(cr, local, radius, tint, 1);
}

void paintPageControl(cairo_t* cr, const ui::PageControl& pc, const Rect& local) {
    if (!pc.showsDots()) return;
    const int n = pc.numberOfPages();
    const double d = 7, gap = 9;
    // The row is centred as a whole: three pages take 3 * 7 + 2 * 9 = 39, so the first dot starts
    // 19.5 left of the middle and the others follow at steps of 16.
    double total = n * d + (n - 1) * gap;
    double x = local.midX() - total / 2, y = local.midY() - d / 2;
    Color dim = pc.pageIndicatorTintColor().value_or(Color::white(1, 0.35));
    Color cur = pc.currentPageIndicatorTintColor().value_or(Color::white());
    CairoDrawContext ctx(cr);
    for (int i = 0; i < n; ++i) {
        ctx.fillEllipse({x + i * (d + gap), y, d, d}, i == pc.currentPage() ? cur : dim);
    }
}

void paintActivity(cairo_t* cr, const ui::ActivityIndicator& ai, const Rect& local) {
    // A stopped indicator that does not hide when stopped is still drawn, with its phase fixed at
    // 0.
    if (!ai.isAnimating() && ai.hidesWhenStopped()) return;
    Color base = ai.color().value_or(
        ai.style() == ui::ActivityIndicatorStyle::Gray ? Color::gray() : Color::white());
    double size = std::min(local.width(), local.height());
    double outer = size / 2, inner = outer * 0.45;
    // Twelve spokes, the brightest one turning once a second.
    using namespace std::chrono;
    // The phase comes from the clock and not from a frame count, so the speed does not depend on
    // how often the view is repainted. Each step lasts 83 milliseconds, which matches
    // ClientWindow's repaint timer, and twelve steps make a turn of 996.
    int phase =
        ai.isAnimating()
            ? static_cast<int>(
                  duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() / 83 %
                  12)
            : 0;
    cairo_set_line_width(cr, std::max(1.5, size / 12));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 12; ++i) {
        // Spoke 0 points straight up, and since y grows downwards the numbers run clockwise.
        double a = i * M_PI / 6 - M_PI / 2;
        // Age is how many steps ago the bright spot passed this spoke; adding 12 keeps the
        // remainder from going negative. At phase 2, spoke 2 has age 0 and full alpha, spoke 1 has
        // age 1, and spoke 3 has age 11 and alpha of about 0.15, so the tail fades behind the
        // motion.
        int age = (phase - i + 12) % 12;
        double alpha = 1.0 - age / 13.0;
        cairo_move_to(cr, local.midX() + inner * std::cos(a), local.midY() + inner * std::sin(a));
        cairo_line_to(cr, local.midX() + (outer - 1) * std::cos(a),
                      local.midY() + (outer - 1) * std::sin(a));
        setColor(cr, base.withAlpha(base.alpha() * alpha));
        cairo_stroke(cr);
    }
}

void paintPicker(cairo_t* cr, const ui::PickerView& picker, const Rect& local) {
    // The wheels show only through the picker's window.
    cairo_rectangle(cr, local.x(), local.y(), local.width(), local.height());
    // The clip stays in force when this function returns, for the rows, the band and whatever the
    // caller draws before restoring.
    cairo_clip(cr);
    fillRounded(cr, local, 0, Color::white());
    const int components = picker.numberOfComponents();
    if (components <= 0) return;
    double total = 0;
    std::vector<double> widths;
    for (int c = 0; c < components; ++c) {
        double w = picker.widthForComponent(c);
        widths.push_back(w);
        total += w > 0 ? w : 0;
    }
    // Components that give no positive width share what the fixed ones leave over. In a picker 320
    // wide, one component of 120 and two without a width get 120, 100 and 100. If the fixed widths
    // already exceed the picker, the share is 0 instead of negative.
    int flexible = static_cast<int>(
        std::count_if(widths.begin(), widths.end(), [](double w) { return w <= 0; }));
    double share = flexible ? std::max(0.0, local.width() - total) / flexible : 0;
    double x = local.x();
    const ui::Font font = ui::Font::systemFont(20);
    for (int c = 0; c < components; ++c) {
        double w = widths[c] > 0 ? widths[c] : share;
        double rowH = picker.rowHeightForComponent(c);
        if (rowH <= 0) rowH = 32;
        int selected = picker.selectedRowInComponent(c);
        int rows = picker.numberOfRowsInComponent(c);
        double mid = local.midY() - rowH / 2;
        // Rows to visit on either side of the selected one: half the height in rows, rounded up,
        // plus one so that partly visible rows are not missed. A height of 216 with rows of 32
        // gives 3.375, then 4, then 5. The clip cuts off the excess.
        int reach = static_cast<int>(std::ceil(local.height() / 2 / rowH)) + 1;
        // A negative selected row means the loop does not run, so the wheel stays blank.
        for (int d = -reach; d <= reach && selected >= 0; ++d) {
            int row = selected + d;
            if (row < 0 || row >= rows) continue;
            Rect r{x, mid + d * rowH, w, rowH};
            // Rows fade with distance from the middle: 1, 0.75, 0.5, and then 0.3 for all rows
            // further out.
            double fade = 1.0 - std::min(0.7, std::abs(d) * 0.25);
            TextPainter::drawText(cr, picker.titleForRow(row, c), r.insetBy(6, 0), font,
                                  Color::black().withAlpha(fade), ui::TextAlignment::Center,
                                  ui::LineBreakMode::TruncateTail, 1, true);
        }
        x += w;
    }
    // The band spans all components but takes its height from the first, with the same fallback of
    // 32 as the rows. It is drawn over the titles, so its tint has to stay faint.
    double rowH = picker.rowHeightForComponent(0) > 0 ? picker.rowHeightForComponent(0) : 32;
    Rect band{local.x(), local.midY() - rowH / 2, local.width(), rowH};
    if (picker.showsSelectionIndicator()) fillRounded(cr, band, 0, kTint.withAlpha(0.12));
    hairline(cr, band.x(), band.y(), band.maxX(), kHairline);
    hairline(cr, band.x(), band.maxY() - 1, band.maxX(), kHairline);
}

// Paints only the selection fill and the built-in accessory. The fill is left out when the cell
// has a selected background view or a selection style of None.
void paintCell(cairo_t* cr, const ui::TableViewCell& cell, const Rect& local) {
    const bool selected = cell.isSelected() || cell.isHighlighted();
    const bool blue = cell.selectionStyle() == ui::TableViewCellSelectionStyle::Blue;
    if (selected && !cell.selectedBackgroundView() &&
        cell.selectionStyle() != ui::TableViewCellSelectionStyle::None) {
        // A selected cell's labels keep their own colours (none of the client's labels has a
        // highlighted colour), mostly dark greys: the blue is light enough for them to read
        // on it (grey 0.2 at 9.8 to 1).
        Color c = blue ? Color::rgb255(204, 229, 255) : Color::rgb255(217, 217, 217);
        fillRounded(cr, local, 0, c);
    }
    if (cell.accessoryView()) return;  // a view of its own draws itself
    Rect r = cell.accessoryRect().offsetBy(-cell.bounds().x(), -cell.bounds().y());
    if (r.isEmpty()) return;
    Color mark = !selected ? Color::rgb255(199, 199, 204)
                 : blue    ? Color::rgb255(0, 102, 204)
                           : Color::white();
    switch (cell.accessoryType()) {
        case ui::TableViewCellAccessoryType::DisclosureIndicator:
            chevron(cr, r, mark);
            break;
        case ui::TableViewCellAccessoryType::Checkmark: {
            double s = std::min(r.width(), r.height()) * 0.6;
            // A tick of three points around the centre. In a 20 by 20 rectangle s is 12, so it
            // runs from 6 left of the centre, to 1.5 left and 4 down, then to 6 right and 4.8 up.
            cairo_move_to(cr, r.midX() - s / 2, r.midY());
            cairo_line_to(cr, r.midX() - s / 8, r.midY() + s / 3);
            cairo_line_to(cr, r.midX() + s / 2, r.midY() - s / 2.5);
            setColor(cr, selected ? Color::white() : kTint);
            cairo_set_line_width(cr, 2.5);
            cairo_stroke(cr);
            break;
        }
        case ui::TableViewCellAccessoryType::DetailDisclosureButton: {
            double d = std::min({r.width(), r.height(), 24.0});
            Rect c{r.midX() - d / 2, r.midY() - d / 2, d, d};
            CairoDrawContext(cr).fillEllipse(c, kTint);
            chevron(cr, c.insetBy(d * 0.3, d * 0.25), Color::white());
            break;
        }
        case ui::TableViewCellAccessoryType::None:
            break;
    }
}

// Grouped tables: each section's visible rows on a white rounded panel.
void paintGroupedSections(cairo_t* cr, const ui::TableView& table) {
    const Rect b = table.bounds();
    // Row rectangles are in the table's content coordinates, so the context is shifted by the
    // scroll offset and remains so on return.
    cairo_translate(cr, -b.x(), -b.y());
    std::map<int, Rect> panels;
    for (const auto& ip : table.indexPathsForVisibleRows()) {
        Rect r = table.rectForRow(ip);
        auto it = panels.find(ip.section);
        // The first visible row of a section starts its panel and later ones enlarge it: rows from
        // 40 to 84 and from 84 to 128 give one panel from 40 to 128.
        panels[ip.section] = it == panels.end() ? r : it->second.unionWith(r);
    }
    for (const auto& [section, r] : panels) {
        // The side margin of 10 matches the inset that paintSeparators uses for grouped tables;
        // change both together, or the lines will miss the panel's edges.
        Rect panel = r.insetBy(10, 0);
        fillRounded(cr, panel, 9, Color::white());
        strokeRounded(cr, panel, 9, kHairline, 1);
    }
}

// Registered to run after the subviews, so the lines lie over the cells. It uses cell frames
// without translating, so the context must already be in the table's content coordinates.
void paintSeparators(cairo_t* cr, const ui::TableView& table) {
    if (table.separatorStyle() == ui::TableViewCellSeparatorStyle::None) return;
    const bool grouped = table.style() == ui::TableViewStyle::Grouped;
    const Color c = table.separatorColor();
    for (const auto& ip : table.indexPathsForVisibleRows()) {
        auto cell = table.cellForRow(ip);
        // A visible row may have no cell, and the line is placed from the cell's frame, so such a
        // row is passed over, as is a hidden cell.
        if (!cell || cell->isHidden()) continue;
        bool lastInSection = ip.row + 1 >= table.numberOfRows(ip.section);
        if (grouped && lastInSection) continue;  // the panel's own edge closes the group
        Rect f = cell->frame();
        double inset = grouped ? 10 : 15;
        // The line takes the last unit of the cell's height. For a plain cell from 0 to 320 that
        // ends at 88, it runs from 15 to 320 at y 87; in a grouped table it stops 10 short on both
        // sides.
        hairline(cr, f.x() + inset, f.maxY() - 1, f.maxX() - (grouped ? 10 : 0), c);
    }
}

// A floating panel: soft shadow, rounded white face, hairline edge.
void panel(cairo_t* cr, const Rect& r, double radius) {
    // The shadow is three faint layers, the largest first, reaching 6, 4 and 2 beyond the panel
    // and moved down by 3. Where all three overlap, next to the panel, their alphas of 0.06 build
    // up to about 0.17, and the outermost ring stays at 0.06. Each radius grows with its layer so
    // the corners stay concentric.
    for (int i = 3; i >= 1; --i) {
        fillRounded(cr, r.insetBy(-2.0 * i, -2.0 * i).offsetBy(0, 3), radius + 2 * i,
                    Color(0, 0, 0, 0.06));
    }
    fillRounded(cr, r, radius, Color::white(0.98, 1));
    strokeRounded(cr, r, radius, kHairline, 1);
}

// Hairlines above each button and between buttons side by side.
void buttonRules(cairo_t* cr, const ui::View& owner, const std::vector<Rect>& buttons,
                 const Rect& local) {
    const Rect b = owner.bounds();
    for (const Rect& f0 : buttons) {
        // Button frames are in the owner's bounds coordinates and are brought to the local
        // rectangle here; a button with an empty frame gets no rules.
        Rect f = f0.offsetBy(-b.x(), -b.y());
        if (f.isEmpty()) continue;
        hairline(cr, local.x(), f.y() - 1, local.maxX(), kHairline);
        // A button starting more than 1 to the right of the panel's left edge is taken to have a
        // neighbour on its left. Two buttons side by side therefore get one vertical rule, and
        // both draw the same horizontal one above them.
        if (f.x() > local.x() + 1) {
            cairo_rectangle(cr, f.x() - 1, f.y(), 1, f.height());
            setColor(cr, kHairline);
            cairo_fill(cr);
        }
    }
}

void paintAlert(cairo_t* cr, const ui::AlertView& alert, const Rect& local) {
    // Only an alert whose parts carry no look of their own (skin picture, panel colour) gets
    // the neutral panel.
    const auto& bg = alert.backgroundView();
    if (bg && !bg->isHidden() && (bg->image() || !bg->backgroundColor().isClear())) return;
    if (!alert.backgroundColor().isClear()) return;
    panel(cr, local, 12);
    std::vector<Rect> frames;
    for (int i = 0; i < alert.numberOfButtons(); ++i) {
        auto button = alert.buttonAtIndex(i);
        // A button with its own background picture brings its own edges, so it gets no rules.
        if (button && !button->isHidden() && !button->currentBackgroundImage())
            frames.push_back(button->frame());
    }
    buttonRules(cr, alert, frames, local);
}

void paintSheet(cairo_t* cr, const ui::ActionSheet& sheet, const Rect& local) {
    if (!sheet.backgroundColor().isClear()) return;
    panel(cr, local, 12);
    std::vector<Rect> frames;
    // Counting starts at 1, so button 0 gets no rule above it.
    for (int i = 1; i < sheet.numberOfButtons(); ++i) {
        auto button = sheet.buttonAtIndex(i);
        if (button && !button->isHidden()) frames.push_back(button->frame());
    }
    buttonRules(cr, sheet, frames, local);
}

void paintToast(cairo_t* cr, const ui::Toast& toast, const Rect& local) {
    // A toast with a background colour of its own is left alone; otherwise it gets a translucent
    // dark plate.
    if (!toast.backgroundColor().isClear()) return;
    fillRounded(cr, local, 8, Color(0, 0, 0, 0.75));
}

// The panel of a popover without a background of its own.
bool paintPopoverPanel(cairo_t* cr, const ui::View& view, const Rect& local) {
    // Returns whether a panel was drawn. The view is matched by identity against the panels of the
    // popovers now showing, so an ordinary view without a background gets nothing.
    if (!view.backgroundColor().isClear()) return false;
    for (const auto& p : ui::Popover::visiblePopovers()) {
        if (p->panelView().get() != &view) continue;
        panel(cr, local, 10);
        return true;
    }
    return false;
}

// Plain tables need nothing here. The backdrop must be filled before the section panels, both
// because it lies under them and because drawing the panels shifts the context away from the local
// rectangle.
void paintTable(cairo_t* cr, const ui::TableView& table, const Rect& local) {
    if (table.style() != ui::TableViewStyle::Grouped) return;
    if (table.backgroundColor().isClear() && !table.backgroundView())
        fillRounded(cr, local, 0, kGroupedBackground);
    paintGroupedSections(cr, table);
}

// The web view's page as its engine last pictured it, at the view's top left, inside the view.
void paintWebPage(cairo_t* cr, const ui::WebView& web, const Rect& local) {
    const ui::ImagePtr& page = web.pageImage();
    if (!page) return;
    cairo_save(cr);
    cairo_rectangle(cr, local.x(), local.y(), local.width(), local.height());
    cairo_clip(cr);
    // The page picture is placed at the view's corner without scaling, and the clip cuts off
    // whatever extends past the view.
    cairo_set_source_surface(cr, page->surface(), local.x(), local.y());
    cairo_paint(cr);
    cairo_restore(cr);
}

// A painter that needs neither the paint state nor decorations.
template <class T>
Painter<T> simple(void (*fn)(cairo_t*, const T&, const Rect&)) {
    // The two empty functions mean nothing to draw after the subviews and never animating;
    // ControlPainter tests for them before calling.
    return {
        [fn](cairo_t* cr, const T& v, const Rect& local, const PaintState&) { fn(cr, v, local); },
        {},
        {}};
}

// Order matters, because the registry is searched from the newest entry to the oldest. The entry
// for ui::View comes first so that it is tried last, after the entries for particular controls.
void registerStandardPainters() {
    ControlPainter::registerPainter<ui::View>(
        {[](cairo_t* cr, const ui::View& view, const Rect& local, const PaintState&) {
             // Only plain views can be a popover's panel.
             if (std::string_view(view.className()) == "View") paintPopoverPanel(cr, view, local);
         },
         {},
         {}});
    ControlPainter::registerPainter<ui::Label>(simple<ui::Label>(paintLabel));
    ControlPainter::registerPainter<ui::ImageView>(
        {[](cairo_t* cr, const ui::ImageView& v, const Rect&, const PaintState&) {
             paintImageView(cr, v);
         },
         {},
         {}});
    ControlPainter::registerPainter<ui::Button>(simple<ui::Button>(paintButton));
    ControlPainter::registerPainter<ui::NavigationBar>(
        simple<ui::NavigationBar>(paintNavigationBar));
    ControlPainter::registerPainter<ui::TextField>(
        {[](cairo_t* cr, const ui::TextField& v, const Rect& local, const PaintState& state) {
             paintTextField(cr, v, local, state.drawCaret);
         },
         {},
         {}});
    ControlPainter::registerPainter<ui::TextView>(
        {[](cairo_t* cr, const ui::TextView& v, const Rect& local, const PaintState& state) {
             paintTextView(cr, v, local, state.drawCaret);
         },
         {},
         {}});
    ControlPainter::registerPainter<ui::TableView>(
        {[](cairo_t* cr, const ui::TableView& v, const Rect& local, const PaintState&) {
             paintTable(cr, v, local);
         },
         paintSeparators,
         {}});
    ControlPainter::registerPainter<ui::TableViewCell>(simple<ui::TableViewCell>(paintCell));
    ControlPainter::registerPainter<ui::Switch>(simple<ui::Switch>(paintSwitch));
    ControlPainter::registerPainter<ui::SegmentedControl>(
        simple<ui::SegmentedControl>(paintSegmented));
    ControlPainter::registerPainter<ui::PageControl>(simple<ui::PageControl>(paintPageControl));
    // The indicator supplies an animation test, which ClientWindow reaches through isAnimating to
    // decide whether to keep its repaint timer going.
    auto activity = simple<ui::ActivityIndicator>(paintActivity);
    activity.isAnimating = [](const ui::ActivityIndicator& ai) { return ai.isAnimating(); };
    ControlPainter::registerPainter<ui::ActivityIndicator>(std::move(activity));
    ControlPainter::registerPainter<ui::PickerView>(simple<ui::PickerView>(paintPicker));
    ControlPainter::registerPainter<ui::AlertView>(simple<ui::AlertView>(paintAlert));
    ControlPainter::registerPainter<ui::ActionSheet>(simple<ui::ActionSheet>(paintSheet));
    ControlPainter::registerPainter<ui::Toast>(simple<ui::Toast>(paintToast));
    ControlPainter::registerPainter<ui::WebView>(simple<ui::WebView>(paintWebPage));
}

// One registered painter: the class it was registered for, used to find and replace it, and the
// test that tells whether a view may use it.
struct Entry {
    std::type_index type;
    std::function<bool(const ui::View*)> match;
    Painter<ui::View> painter;
};

struct Registry {
    std::vector<Entry> entries;
    // The entry chosen for each concrete class met so far (-1: none fits).
    std::unordered_map<std::type_index, int> chosen;
    bool seeded = false;

    // Looks the painter up by the view's dynamic type. The first view of a class scans the entries
    // from the newest back and stores the index, or -1 so that a miss is not searched for again.
    // The match result must therefore depend on the class alone, not on the state of one view. The
    // returned pointer refers into the vector and is valid only until the next add.
    const Painter<ui::View>* find(const ui::View& view) {
        std::type_index type(typeid(view));
        auto it = chosen.find(type);
        if (it == chosen.end()) {
            int index = -1;
            for (int i = static_cast<int>(entries.size()) - 1; i >= 0; --i) {
                if (entries[i].match(&view)) {
                    index = i;
                    break;
                }
            }
            it = chosen.emplace(type, index).first;
        }
        return it->second < 0 ? nullptr : &entries[it->second].painter;
    }
};

// The standard painters are registered on first use, ahead of whatever the first caller adds, so a
// client's entry comes later and is tried first. Seeding happens after the static object is
// constructed, because entering this function again during its construction would be undefined.
Registry& registry() {
    static Registry r;
    if (!r.seeded) {
        r.seeded = true;  // before registering, which comes back here
        registerStandardPainters();
    }
    return r;
}

}  // namespace

// Replaces the entry for the same type, if there is one, and appends the new one, which puts it
// ahead of all earlier entries in the search. The remembered choices are cleared because erasing
// shifts the indices and the new entry may suit classes already looked up.
void ControlPainter::add(const std::type_info& type, std::function<bool(const ui::View*)> match,
                         Painter<ui::View> painter) {
    Registry& r = registry();
    std::erase_if(r.entries, [&](const Entry& e) { return e.type == std::type_index(type); });
    r.entries.push_back({std::type_index(type), std::move(match), std::move(painter)});
    r.chosen.clear();
}

// A view with no matching painter, or one whose paint function is empty, draws nothing here.
void ControlPainter::paint(cairo_t* cr, const ui::View& view, const Rect& local,
                           const PaintState& state) {
    const Painter<ui::View>* p = registry().find(view);
    if (p && p->paint) p->paint(cr, view, local, state);
}

// Second pass for decorations that must lie above the children; among the standard painters only
// the table has one, for its separators.
void ControlPainter::paintAfterSubviews(cairo_t* cr, const ui::View& view) {
    const Painter<ui::View>* p = registry().find(view);
    if (p && p->paintAfterSubviews) p->paintAfterSubviews(cr, view);
}

// False unless the painter supplies a test and that test says the view is moving now, so most
// controls cost only the lookup.
bool ControlPainter::isAnimating(const ui::View& view) {
    const Painter<ui::View>* p = registry().find(view);
    return p && p->isAnimating && p->isAnimating(view);
}

}  // namespace render
