/*
 * Draws small view trees into a Canvas and reads single pixels back to check which painter was
 * used for each view. A painter is registered for a view class with up to three callbacks: one for
 * the view's own content, one for decorations above its subviews, and one that says whether it is
 * animating. A Canvas keeps the picture from the moment it is constructed, so a changed view or
 * registration needs a new one. Registrations outlast the test that makes them, while the fixture
 * takes the current text metrics away again after each test. The last tests turn to TextPainter:
 * its remembered line heights and the scope that overrides text colours.
 */
#include "platform/render/ControlPainter.h"

#include "RenderTestSupport.h"
#include "platform/core/RunLoop.h"
#include "platform/render/PangoTextMetrics.h"
#include "platform/render/TextPainter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"

#include <cairo.h>
#include <gtest/gtest.h>

using rendertest::Canvas;
using ui::Color;
using ui::Rect;

namespace {

// View kinds of the kind a screen would add, each test with its own so that registrations
// made by one test do not leak into another's expectations.
class Swatch : public ui::View {};
// No test registers a painter for this class, so its drawing has to come from the one for Swatch.
class StripedSwatch : public Swatch {};
// add() builds views with no arguments, so the button type is fixed in this constructor.
class FlatButton : public ui::Button {
  public:
    FlatButton() : ui::Button(ui::ButtonType::RoundedRect) {}
};
class BadgeLabel : public ui::Label {};
class Ticker : public ui::View {
  public:
    // Read by the registered animation callback at each question, so a test can change the answer
    // without registering again.
    bool running = false;
};
class Framed : public ui::View {};

// Sets the context's source colour and does not restore it.
void fill(cairo_t* cr, const Rect& r, double red, double green, double blue) {
    cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
    cairo_set_source_rgb(cr, red, green, blue);
    cairo_fill(cr);
}

class ControlPainterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        core::RunLoop::main();
        render::PangoTextMetrics::install();
        root = ui::View::make(Rect{0, 0, 120, 60});
        root->setBackgroundColor(Color::white());
    }
    // The current metrics are shared by the whole process, so they are cleared for whatever test
    // runs next.
    void TearDown() override { ui::TextMetrics::setCurrent(nullptr); }

    // T is the exact class the painter lookup sees. The root holds the view as well, so a caller
    // may drop the returned pointer.
    template <class T>
    std::shared_ptr<T> add(const Rect& frame) {
        auto v = std::make_shared<T>();
        v->setFrame(frame);
        root->addSubview(v);
        return v;
    }

    ui::ViewPtr root;
};

}  // namespace

TEST_F(ControlPainterTest, RegisteredPainterDrawsItsClassAndSubclassesWithoutOne) {
    // The callbacks go in the order content, decoration, animation; an empty {} leaves that one
    // unset.
    render::ControlPainter::registerPainter<Swatch>(
        {[](cairo_t* cr, const Swatch&, const Rect& local, const render::PaintState&) {
             fill(cr, local, 0, 1, 0);
         },
         {},
         {}});
    // The views cover x 0 to 40 and 60 to 100, so the pixels at x 20 and 80 are their centres, and
    // (110, 50) lies outside both and shows the root's white.
    add<Swatch>({0, 0, 40, 40});
    add<StripedSwatch>({60, 0, 40, 40});
    Canvas c(*root, 120, 60);
    EXPECT_TRUE(c.at(20, 20).near(0, 255, 0));
    EXPECT_TRUE(c.at(80, 20).near(0, 255, 0));
    EXPECT_TRUE(c.at(110, 50).near(255, 255, 255));
}

TEST_F(ControlPainterTest, SubclassPainterReplacesItsBaseOnlyForTheSubclass) {
    render::ControlPainter::registerPainter<FlatButton>(
        {[](cairo_t* cr, const FlatButton&, const Rect& local, const render::PaintState&) {
             fill(cr, local, 1, 0, 0);
         },
         {},
         {}});
    auto flat = add<FlatButton>({0, 0, 40, 40});
    auto plain = ui::Button::create(ui::ButtonType::RoundedRect);
    plain->setFrame({60, 0, 40, 40});
    root->addSubview(plain);
    Canvas c(*root, 120, 60);
    EXPECT_TRUE(c.at(20, 20).near(255, 0, 0));
    EXPECT_TRUE(c.at(80, 20).near(255, 255, 255));  // the standard white rounded face

    // Registering again replaces the painter.
    render::ControlPainter::registerPainter<FlatButton>(
        {[](cairo_t* cr, const FlatButton&, const Rect& local, const render::PaintState&) {
             fill(cr, local, 0, 0, 1);
         },
         {},
         {}});
    // A new Canvas is needed because `c` still holds the red drawing.
    EXPECT_TRUE(Canvas(*root, 120, 60).at(20, 20).near(0, 0, 255));
}

TEST_F(ControlPainterTest, UnregisteredSubclassKeepsTheStandardLookOfItsBase) {
    auto badge = add<BadgeLabel>({0, 0, 120, 60});
    badge->setText("\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD");
    badge->setFont(ui::Font::boldSystemFont(30));
    Canvas c(*root, 120, 60);
    // Asks only that something was drawn: a count of changed pixels does not depend on the shapes
    // of the installed font.
    EXPECT_GT(c.countDifferent({0, 0, 120, 60}, 255, 255, 255), 50);
}

TEST_F(ControlPainterTest, DecorationsLieAboveSubviewsAndAnimationIsAsked) {
    render::ControlPainter::registerPainter<Framed>(
        {{},
         [](cairo_t* cr, const Framed& v) {
             // The strip covers y 0 to 4 of a frame that the red child fills completely. Pixel
             // (30, 2) is blue only if the decoration is drawn after the subviews, and (30, 20),
             // below the strip, stays red.
             fill(cr, {0, 0, v.bounds().width(), 4}, 0, 0, 1);
         },
         {}});
    auto framed = add<Framed>({0, 0, 60, 40});
    auto child = ui::View::make(Rect{0, 0, 60, 40});
    child->setBackgroundColor(Color::red());
    framed->addSubview(child);
    render::ControlPainter::registerPainter<Ticker>(
        {{}, {}, [](const Ticker& t) { return t.running; }});
    auto ticker = add<Ticker>({70, 0, 10, 10});

    Canvas c(*root, 120, 60);
    EXPECT_TRUE(c.at(30, 2).near(0, 0, 255));
    EXPECT_TRUE(c.at(30, 20).near(255, 0, 0));
    EXPECT_FALSE(render::ControlPainter::isAnimating(*ticker));
    ticker->running = true;
    EXPECT_TRUE(render::ControlPainter::isAnimating(*ticker));
    // Framed was registered without an animation callback, which counts as not animating.
    EXPECT_FALSE(render::ControlPainter::isAnimating(*framed));
}

TEST(TextPainter, LineHeightIsRememberedPerFont) {
    // The cache is keyed by the whole font: size, weight and name each change the height
    // or at least keep their own entry.
    const double small = render::TextPainter::lineHeight(ui::Font::systemFont(12));
    const double large = render::TextPainter::lineHeight(ui::Font::systemFont(36));
    // The size is three times as large; asking for more than double leaves room for rounding in
    // the font's metrics.
    EXPECT_GT(large, small * 2);
    // Asked again after another size, the first font must still give exactly its own value.
    EXPECT_EQ(render::TextPainter::lineHeight(ui::Font::systemFont(12)), small);
    EXPECT_GE(render::TextPainter::lineHeight(ui::Font::boldSystemFont(12)), small);
}

// While an ink scope lives, every text is drawn in its ink without its shadow, or left out for
// a clear ink; the text's own colour comes back when the scope ends.
TEST(TextPainter, InkScopeDrawsEveryTextInOneInkOrNone) {
    auto root = ui::View::make(Rect{0, 0, 120, 40});
    root->setBackgroundColor(Color::white());
    auto label = std::make_shared<ui::Label>(Rect{0, 0, 120, 40});
    label->setText("MMMM");
    label->setFont(ui::Font::boldSystemFont(30));
    label->setTextColor(Color::black());
    label->setShadowColor(Color::red());
    label->setShadowOffset({3, 3});
    root->addSubview(label);
    const Rect text{0, 0, 120, 40};
    // The tolerance of 40 a channel counts nearly solid pixels only: a glyph edge half black over
    // white is about (127, 127, 127) and is left out.
    const auto count = [&](const Canvas& c, int r, int g, int b) {
        int n = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 120; ++x)
                if (c.at(x, y).near(r, g, b, 40)) ++n;
        return n;
    };
    {
        // The scope must be alive when the Canvas is constructed, since that is when the text is
        // drawn.
        render::TextPainter::InkScope none(Color::clear());
        Canvas c(*root, 120, 40);
        EXPECT_EQ(c.countDifferent(text, 255, 255, 255), 0) << "no glyph and no shadow";
    }
    {
        render::TextPainter::InkScope ink(Color(0, 0, 1, 1));
        Canvas c(*root, 120, 40);
        EXPECT_GT(count(c, 0, 0, 255), 40) << "the glyphs in the ink";
        // Zero is a fair demand despite soft edges: blue blended with white keeps its blue channel
        // at 255, so it comes near neither black nor red.
        EXPECT_EQ(count(c, 0, 0, 0), 0);
        EXPECT_EQ(count(c, 255, 0, 0), 0) << "no shadow";
    }
    Canvas after(*root, 120, 40);
    EXPECT_GT(count(after, 0, 0, 0), 40) << "the text's own colour again";
    // The shadow is only 3 points off and partly hidden by the glyphs, so fewer red pixels are
    // required than black ones.
    EXPECT_GT(count(after, 255, 0, 0), 10) << "and its shadow";
}
