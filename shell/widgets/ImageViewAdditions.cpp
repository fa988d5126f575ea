/*
 * Makes picture views and composes watermarked pictures for them. Each setImage overload first
 * gets a canvas of the view's frame size from canvasWith, draws the mark or text on it and hands
 * the result to the view. The view therefore needs its frame before the call: a later change of
 * size does not recompose the picture.
 */
#include "shell/widgets/ImageViewAdditions.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/TextMetrics.h"

namespace shell {

namespace {

// A clear canvas of the view's frame size with `image` drawn over it; null for an empty view.
ui::ImagePtr canvasWith(const ui::ImageView& view, const ui::ImagePtr& image) {
    const ui::Size size = view.frame().size;
    // Rounding up keeps the canvas from falling short of the view: a width of 99.2 gives 100. A
    // width or height of zero gives no canvas, and the callers then set a null picture on the
    // view.
    const int w = static_cast<int>(std::ceil(size.width));
    const int h = static_cast<int>(std::ceil(size.height));
    if (w <= 0 || h <= 0) return nullptr;
    // Scaling with padded edges fills the whole canvas up to its border.
    return image ? image->scaledTo({double(w), double(h)})
                 : ui::Image::filled({double(w), double(h)}, ui::Color::clear());
}

}  // namespace

std::shared_ptr<ui::ImageView> ImageViewAdditions::imageViewWithImageNamed(
    const std::string& name) {
    return std::make_shared<ui::ImageView>(ui::Image::named(name));
}

std::shared_ptr<ui::ImageView> ImageViewAdditions::imageViewWithFrame(const ui::Rect& frame) {
    return std::make_shared<ui::ImageView>(frame);
}

std::shared_ptr<ui::ImageView> ImageViewAdditions::imageViewWithStretchableImage(
    const std::string& name, const ui::Rect& frame) {
    auto view = imageViewWithFrame(frame);
    setImageWithStretchableImage(*view, name);
    return view;
}

ui::ImagePtr ImageViewAdditions::stretchable(const ui::ImagePtr& image) {
    if (!image) return nullptr;
    // The casts cut the half size to whole points: a picture 25 wide gets a left cap of 12.
    return image->stretchableImage(static_cast<int>(image->size().width / 2),
                                   static_cast<int>(image->size().height / 2));
}

void ImageViewAdditions::setImageWithStretchableImage(ui::ImageView& view,
                                                      const std::string& name) {
    view.setImage(stretchable(ui::Image::named(name)));
}

void ImageViewAdditions::setImage(ui::ImageView& view, const ui::ImagePtr& image,
                                  const ui::ImagePtr& mark, const ui::Rect& rect) {
    ui::ImagePtr canvas = canvasWith(view, image);
    if (canvas && mark) canvas = canvas->withImage(*mark, rect);
    view.setImage(canvas);
}

void ImageViewAdditions::setImage(ui::ImageView& view, const ui::ImagePtr& image,
                                  const std::optional<std::string>& text, const ui::Rect& rect,
                                  const ui::Color& color, const ui::Font& font) {
    ui::ImagePtr canvas = canvasWith(view, image);
    if (canvas && text && !text->empty()) {
        const ui::TextMetrics& metrics = ui::TextMetrics::current();
        // Counts the whole lines that fit: a height of 50 with a line height of 16 gives 3. At
        // least one line is asked for, so a rectangle lower than a line still shows text.
        const int fitting =
            std::max(1, static_cast<int>(rect.height() / metrics.lineHeight(font)));
        ui::TextLayout laid =
            metrics.layout(*text, font, rect.width(), ui::LineBreakMode::WordWrap, fitting);
        // The lines are joined with line ends because withText receives only a starting point, not
        // a width; the wrapping has to be in the string already.
        std::string wrapped;
        for (const std::string& line : laid.lines) {
            if (!wrapped.empty()) wrapped += '\n';
            wrapped += line;
        }
        canvas = canvas->withText(wrapped, rect.origin, font, color);
    }
    view.setImage(canvas);
}

void ImageViewAdditions::setImage(ui::ImageView& view, const ui::ImagePtr& image,
                                  const std::optional<std::string>& text, ui::Point point,
                                  const ui::Color& color, const ui::Font& font) {
    ui::ImagePtr canvas = canvasWith(view, image);
    // The text goes in as it is, with no wrapping to the canvas width.
    if (canvas && text && !text->empty()) canvas = canvas->withText(*text, point, font, color);
    view.setImage(canvas);
}

}  // namespace shell
