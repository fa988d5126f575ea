// The shared cells and the picture-view helpers: stretched pictures and watermarks.
#include <gtest/gtest.h>

#include "WidgetFixture.h"
#include "shell/widgets/BussinessQueryCell.h"
#include "shell/widgets/FAQCell.h"
#include "shell/widgets/ImageViewAdditions.h"
#include "shell/widgets/MoreViewCell.h"

namespace {

using shell::ImageViewAdditions;

// Checks cells built by fromInterfaceFile() and the static ImageViewAdditions helpers that make
// image views or draw watermarks into them. The cell test collects each cell's parts and passes
// them to allInContent, which tests where they sit in the view tree. The picture tests use a solid
// red base, so a mark can be found by reading pixels back from the view's new image. For text,
// marked() counts the pixels that changed, which avoids depending on exact glyph shapes.
class CellsTest : public widgettest::WidgetFixture {};

// Whether every view is a direct part of the cell's content view.
bool allInContent(const ui::TableViewCell& cell, const std::vector<ui::ViewPtr>& parts) {
    // A null part fails here, before superview() is called on it. A part nested inside another
    // part fails too, because only the immediate superview is compared.
    for (const auto& part : parts)
        if (!part || part->superview() != cell.contentView()) return false;
    return true;
}

TEST_F(CellsTest, CellsFromTheirLayoutsHoldTheirPartsInTheContentView) {
    auto more = shell::MoreViewCell::fromInterfaceFile("Identifier");
    EXPECT_EQ(more->reuseIdentifier(), "Identifier");
    EXPECT_TRUE(allInContent(*more, {more->titleImgView(), more->titleLabel(),
                                     more->middleLable(), more->detailLabel(),
                                     more->detailImgView()}));
    // A cell made directly is the plain table cell.
    shell::MoreViewCell plain(ui::TableViewCellStyle::Default, "cellIdentifier");
    // The parts exist only after fromInterfaceFile(), so code handed a directly made cell has to
    // expect null here.
    EXPECT_EQ(plain.titleLabel(), nullptr);

    auto query = shell::BussinessQueryCell::fromInterfaceFile();
    // No identifier is passed in this time, so the string comes from the cell's own layout or
    // class.
    EXPECT_EQ(query->reuseIdentifier(), "cellIdentifier");
    EXPECT_TRUE(allInContent(
        *query, {query->labelTitleName(), query->labelTitleDate(), query->dLineLabel_top(),
                 query->teleNumLabel(), query->dLineLabel(), query->labelTitleDispose(),
                 query->otherLabel(), query->fourthLabel_(), query->button(),
                 query->detailView(), query->contentTextView_()}));
    // Hidden is not removed: the button has just been found in the content view.
    EXPECT_TRUE(query->button()->isHidden());

    auto faq = shell::FAQCell::fromInterfaceFile();
    EXPECT_TRUE(allInContent(*faq, {faq->imgView(), faq->textLabel(), faq->textView(),
                                    faq->middleLineView(), faq->lineImgView()}));
    EXPECT_FALSE(faq->textView()->isEditable());
}

TEST_F(CellsTest, ImageViewShortcuts) {
    // Both sides are odd, so the halves are 10.5 and 5.5 and the caps checked below show
    // truncation to 10 and 5.
    picture("bubble.png", {21, 11});
    auto sized = ImageViewAdditions::imageViewWithImageNamed("bubble.png");
    EXPECT_EQ(sized->frame(), (ui::Rect{0, 0, 21, 11}));
    // A missing picture still yields a view, with no image and an empty frame.
    auto missing = ImageViewAdditions::imageViewWithImageNamed("none.png");
    EXPECT_EQ(missing->image(), nullptr);
    EXPECT_EQ(missing->frame(), ui::Rect{});

    auto empty = ImageViewAdditions::imageViewWithFrame({5, 6, 70, 80});
    EXPECT_EQ(empty->frame(), (ui::Rect{5, 6, 70, 80}));
    EXPECT_EQ(empty->image(), nullptr);

    // Caps at half the picture, cut to whole points.
    auto stretched = ImageViewAdditions::imageViewWithStretchableImage("bubble.png",
                                                                       {0, 0, 200, 40});
    EXPECT_EQ(stretched->frame(), (ui::Rect{0, 0, 200, 40}));
    ASSERT_NE(stretched->image(), nullptr);
    EXPECT_EQ(stretched->image()->leftCapWidth(), 10);
    EXPECT_EQ(stretched->image()->topCapHeight(), 5);
    // An unknown name clears the picture set before instead of leaving it in place.
    ImageViewAdditions::setImageWithStretchableImage(*stretched, "none.png");
    EXPECT_EQ(stretched->image(), nullptr);
}

TEST_F(CellsTest, PictureWatermarkIsDrawnIntoItsRectangle) {
    auto view = ImageViewAdditions::imageViewWithFrame({30, 30, 40, 20});
    auto base = ui::Image::filled({10, 10}, ui::Color::red());
    auto mark = ui::Image::filled({2, 2}, ui::Color::blue());
    ImageViewAdditions::setImage(*view, base, mark, {5, 5, 4, 4});
    ASSERT_NE(view->image(), nullptr);
    // The picture is scaled over the view's size, the mark lies in its rectangle.
    EXPECT_EQ(view->image()->size(), (ui::Size{40, 20}));
    // This point lies outside the 10 by 10 base, so it is red only if the base was scaled up.
    EXPECT_EQ(view->image()->pixelAt(30, 15), ui::Color::red());
    EXPECT_EQ(view->image()->pixelAt(6, 6), ui::Color::blue());
    // The mark starts at 5 and is 4 wide, so it covers 5 to 8 and this pixel is past it.
    EXPECT_EQ(view->image()->pixelAt(10, 10), ui::Color::red());

    // A view without size has nothing to draw into.
    auto flat = ImageViewAdditions::imageViewWithFrame({0, 0, 0, 20});
    ImageViewAdditions::setImage(*flat, base, mark, {5, 5, 4, 4});
    EXPECT_EQ(flat->image(), nullptr);
}

// Pixels of `image` inside `r` that are not red.
int marked(const ui::Image& image, const ui::Rect& r) {
    int n = 0;
    // The far edges are excluded: {10, 10, 80, 40} reads x from 10 to 89 and y from 10 to 49.
    // Blended glyph edges count as well, since the comparison with red is exact.
    for (int y = int(r.minY()); y < int(r.maxY()); ++y)
        for (int x = int(r.minX()); x < int(r.maxX()); ++x)
            if (!(image.pixelAt(x, y) == ui::Color::red())) ++n;
    return n;
}

TEST_F(CellsTest, TextWatermarkStaysInItsRectangleOrStartsAtItsPoint) {
    auto base = ui::Image::filled({10, 10}, ui::Color::red());
    const ui::Font font = ui::Font::systemFont(12);
    auto view = ImageViewAdditions::imageViewWithFrame({0, 0, 200, 100});

    ImageViewAdditions::setImage(*view, base, std::string("watermark text that wraps"),
                                 ui::Rect{10, 10, 80, 40}, ui::Color::white(), font);
    ASSERT_NE(view->image(), nullptr);
    EXPECT_GT(marked(*view->image(), {10, 10, 80, 40}), 0);
    // The text rectangle ends at x 90 and y 50; these two checks start 5 points beyond it, to the
    // right and below.
    EXPECT_EQ(marked(*view->image(), {95, 0, 105, 100}), 0);
    EXPECT_EQ(marked(*view->image(), {0, 55, 200, 45}), 0);

    ImageViewAdditions::setImage(*view, base, std::string("mark"), ui::Point{120, 60},
                                 ui::Color::white(), font);
    EXPECT_GT(marked(*view->image(), {120, 60, 60, 20}), 0);
    // This area includes the previous text's rectangle, so it also shows that each call draws from
    // the base afresh.
    EXPECT_EQ(marked(*view->image(), {0, 0, 110, 100}), 0);

    // No text: only the picture.
    ImageViewAdditions::setImage(*view, base, std::nullopt, ui::Rect{10, 10, 80, 40},
                                 ui::Color::white(), font);
    EXPECT_EQ(marked(*view->image(), {0, 0, 200, 100}), 0);
}

}  // namespace
