/*
 * Draws the marked-up text of a label into its markup view. The registered painter asks the view
 * for its label, takes the line indices and pictures from the label's drawing(), and looks the
 * lines up in the frame of the label's parser. Nothing is measured or wrapped here: positions come
 * from the parser, shifted by the origin of the local rectangle.
 */
#include "shell/widgets/HBCoreLabelPainter.h"

#include <pango/pangocairo.h>

#include "platform/render/ControlPainter.h"
#include "platform/render/ImagePainter.h"
#include "platform/render/TextPainter.h"
#include "platform/ui/Image.h"
#include "shell/widgets/HBCoreLabel.h"

namespace shell {

namespace {

void paintMarkup(cairo_t* cr, const HBCoreLabel::MarkupView& view, const ui::Rect& local) {
    auto label = view.label();
    if (!label) return;
    const HBCoreLabel::Drawing drawing = label->drawing();
    if (drawing.plainText || !label->match()) return;
    const MatchParser& parser = *label->match();

    cairo_rectangle(cr, local.x(), local.y(), local.width(), local.height());
    cairo_clip(cr);

    const ui::Font& font = parser.attrString().font;
    const ui::Color declared = parser.attrString().foregroundColor.value_or(ui::Color::black());
    // A clear colour is kept as it is, so the isClear test in the loop skips the text; the
    // pictures are still drawn.
    const ui::Color color = declared.isClear() ? declared : render::TextPainter::ink(declared);
    for (size_t index : drawing.lines) {
        const MatchParser::TextLine& line = parser.ctFrame().lines[index];
        for (const MatchParser::GlyphRun& run : line.runs) {
            if (run.placeholder || run.text.empty() || color.isClear()) continue;
            PangoLayout* layout = render::TextPainter::cachedLine(run.text, font);
            // Pango gives the baseline in its own units, measured from the top of the layout,
            // while cairo_move_to sets the layout's top left corner. For a line origin of 14 and a
            // baseline of 12 the layout starts at 2, which puts the glyphs' baseline on 14.
            const double baseline = double(pango_layout_get_baseline(layout)) / PANGO_SCALE;
            render::ImagePainter::setSource(cr, color);
            cairo_move_to(cr, local.x() + line.origin.x + run.x,
                          local.y() + line.origin.y - baseline);
            pango_cairo_show_layout(cr, layout);
        }
    }
    for (const HBCoreLabel::Picture& picture : drawing.pictures) {
        if (auto image = ui::Image::named(picture.image))
            render::ImagePainter::draw(cr, *image, picture.rect.offsetBy(local.x(), local.y()));
    }
}

}  // namespace

void registerHBCoreLabelPainter() {
    // The static initialiser runs on the first call only, which keeps the registration to one.
    static const bool registered = [] {
        render::ControlPainter::registerPainter<HBCoreLabel::MarkupView>(
            {[](cairo_t* cr, const HBCoreLabel::MarkupView& view, const ui::Rect& local,
                const render::PaintState&) { paintMarkup(cr, view, local); },
             {},
             {}});
        return true;
    }();
    (void)registered;
}

}  // namespace shell
