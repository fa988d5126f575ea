// ImageViewAdditions: shortcuts for making picture views (by picture name, by frame, with a
// stretched picture whose caps lie at half its size) and watermark drawing: a picture drawn
// over the view's bounds with a mark picture or a text on top, shown by the view.
// Thread rule: main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

namespace shell {

class ImageViewAdditions {
  public:
    // A view showing the named picture at its own size (empty at the origin when absent).
    static std::shared_ptr<ui::ImageView> imageViewWithImageNamed(const std::string& name);
    // An empty view with `frame`.
    static std::shared_ptr<ui::ImageView> imageViewWithFrame(const ui::Rect& frame);
    // A view with `frame` showing the named picture stretched (see setImageWithStretchableImage).
    static std::shared_ptr<ui::ImageView> imageViewWithStretchableImage(const std::string& name,
                                                                        const ui::Rect& frame);
    // Shows the named picture stretched: left cap at half its width, top cap at half its
    // height, both cut to whole points.
    static void setImageWithStretchableImage(ui::ImageView& view, const std::string& name);
    // The stretched form of `image` as above (null for null).
    static ui::ImagePtr stretchable(const ui::ImagePtr& image);

    // Draws `image` over the view's bounds and `mark` into `rect`, and shows the result.
    static void setImage(ui::ImageView& view, const ui::ImagePtr& image, const ui::ImagePtr& mark,
                         const ui::Rect& rect);
    // Draws `image` over the view's bounds, then `text` (when there is one) wrapped into
    // `rect` in `color` and `font` (the lines that fit), and shows the result.
    static void setImage(ui::ImageView& view, const ui::ImagePtr& image,
                         const std::optional<std::string>& text, const ui::Rect& rect,
                         const ui::Color& color, const ui::Font& font);
    // As above with the text on one line from `point`.
    static void setImage(ui::ImageView& view, const ui::ImagePtr& image,
                         const std::optional<std::string>& text, ui::Point point,
                         const ui::Color& color, const ui::Font& font);
};

}  // namespace shell
