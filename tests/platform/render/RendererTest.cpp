/*
 * Draws small view trees into off-screen surfaces and checks what lands in the pixels. The earlier
 * tests sample single points or count inked pixels through Canvas. Most of the later ones draw one
 * tree in two ways, with covered views skipped or scaled and stretched pictures kept and then
 * without, and compare the bytes. The fixture installs the text metrics before a test and clears
 * them after it. The picture-keeping switches are static members of ImagePainter, shared by the
 * renderers here, so a test that turns one off turns it on again before it ends.
 */
#include "platform/render/Renderer.h"

#include "RenderTestSupport.h"
#include "platform/core/RunLoop.h"
#include "platform/render/ImagePainter.h"
#include "platform/render/Occlusion.h"
#include "platform/render/PangoTextMetrics.h"
#include "platform/ui/Button.h"
#include "platform/ui/DrawContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextMetrics.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using rendertest::Canvas;
using ui::Color;
using ui::Rect;

namespace {

// The root is a white 200 by 200 view at the origin, so in a 200 by 200 Canvas the frame of a
// direct subview reads as pixel coordinates. Tests that loop over cases build a tree of their own
// instead, so that one case leaves nothing behind for the next.
class RendererTest : public ::testing::Test {
  protected:
    void SetUp() override {
        core::RunLoop::main();  // the test thread is the main thread
        render::PangoTextMetrics::install();
        root = ui::View::make(Rect{0, 0, 200, 200});
        root->setBackgroundColor(Color::white());
    }
    // The current metrics are global to the program; clearing them keeps a later test from
    // measuring with what this fixture installed.
    void TearDown() override { ui::TextMetrics::setCurrent(nullptr); }

    ui::ViewPtr box(const Rect& frame, const Color& color) {
        auto v = ui::View::make(frame);
        v->setBackgroundColor(color);
        return v;
    }

    ui::ViewPtr root;
};

// A picture of three vertical bands: blue columns 0-9, a red column 10, green columns 11-20.
ui::ImagePtr bands() {
    // The odd width gives a cap of 10 on either side of a single middle column: 10 + 1 + 10 = 21.
    // The three colours then tell which part of the picture a sampled pixel came from.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 21, 21);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_rectangle(cr, 0, 0, 10, 21);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_rectangle(cr, 10, 0, 1, 21);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 1, 0);
    cairo_rectangle(cr, 11, 0, 10, 21);
    cairo_fill(cr);
    cairo_destroy(cr);
    return ui::Image::fromSurface(s);
}

}  // namespace

// The four boxes do not overlap, so a sample inside one tells about that view alone, and white at
// a hidden or fully transparent one is the root's own fill.
TEST_F(RendererTest, FillsBackgroundsAndSkipsHiddenAndTransparentViews) {
    root->addSubview(box({20, 20, 50, 50}, Color::red()));
    auto hidden = box({100, 20, 50, 50}, Color::blue());
    hidden->setHidden(true);
    root->addSubview(hidden);
    auto faint = box({20, 100, 50, 50}, Color::blue());
    faint->setAlpha(0.0);
    root->addSubview(faint);
    auto half = box({100, 100, 50, 50}, Color::red());
    half->setAlpha(0.5);
    root->addSubview(half);

    Canvas c(*root, 200, 200);
    EXPECT_TRUE(c.at(30, 30).near(255, 0, 0));
    EXPECT_TRUE(c.at(10, 10).near(255, 255, 255));
    EXPECT_TRUE(c.at(120, 40).near(255, 255, 255)) << "hidden view drawn";
    EXPECT_TRUE(c.at(40, 120).near(255, 255, 255)) << "alpha 0 view drawn";
    // Red at alpha 0.5 over white keeps red at 255 and brings green and blue to 255 * 0.5 = 127.5,
    // which the default tolerance of 8 takes as 128.
    EXPECT_TRUE(c.at(120, 120).near(255, 128, 128)) << "alpha 0.5 not blended";
}

TEST_F(RendererTest, ClipsSubviewsOnlyWhenAsked) {
    struct Case {
        bool clips;
        bool outsideRed;
    } cases[] = {{true, false}, {false, true}};
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.clips);
        auto r = ui::View::make(Rect{0, 0, 200, 200});
        r->setBackgroundColor(Color::white());
        auto parent = box({10, 10, 50, 50}, Color::clear());
        parent->setClipsToBounds(cs.clips);
        // The child spans 10 to 160 in the root while its parent ends at 60. The point (30, 30) is
        // therefore red either way, and (100, 100) lies in the child but outside the parent, so
        // only clipping decides its colour. The parent itself is clear and adds no colour.
        parent->addSubview(box({0, 0, 150, 150}, Color::red()));
        r->addSubview(parent);
        Canvas c(*r, 200, 200);
        EXPECT_TRUE(c.at(30, 30).near(255, 0, 0));
        EXPECT_EQ(c.at(100, 100).near(255, 0, 0), cs.outsideRed);
    }
}

TEST_F(RendererTest, RoundsCornersAndDrawsBorderInside) {
    auto v = box({20, 20, 100, 100}, Color::red());
    // With radius 30 the top left arc is centred at (50, 50), and pixel (21, 21) is about 40
    // points from there, so it must stay white. The border takes rows 20 to 23 along the top edge,
    // which is where (70, 21) is read.
    v->setCornerRadius(30);
    v->setBorderWidth(4);
    v->setBorderColor(Color::blue());
    root->addSubview(v);
    Canvas c(*root, 200, 200);
    EXPECT_TRUE(c.at(21, 21).near(255, 255, 255)) << "corner not rounded";
    EXPECT_TRUE(c.at(70, 21).near(0, 0, 255)) << "border missing on the top edge";
    EXPECT_TRUE(c.at(70, 70).near(255, 0, 0));
    EXPECT_TRUE(c.at(70, 125).near(255, 255, 255)) << "border drawn outside the frame";
}

TEST_F(RendererTest, ScrollViewShowsContentAtItsOffset) {
    auto scroll = ui::View::make<ui::ScrollView>(Rect{0, 0, 200, 100});
    scroll->setContentSize({200, 1000});
    scroll->addSubview(box({0, 300, 200, 50}, Color::green()));
    // Content at y shows at y - 280, so the green box at 300 to 350 appears at 20 to 70. Row 40
    // reads content row 320, inside the box, and row 10 reads content row 290, just above it.
    scroll->setContentOffset({0, 280});
    root->addSubview(scroll);
    Canvas c(*root, 200, 200);
    EXPECT_TRUE(c.at(100, 40).near(0, 255, 0));
    EXPECT_TRUE(c.at(100, 10).near(255, 255, 255));
}

TEST_F(RendererTest, LabelTextInksOnlyInsideItsFrameAndFollowsAlignment) {
    struct Case {
        ui::TextAlignment align;
        bool leftInk, rightInk;
    } cases[] = {{ui::TextAlignment::Left, true, false}, {ui::TextAlignment::Right, false, true}};
    for (const auto& cs : cases) {
        SCOPED_TRACE(int(cs.align));
        auto r = ui::View::make(Rect{0, 0, 400, 100});
        r->setBackgroundColor(Color::white());
        auto label = ui::View::make<ui::Label>(Rect{20, 20, 360, 40});
        label->setText("尊敬的用户");
        label->setFont(ui::Font::systemFont(20));
        label->setTextAlignment(cs.align);
        r->addSubview(label);
        Canvas c(*r, 400, 100);
        // The two strips are the left and right 150 points of the label, with a gap between them
        // that is not judged. More than 20 differing pixels counts as ink, and the result is
        // compared with the flag, so the empty side is checked as well as the inked one.
        EXPECT_EQ(c.countDifferent({20, 20, 150, 40}, 255, 255, 255) > 20, cs.leftInk);
        EXPECT_EQ(c.countDifferent({230, 20, 150, 40}, 255, 255, 255) > 20, cs.rightInk);
        // The bands above and below stop two points short of the label, which spans rows 20 to 60,
        // so a soft glyph edge at the border does not fail the test.
        EXPECT_EQ(c.countDifferent({0, 0, 400, 18}, 255, 255, 255), 0);
        EXPECT_EQ(c.countDifferent({0, 62, 400, 38}, 255, 255, 255), 0);
    }
}

// The frame comes from measuring the text and the ink from drawing it, so this fails when the two
// disagree. The label starts with no size, which leaves sizeToFit alone to decide the frame.
TEST_F(RendererTest, SizedToFitLabelHoldsAllItsInk) {
    auto label = ui::View::make<ui::Label>(Rect{10, 10, 0, 0});
    label->setText("余额 123.45 元");
    label->setFont(ui::Font::boldSystemFont(24));
    label->sizeToFit();
    root->addSubview(label);
    Canvas c(*root, 200, 200);
    Rect f = label->frame();
    EXPECT_GT(c.countDifferent(f, 255, 255, 255), 50);
    // No ink right of or below the fitted frame.
    EXPECT_EQ(c.countDifferent({f.maxX() + 1, 0, 200 - f.maxX() - 1, 200}, 255, 255, 255), 0);
    // The extra point skips the pixel that a fractional edge shares with the outside: an edge at
    // 40.4 gives 41.4, which countDifferent truncates to row 41. The height is chosen so that the
    // strip ends at row 200, the bottom of the canvas.
    EXPECT_EQ(c.countDifferent({0, f.maxY() + 1, 200, 200 - f.maxY() - 1}, 255, 255, 255), 0);
}

TEST_F(RendererTest, ImageViewPlacesPictureByContentMode) {
    auto red = ui::Image::filled({10, 10}, Color::red());
    struct Case {
        ui::ContentMode mode;
        bool cornerRed;
    } cases[] = {{ui::ContentMode::Center, false}, {ui::ContentMode::ScaleToFill, true}};
    for (const auto& cs : cases) {
        SCOPED_TRACE(int(cs.mode));
        auto r = ui::View::make(Rect{0, 0, 200, 200});
        r->setBackgroundColor(Color::white());
        // The 10 by 10 picture centred in a 100 by 100 view covers 45 to 55, so (50, 50) is red in
        // both modes, while (3, 3) is red only when the picture is scaled to fill.
        auto iv = ui::View::make<ui::ImageView>(Rect{0, 0, 100, 100});
        iv->setImage(red);
        iv->setContentMode(cs.mode);
        r->addSubview(iv);
        Canvas c(*r, 200, 200);
        EXPECT_TRUE(c.at(50, 50).near(255, 0, 0));
        EXPECT_EQ(c.at(3, 3).near(255, 0, 0), cs.cornerRed);
    }
}

TEST_F(RendererTest, StretchablePictureKeepsItsCaps) {
    auto iv = ui::View::make<ui::ImageView>(Rect{0, 0, 200, 21});
    // Caps of 10 leave columns 0 to 10 blue and 190 to 200 green, with the red column stretched
    // between them. Scaling the picture as a whole would widen the blue band to about 95 points,
    // so red at x = 15 shows that the cap kept its width. The view is as high as the picture, so
    // nothing stretches vertically.
    iv->setImage(bands()->stretchableImage(10, 0));
    root->addSubview(iv);
    Canvas c(*root, 200, 200);
    EXPECT_TRUE(c.at(5, 10).near(0, 0, 255));
    EXPECT_TRUE(c.at(100, 10).near(255, 0, 0)) << "middle column not stretched";
    EXPECT_TRUE(c.at(195, 10).near(0, 255, 0));
    EXPECT_TRUE(c.at(15, 10).near(255, 0, 0, 40)) << "left cap scaled";
}

TEST_F(RendererTest, ButtonDrawsBackgroundPictureAndTitle) {
    auto button = ui::Button::create(ui::ButtonType::Custom, Rect{20, 20, 160, 60});
    button->setBackgroundImage(ui::Image::filled({4, 4}, Color::blue()));
    button->setTitle("确定");
    button->setTitleColor(Color::white());
    root->addSubview(button);
    // Drawing takes the tree as const, so the layout that places the title is brought up to date
    // first, parent before button.
    root->layoutIfNeeded();
    button->layoutIfNeeded();
    Canvas c(*root, 200, 200);
    EXPECT_TRUE(c.at(25, 25).near(0, 0, 255));
    // White title ink in the middle of the blue face.
    int white = 0;
    // Each match adds one to the count. The area surrounds the button's centre at (100, 50), and
    // the wide tolerance also takes in the softened edges of thin strokes.
    for (int y = 30; y < 70; ++y)
        for (int x = 60; x < 140; ++x) white += c.at(x, y).near(255, 255, 255, 60);
    EXPECT_GT(white, 20);
}

TEST_F(RendererTest, NavigationBarStretchesItsPictureUnderItsItems) {
    auto plain = ui::View::make<ui::NavigationBar>(Rect{0, 0, 200, 40});
    plain->setBackgroundColor(Color::black());
    auto pictured = ui::View::make<ui::NavigationBar>(Rect{0, 100, 200, 40});
    pictured->setBackgroundColor(Color::black());
    // Scaled from 21 to 200 points, a column becomes about 9.5 points wide: blue reaches 95, red
    // lies between 95 and 105, and green follows. The item at 90 to 110 covers the red band, so
    // white at (100, 120) shows that it is drawn after the picture.
    pictured->setBackgroundImage(bands());
    pictured->addSubview(box(Rect{90, 10, 20, 20}, Color::white()));
    root->addSubview(plain);
    root->addSubview(pictured);
    Canvas c(*root, 200, 200);
    EXPECT_TRUE(c.at(5, 20).near(0, 0, 0)) << "a bar without a picture keeps its fill";
    // The 21-point bands stretched over 200 points, corner to corner.
    EXPECT_TRUE(c.at(2, 101).near(0, 0, 255));
    EXPECT_TRUE(c.at(50, 120).near(0, 0, 255));
    EXPECT_TRUE(c.at(150, 120).near(0, 255, 0));
    EXPECT_TRUE(c.at(197, 138).near(0, 255, 0));
    EXPECT_TRUE(c.at(100, 120).near(255, 255, 255)) << "items lie above the picture";
}

TEST_F(RendererTest, TextFieldShowsPlaceholderOrDotsForSecureText) {
    auto field = ui::View::make<ui::TextField>(Rect{10, 10, 180, 40});
    field->setFont(ui::Font::systemFont(18));
    field->setPlaceholder("密码");
    root->addSubview(field);
    // The field has no text yet, so the ink counted here can only be the placeholder. The second
    // canvas draws the same view again once it holds secure text.
    Canvas empty(*root, 200, 200);
    EXPECT_GT(empty.countDifferent(field->frame(), 255, 255, 255), 20) << "placeholder missing";

    field->setSecureTextEntry(true);
    field->setText("abc");
    EXPECT_NE(field->displayText(), "abc");
    Canvas secure(*root, 200, 200);
    EXPECT_GT(secure.countDifferent(field->frame(), 255, 255, 255), 20);
}

TEST_F(RendererTest, SwitchShowsItsState) {
    auto sw = ui::View::make<ui::Switch>(Rect{20, 20, 51, 31});
    sw->setOnTintColor(Color::green());
    root->addSubview(sw);
    Canvas off(*root, 200, 200);
    // The point lies 6 points in from the left end of the switch, where the tint shows once it is
    // on. The same pixel is read in both states, so the change of state alone must turn it green.
    EXPECT_FALSE(off.at(26, 35).near(0, 255, 0));
    sw->setOn(true);
    Canvas on(*root, 200, 200);
    EXPECT_TRUE(on.at(26, 35).near(0, 255, 0));
}

namespace {

// Offers far more rows than fit on screen, so the number of cells the table asks for shows whether
// it keeps to the visible ones.
class PlainRows : public ui::TableViewDataSource {
  public:
    int numberOfRows(ui::TableView&, int) override { return 1000; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& t,
                                                  const ui::IndexPath& ip) override {
        // A cell given back under the same identifier is reused, and one is made only when none is
        // waiting. The text is set in both cases, because a reused cell still carries the text of
        // its former row.
        auto cell = t.dequeueReusableCell("r");
        if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "r");
        cell->textLabel()->setText("第 " + std::to_string(ip.row) + " 行");
        return cell;
    }
};

}  // namespace

TEST_F(RendererTest, TableDrawsVisibleRowsWithSeparators) {
    auto rows = std::make_shared<PlainRows>();
    auto table = ui::View::make<ui::TableView>(Rect{0, 0, 200, 200});
    table->setSeparatorColor(Color::blue());
    table->setDataSource(rows);
    table->reloadData();
    root->addSubview(table);
    table->layoutIfNeeded();
    Canvas c(*root, 200, 200);
    // At 44 points a row, a 200-point table shows 5 rows, the last one in part. The limit of 20
    // leaves room for a few requests more, but not for the 1000 rows on offer.
    EXPECT_LT(table->cellRequests(), 20) << "cells made for rows out of view";
    // The separator under row 0 (44 points high by default).
    EXPECT_TRUE(c.at(100, 43).near(0, 0, 255));
    // The area ends before row 43, where the separator is drawn, so the line cannot be counted as
    // text.
    EXPECT_GT(c.countDifferent({0, 0, 200, 43}, 255, 255, 255), 20) << "row text missing";
}

TEST_F(RendererTest, CustomDrawingHookDrawsInBoundsCoordinates) {
    auto v = ui::View::make(Rect{50, 50, 100, 100});
    // The handler draws from (0, 0) of the view, which lies at (50, 50) in the root. The fill
    // covers 50 to 100 across, and the 4-point line at y = 90 covers rows 138 to 142, hence the
    // samples at (60, 60) and (120, 140). Without the shift to the view's origin, (60, 60) would
    // stay white.
    v->setDrawHandler([](const ui::View&, ui::DrawContext& ctx, const Rect& bounds) {
        ctx.fillRect({0, 0, bounds.width() / 2, bounds.height()}, Color::blue());
        ctx.strokeLine({0, 90}, {100, 90}, Color::red(), 4);
    });
    root->addSubview(v);
    Canvas c(*root, 200, 200);
    EXPECT_TRUE(c.at(60, 60).near(0, 0, 255));
    EXPECT_TRUE(c.at(120, 60).near(255, 255, 255));
    EXPECT_TRUE(c.at(120, 140).near(255, 0, 0));
}

TEST_F(RendererTest, WritesPngOfTheRequestedSize) {
    root->addSubview(box({0, 0, 100, 100}, Color::red()));
    testsupport::TempDir dir("render-test");
    auto path = dir.path() / "shot.png";
    std::string error;
    ASSERT_TRUE(render::Renderer().writePng(*root, 1024, 768, path.string(), &error)) << error;
    // When the file cannot be read cairo returns an error surface, not null, and its width and
    // height read as 0, so the two checks fail instead of crashing.
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.string().c_str());
    EXPECT_EQ(cairo_image_surface_get_width(png), 1024);
    EXPECT_EQ(cairo_image_surface_get_height(png), 768);
    cairo_surface_destroy(png);

    // A folder that does not exist makes the write return false and leave a message in the string,
    // which was empty until then.
    EXPECT_FALSE(render::Renderer().writePng(*root, 10, 10, "/nonexistent-dir/x.png", &error));
    EXPECT_FALSE(error.empty());
}

namespace {

// A gradient picture, so that any difference in filtering shows in the pixels.
ui::ImagePtr gradient(int w, int h) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, h);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.9, 0.1, 0.3, 1);
    // The middle stop has alpha 0.6, so the picture is see-through between its two ends and cannot
    // count as an opaque cover. Each call makes a new picture, even for a size used before, and
    // the tests of kept pictures rely on that.
    cairo_pattern_add_color_stop_rgba(p, 0.5, 0.2, 0.8, 0.1, 0.6);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.1, 0.3, 0.9, 1);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    cairo_destroy(cr);
    return ui::Image::fromSurface(s);
}

// A tree of scaled and stretched pictures at whole and fractional places, half-transparent
// ones, pictures on opaque full-size panels over opaque panels (whole-pixel, fractional,
// rounded and clipped), on a pattern-coloured view.
ui::ViewPtr busyTree(const ui::ImagePtr& photo, const ui::ImagePtr& stretch) {
    auto root = ui::View::make(Rect{0, 0, 300, 200});
    root->setBackgroundColor(Color::white());
    auto panel = ui::View::make(Rect{0, 0, 300, 200});
    panel->setBackgroundColor(Color(0.9, 0.9, 0.95));
    root->addSubview(panel);
    auto inner = ui::View::make(Rect{10.5, 10.25, 140, 90});
    inner->setBackgroundColor(Color(0.2, 0.3, 0.4));
    panel->addSubview(inner);
    // Fills its parent exactly, which makes the parent's fill one that can be left out, although
    // their shared edges lie at 10.5 and 10.25, between pixels.
    auto cover = ui::View::make(Rect{0, 0, 140, 90});
    cover->setBackgroundColor(Color(0.8, 0.1, 0.1));
    inner->addSubview(cover);
    auto rounded = ui::View::make(Rect{160, 10, 120, 80});
    rounded->setBackgroundColor(Color::blue());
    rounded->setCornerRadius(12);
    rounded->setClipsToBounds(true);
    panel->addSubview(rounded);
    // Fills its parent as well, but the parent clips to round corners, so the blue and the green
    // meet along softened corner pixels.
    auto roundedCover = ui::View::make(Rect{0, 0, 120, 80});
    roundedCover->setBackgroundColor(Color::green());
    rounded->addSubview(roundedCover);
    const Rect places[] = {
        {12, 110, 50, 37}, {70.5, 110.25, 33.3, 61.7}, {120, 120, 64, 64}, {20, 20, 90, 40}};
    // The third picture is half transparent, and the fourth goes into the red cover, where its
    // frame is relative to that view: (20, 20) there is (30.5, 30.25) in the tree.
    for (size_t i = 0; i < std::size(places); ++i) {
        auto iv = ui::View::make<ui::ImageView>(places[i]);
        iv->setImage(photo);
        iv->setContentMode(ui::ContentMode::ScaleToFill);
        if (i == 2) iv->setAlpha(0.5);
        (i == 3 ? cover : panel)->addSubview(iv);
    }
    auto bar = ui::View::make<ui::ImageView>(Rect{190.25, 120, 101.5, 30});
    bar->setImage(stretch);
    panel->addSubview(bar);
    auto tiled = ui::View::make(Rect{190, 160, 100, 30});
    tiled->setBackgroundColor(Color::pattern(gradient(7, 5)));
    panel->addSubview(tiled);
    return root;
}

// The size is fixed at 300 by 200, which the comparing helpers count on. The bytes are copied out
// because the surface is released on return. A row is 300 * 4 = 1200 bytes.
std::vector<unsigned char> pixelsOf(const render::Renderer& r, const ui::View& root) {
    auto s = r.renderToSurface(root, 300, 200);
    const unsigned char* d = cairo_image_surface_get_data(s.get());
    return {d, d + size_t(cairo_image_surface_get_stride(s.get())) * 200};
}

// The largest difference of one channel between two drawings.
int largestDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    // Drawings of unequal size give 256, more than two bytes can differ by, so any limit a caller
    // sets is exceeded.
    int largest = a.size() == b.size() ? 0 : 256;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    return largest;
}

// Where two drawings differ: "none", or the count, the first pixel and the largest difference.
std::string difference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    // Both arguments are expected from pixelsOf, with four bytes a pixel and 300 pixels a row.
    // Byte 1204 belongs to pixel 301, which is reported as (1, 1).
    int count = 0, largest = 0;
    std::string first;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const int d = std::abs(int(a[i]) - int(b[i]));
        if (d == 0) continue;
        if (count++ == 0)
            first = "(" + std::to_string(i / 4 % 300) + ", " + std::to_string(i / 4 / 300) + ")";
        largest = std::max(largest, d);
    }
    if (count == 0) return "none";
    return std::to_string(count) + " bytes from " + first + ", by up to " + std::to_string(largest);
}

}  // namespace

// Left-out covered fills change no pixel; kept scaled pictures differ from scaling in place by
// one level at most. The second drawing of a tree scales nothing; a new size or a new picture
// scales again.
TEST_F(RendererTest, KeptScaledPicturesAndSkippedFillsDrawTheSamePixels) {
    auto photo = gradient(40, 30);
    auto tree = busyTree(photo, gradient(21, 9)->stretchableImage(10, 4));
    render::Renderer plain;
    // This renderer draws the covered fills too and serves as the reference. The picture settings
    // are shared by both renderers at this point, so the first comparison tests the skipping of
    // fills alone.
    plain.setSkipsCoveredFills(false);
    render::Renderer renderer;
    EXPECT_EQ(difference(pixelsOf(renderer, *tree), pixelsOf(plain, *tree)), "none")
        << "covered fills left out";

    // The switch acts on both renderers, so the reference is drawn while it is off and kept in a
    // variable before it is turned on again.
    render::ImagePainter::setKeepsScaled(false);
    const auto reference = pixelsOf(plain, *tree);
    render::ImagePainter::setKeepsScaled(true);
    EXPECT_LE(largestDifference(pixelsOf(renderer, *tree), reference), 1) << "first drawing";
    // A running total, read after the first drawing. The second drawing must leave it as it is,
    // which shows that its pictures came from the kept ones.
    const auto scaled = render::ImagePainter::scaledCount();
    EXPECT_LE(largestDifference(pixelsOf(renderer, *tree), reference), 1)
        << "drawn from kept pictures";
    EXPECT_EQ(render::ImagePainter::scaledCount(), scaled) << "scaled again";

    // Another size of the same picture is scaled once, then kept.
    auto more = ui::View::make<ui::ImageView>(Rect{30.75, 150, 41, 29});
    more->setImage(photo);
    more->setContentMode(ui::ContentMode::ScaleToFill);
    tree->addSubview(more);
    pixelsOf(renderer, *tree);
    // The size 41 by 29 occurs nowhere else in the tree, so it adds exactly one scaling, and the
    // pictures drawn before add none.
    EXPECT_EQ(render::ImagePainter::scaledCount(), scaled + 1);
    // Another picture in the same place is scaled anew.
    more->setImage(gradient(40, 30));
    const auto changed = pixelsOf(renderer, *tree);
    EXPECT_EQ(render::ImagePainter::scaledCount(), scaled + 2);
    render::ImagePainter::setKeepsScaled(false);
    EXPECT_LE(largestDifference(changed, pixelsOf(plain, *tree)), 1);
    render::ImagePainter::setKeepsScaled(true);
}

// Stretchable pictures kept composed draw what drawing afresh draws, pixel for pixel: on the
// first frame, on a later one, and after a change between frames that a stale picture would
// show (the picture, its size); also one of a fractional width (drawn slice by slice) and one
// under a rounded clip.
TEST_F(RendererTest, KeptStretchedPicturesDrawTheSamePixelsAsDrawnAfresh) {
    auto tree = box(Rect{0, 0, 300, 200}, Color::white());
    auto rounded = box(Rect{150.5, 100.25, 140, 60}, Color(0.9, 0.95, 1));
    rounded->setCornerRadius(12);
    rounded->setClipsToBounds(true);
    tree->addSubview(rounded);
    auto stretched = [](ui::View& parent, const Rect& frame) {
        auto v = ui::View::make<ui::ImageView>(frame);
        v->setImage(gradient(21, 9)->stretchableImage(10, 4));
        parent.addSubview(v);
        return v;
    };
    auto bar = stretched(*tree, {10, 150, 120, 30});
    stretched(*tree, {150, 170, 90.5, 24});
    // Starts left of and above its parent and is wider than it, 150 points against 140, so the
    // parent's rounded clip cuts through the stretched picture.
    stretched(*rounded, {-6, -4, 150, 30});

    render::Renderer renderer;
    // Turns the keeping off for one drawing and on again before returning. C++ leaves open which
    // argument of a call is evaluated first, so the comparisons below depend on the switch being
    // on whenever this is not running.
    auto afresh = [&] {
        render::ImagePainter::setKeepsStretched(false);
        auto pixels = pixelsOf(renderer, *tree);
        render::ImagePainter::setKeepsStretched(true);
        return pixels;
    };
    EXPECT_EQ(difference(pixelsOf(renderer, *tree), afresh()), "none") << "first frame";
    EXPECT_EQ(difference(pixelsOf(renderer, *tree), afresh()), "none") << "later frame";

    const struct {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"picture", [&] { bar->setImage(gradient(17, 11)->stretchableImage(8, 5)); }},
        {"picture size", [&] { bar->setFrame(Rect{10, 150, 136, 34}); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        // Without this drawing there might be no kept picture from before the change, and a stale
        // one could not show up.
        pixelsOf(renderer, *tree);  // the kept state before the change
        c.change();
        EXPECT_EQ(difference(pixelsOf(renderer, *tree), afresh()), "none");
    }
}

// A fill is left out only where the opaque subview covers it on whole pixels: a translucent,
// smaller or rounded cover leaves the fill under it visible.
TEST_F(RendererTest, FillUnderAPartialCoverStillShows) {
    struct Case {
        const char* name;
        Rect frame;
        Color color;
        double radius;
    } cases[] = {{"translucent", {0, 0, 200, 200}, Color(0, 0, 1, 0.5), 0},
                 {"smaller", {0, 0, 200, 150}, Color::blue(), 0},
                 {"rounded", {0, 0, 200, 200}, Color::blue(), 20}};
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.name);
        auto base = box(Rect{0, 0, 200, 200}, Color::red());
        auto cover = box(cs.frame, cs.color);
        cover->setCornerRadius(cs.radius);
        base->addSubview(cover);
        // The green background is the sign of a mistake: if the red fill were left out, green
        // would show through the cover or beside it. With the fill in place, the translucent case
        // gives about (128, 0, 128), red above 100 and green below 20.
        Canvas c(*base, 200, 200, Color::green());
        // Red shows through (purple under the translucent cover, red in the corner or below).
        const auto p = cs.radius > 0             ? c.at(1, 1)
                       : cs.frame.height() < 200 ? c.at(100, 180)
                                                 : c.at(100, 100);
        EXPECT_GT(p.r, 100) << "the covered fill was left out";
        EXPECT_LT(p.g, 20);
    }
}

// A picture whose caps are taller than its view squeezes its middle row to nothing; drawing
// it must leave the context able to draw every view after it, kept scaled pictures or not.
TEST_F(RendererTest, PictureSqueezedBelowItsCapsLeavesLaterViewsDrawn) {
    for (bool keeps : {true, false}) {
        SCOPED_TRACE(keeps ? "kept scaled" : "scaled in place");
        render::ImagePainter::setKeepsScaled(keeps);
        auto tree = box(Rect{0, 0, 700, 120}, Color::white());
        auto iv = ui::View::make<ui::ImageView>(Rect{3, 7, 688, 50});
        // Caps at the middle of a 40 x 52 picture: 26 + 25 rows for a 50-point view.
        iv->setImage(ui::Image::filled({40, 52}, Color::blue())->stretchableImage(20, 26));
        tree->addSubview(iv);
        // Added after the picture and clear of it, this box is the witness. A cairo context that
        // has gone into an error state, as a scale of zero causes, ignores later drawing, and the
        // box would then be missing.
        tree->addSubview(box(Rect{0, 80, 20, 20}, Color::red()));
        Canvas c(*tree, 700, 120);
        EXPECT_TRUE(c.at(300, 30).near(0, 0, 255)) << "the picture itself";
        EXPECT_TRUE(c.at(10, 90).near(255, 0, 0)) << "the view drawn after the picture";
    }
    // The last pass of the loop leaves the keeping off, so it is turned on again for the tests
    // that follow.
    render::ImagePainter::setKeepsScaled(true);
}

// A one-colour stretchable picture draws in its colour wherever it lies: its slices meet on
// whole pixels, so no lighter seam of the ground shows where two slices share a pixel (a
// picture squeezed below its caps, at a fractional place, scaled).
TEST_F(RendererTest, StretchedPictureShowsNoSeamBetweenItsSlices) {
    // The picture's caps take 20 + 19 columns and 26 + 25 rows. The first two views are smaller
    // than that both ways, so their caps must shrink; the last two are larger, so their middle
    // stretches.
    const struct {
        const char* name;
        Rect frame;
        int capX, capY;
    } cases[] = {
        {"squeezed below its caps", {10, 10, 37.3, 29.6}, 20, 26},
        {"squeezed at a fractional place", {10.5, 10.25, 31, 27}, 20, 26},
        {"stretched at a fractional place", {10.5, 10.5, 120, 80}, 20, 26},
        {"stretched to a fractional size", {10, 10, 120.7, 80.3}, 20, 26},
    };
    for (bool keeps : {true, false}) {
        render::ImagePainter::setKeepsScaled(keeps);
        for (const auto& cs : cases) {
            SCOPED_TRACE(std::string(cs.name) + (keeps ? ", kept scaled" : ", scaled in place"));
            auto tree = box(Rect{0, 0, 200, 120}, Color::white());
            auto iv = ui::View::make<ui::ImageView>(cs.frame);
            iv->setImage(ui::Image::filled({40, 52}, Color(0.1, 0.3, 0.7))
                             ->stretchableImage(cs.capX, cs.capY));
            tree->addSubview(iv);
            Canvas c(*tree, 200, 120);
            // Every pixel wholly inside the frame, in the picture's colour.
            const Rect inside{std::ceil(cs.frame.minX()), std::ceil(cs.frame.minY()),
                              std::floor(cs.frame.maxX()) - std::ceil(cs.frame.minX()),
                              std::floor(cs.frame.maxY()) - std::ceil(cs.frame.minY())};
            // The colour is 0.1, 0.3 and 0.7 of 255, rounded to 26, 77 and 179. Two slices that
            // each cover half of a pixel would let a quarter of the white ground through and lift
            // red to about 83, far beyond the tolerance of 3.
            EXPECT_EQ(c.countDifferent(inside, 26, 77, 179, 3), 0);
        }
    }
    render::ImagePainter::setKeepsScaled(true);
}

// Opaque views drawn later hide what lies under them: a view they cover wholly is left out,
// one they cover in part is clipped to what shows, and a fill under its own opaque subviews
// likewise; what can show through (a translucent, faded, rounded, turned or fractional cover,
// a picture with transparent pixels, text and shadows reaching past their view) is drawn as
// before, pixel for pixel.
TEST_F(RendererTest, OpaqueViewsDrawnLaterHideOnlyWhatCannotShow) {
    using Cover = render::Occlusion::Cover;
    // A row adds one cover over the same victim and names the verdict expected for it: hidden
    // whole, hidden in part, or not hidden.
    struct Case {
        const char* name;
        std::function<ui::ViewPtr(ui::View& base)> cover;  // adds the cover after the victim
        Cover expected;
    };
    // Hands the view back, so a row can go on to change it after it has joined the tree.
    const auto add = [](ui::View& base, ui::ViewPtr v) {
        base.addSubview(v);
        return v;
    };
    // Only pixels a cover fills completely count. The victim spans 20 to 100 by 20 to 80. A cover
    // from 19.5 to 100.5 still fills columns 20 to 99, so it hides the victim whole; one from 20.5
    // to 99.9 fills only 21 to 98, so the outer columns remain.
    const std::vector<Case> cases = {
        {"opaque over all", [&](ui::View& b) { return add(b, box({20, 20, 80, 60}, Color::blue())); },
         Cover::Whole},
        {"opaque over part", [&](ui::View& b) { return add(b, box({20, 20, 50, 60}, Color::blue())); },
         Cover::Part},
        {"fractional edges", [&](ui::View& b) { return add(b, box({19.5, 19.5, 81, 61}, Color::blue())); },
         Cover::Whole},
        {"fractional short", [&](ui::View& b) { return add(b, box({20.5, 20, 79.4, 60}, Color::blue())); },
         Cover::Part},
        {"opaque picture", [&](ui::View& b) {
             auto iv = ui::View::make<ui::ImageView>(Rect{10.25, 10.5, 100, 80});
             iv->setImage(ui::Image::filled({7, 5}, Color::green()));
             iv->setContentMode(ui::ContentMode::ScaleToFill);
             return add(b, iv);
         }, Cover::Whole},
        {"picture with transparency", [&](ui::View& b) {
             auto iv = ui::View::make<ui::ImageView>(Rect{10, 10, 100, 80});
             iv->setImage(gradient(40, 30));
             iv->setContentMode(ui::ContentMode::ScaleToFill);
             return add(b, iv);
         }, Cover::None},
        {"picture with an opaque middle", [&](ui::View& b) {
             cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 30);
             cairo_t* cr = cairo_create(s);
             cairo_set_source_rgba(cr, 0, 0, 1, 0.5);
             cairo_paint(cr);
             cairo_set_source_rgb(cr, 0, 0.5, 0);
             // Only this inner rectangle is opaque. Scaled to 120 by 100 and moved by half a
             // point, it spans about 15.5 to 105.5 by 16.7 to 83.3, which still holds the victim,
             // so the translucent rim does not matter.
             cairo_rectangle(cr, 5, 5, 30, 20);
             cairo_fill(cr);
             cairo_destroy(cr);
             auto iv = ui::View::make<ui::ImageView>(Rect{0.5, 0, 120, 100});
             iv->setImage(ui::Image::fromSurface(s));
             iv->setContentMode(ui::ContentMode::ScaleToFill);
             return add(b, iv);
         }, Cover::Whole},
        {"opaque frame round a hole", [&](ui::View& b) {
             cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 30);
             cairo_t* cr = cairo_create(s);
             cairo_set_source_rgb(cr, 0, 0.5, 0);
             cairo_paint(cr);
             // The clear operator erases to full transparency. The hole scales to 12 to 108 by
             // about 13 to 87, so the victim lies wholly inside it and the opaque frame hides
             // nothing of it.
             cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
             cairo_rectangle(cr, 4, 4, 32, 22);
             cairo_fill(cr);
             cairo_destroy(cr);
             auto iv = ui::View::make<ui::ImageView>(Rect{0, 0, 120, 100});
             iv->setImage(ui::Image::fromSurface(s));
             iv->setContentMode(ui::ContentMode::ScaleToFill);
             return add(b, iv);
         }, Cover::None},
        {"translucent", [&](ui::View& b) { return add(b, box({0, 0, 120, 100}, Color(0, 0, 1, 0.5))); },
         Cover::None},
        {"faded", [&](ui::View& b) {
             auto v = add(b, box({0, 0, 120, 100}, Color::blue()));
             v->setAlpha(0.6);
             return v;
         }, Cover::None},
        {"rounded", [&](ui::View& b) {
             auto v = add(b, box({0, 0, 120, 100}, Color::blue()));
             // The round shape would in fact reach over the victim: its corner (20, 20) is about
             // 14 points from the arc's centre at (30, 30). None is still expected, since a
             // rounded view does not count as a cover.
             v->setCornerRadius(30);
             return v;
         }, Cover::None},
        {"inside a rounded clip", [&](ui::View& b) {
             auto clip = add(b, ui::View::make(Rect{0, 0, 120, 100}));
             clip->setCornerRadius(40);
             clip->setClipsToBounds(true);
             // The blue box is square and opaque by itself; the rounded clip of its parent is what
             // keeps it from counting.
             clip->addSubview(box({0, 0, 120, 100}, Color::blue()));
             return clip;
         }, Cover::None},
        {"turned", [&](ui::View& b) {
             auto v = add(b, box({20, 20, 80, 60}, Color::blue()));
             v->setTransform(ui::AffineTransform::rotation(0.3));
             return v;
         }, Cover::None},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.name);
        // The victim: a fill, a picture with transparency, text running past its right edge,
        // and a shadow, under the cover.
        auto base = box(Rect{0, 0, 200, 200}, Color::white());
        auto under = box({20, 20, 80, 60}, Color(0.9, 0.5, 0.1));
        under->setShadowColor(Color::black());
        under->setShadowOpacity(0.8);
        under->setShadowOffset({3, 3});
        base->addSubview(under);
        auto picture = ui::View::make<ui::ImageView>(Rect{30, 30, 40, 30});
        picture->setImage(gradient(40, 30));
        under->addSubview(picture);
        auto label = ui::View::make<ui::Label>(Rect{0, 40, 80, 20});
        label->setText("一段比视图更长的文字 overflowing");
        under->addSubview(label);
        // Runs once the victim is complete, so the cover is the last subview of the base and is
        // drawn over it.
        cs.cover(*base);

        render::Renderer plain;
        plain.setSkipsCoveredFills(false);
        render::Renderer renderer;
        EXPECT_EQ(difference(pixelsOf(renderer, *base), pixelsOf(plain, *base)), "none");

        const render::Occlusion occlusion(*base, 300, 200);
        std::vector<render::Occlusion::Box> showing;
        EXPECT_EQ(occlusion.cover(*picture, {30, 30, 70, 60}, {0, 0, 300, 200}, true, showing) ==
                      Cover::None,
                  cs.expected == Cover::None);
        // The boxes give left, top, right and bottom: the 80 by 60 view at (20, 20) becomes 20,
        // 20, 100, 80. The occlusion is built for 300 by 200, the size pixelsOf draws.
        EXPECT_EQ(occlusion.cover(*under, {20, 20, 100, 80}, {0, 0, 300, 200}, true, showing),
                  cs.expected);
        if (cs.expected == Cover::Part) {
            ASSERT_FALSE(showing.empty());
            // Pixel (40, 50) lies under both covers that hide only a part, so none of the boxes
            // still to be drawn may hold it. A box includes its left and top edges and excludes
            // its right and bottom ones.
            for (const auto& b : showing)
                EXPECT_FALSE(b.x1 <= 40 && 40 < b.x2 && b.y1 <= 50 && 50 < b.y2)
                    << "a covered pixel left showing";
        }
    }
}

// A faded view that only fills (the dimming layer under a dialog) is drawn as a faded fill
// rather than through a group of its own, and looks the same as the group would.
TEST_F(RendererTest, FadedFillLooksAsItsGroupWould) {
    // The last colour is itself translucent, so its own alpha has to be multiplied by that of the
    // view: 0.8 at alpha 0.5 must act as 0.4.
    for (const Color& dim : {Color::white(), Color::black(), Color(0.2, 0.6, 0.9, 0.8)}) {
        for (double alpha : {0.5, 0.3, 0.77}) {
            SCOPED_TRACE(alpha);
            // Builds the same tree twice, differing only in the empty subview, which adds no
            // pixels but changes the way the layer is drawn.
            auto make = [&](bool withGroup) {
                auto base = box(Rect{0, 0, 300, 200}, Color(0.9, 0.5, 0.1));
                auto picture = ui::View::make<ui::ImageView>(Rect{10.5, 10, 200, 150});
                picture->setImage(gradient(40, 30));
                picture->setContentMode(ui::ContentMode::ScaleToFill);
                base->addSubview(picture);
                auto layer = box(Rect{0, 0, 300, 200}, dim);
                layer->setAlpha(alpha);
                // An empty subview makes the layer draw through a group.
                if (withGroup) layer->addSubview(ui::View::make(Rect{}));
                base->addSubview(layer);
                return base;
            };
            render::Renderer renderer;
            // A group is rounded once when it is filled and again when it is blended in, so a
            // channel may differ by one level from the direct fill.
            EXPECT_LE(largestDifference(pixelsOf(renderer, *make(false)),
                                        pixelsOf(renderer, *make(true))),
                      1);
        }
    }
}

// A view covered within its bounds still shows what it draws past them: its shadow, or text
// taller than the label.
TEST_F(RendererTest, CoveredViewKeepsWhatItDrawsPastItsBounds) {
    struct Case {
        const char* name;
        std::function<ui::ViewPtr()> make;
    };
    const std::vector<Case> cases = {
        {"shadow", [&] {
             auto v = box({40, 40, 60, 40}, Color(0.9, 0.5, 0.1));
             v->setShadowColor(Color::black());
             v->setShadowOpacity(0.9);
             // The shadow moves to 48 to 108 by 48 to 88 before its blur, while the cover ends at
             // 100 and 80, so a strip shows on the right and below.
             v->setShadowOffset({8, 8});
             v->setShadowRadius(4);
             return v;
         }},
        {"tall text", [&] {
             auto label = ui::View::make<ui::Label>(Rect{40, 40, 60, 40});
             // A 60-point font in a label 40 points high gives the text more height than its view
             // has.
             label->setFont(ui::Font::systemFont(60));
             label->setText("文字");
             return ui::ViewPtr(label);
         }},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.name);
        auto base = box(Rect{0, 0, 200, 200}, Color::white());
        base->addSubview(cs.make());
        // The cover has exactly the frame of the view under it, so a renderer that judged by the
        // frame alone would leave the view out and lose its shadow or the overhanging text. The
        // drawing without skipping shows what must remain.
        base->addSubview(box({40, 40, 60, 40}, Color::blue()));
        render::Renderer plain;
        plain.setSkipsCoveredFills(false);
        render::Renderer renderer;
        EXPECT_EQ(difference(pixelsOf(renderer, *base), pixelsOf(plain, *base)), "none");
    }
}
