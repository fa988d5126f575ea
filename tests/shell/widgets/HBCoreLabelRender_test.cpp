// The rich-text label drawn off-screen with pango metrics: runs in the title colour, icons
// in their rectangles, the line limit, and plain text through the label look.
#include <gtest/gtest.h>

#include "WidgetFixture.h"
#include "platform/render/PangoTextMetrics.h"
#include "shell/widgets/HBCoreLabel.h"
#include "tests/platform/render/RenderTestSupport.h"

namespace {

using rendertest::Canvas;
using shell::HBCoreLabel;

// Draws a marked-up label into a 300 x 300 canvas and counts pixels of a given colour, so the
// picture itself shows what was drawn. Icons are blue, the title red and the background white,
// which tells icons from text. The line-limit test takes its search areas from the label's own
// parser. The label sits at (10, 10), which count adds to its label coordinates.
class HBCoreLabelRenderTest : public widgettest::WidgetFixture {
  protected:
    // The pango metrics go in after the base set-up, which puts the default metrics back and would
    // undo them.
    void SetUp() override {
        WidgetFixture::SetUp();
        render::PangoTextMetrics::install();
        for (const auto& [key, tag] : shell::MatchParser::getFaceMap())
            picture(key + ".png", {16, 16}, ui::Color::blue());
        root = ui::View::make(ui::Rect{0, 0, 300, 300});
        root->setBackgroundColor(ui::Color::white());
        label = std::make_shared<HBCoreLabel>(ui::Rect{10, 10, 64, 280});
        label->set_titlecolor(ui::Color::red());
        root->addSubview(label);
    }
    // The current metrics are static state, so pango is taken out again before the next test.
    void TearDown() override {
        ui::TextMetrics::setCurrent(nullptr);
        WidgetFixture::TearDown();
    }

    // Pixels close to `color` within `r` (label coordinates).
    int count(const Canvas& canvas, const ui::Rect& r, int red, int green, int blue) const {
        int n = 0;
        for (int y = int(r.minY()); y < int(r.maxY()); ++y)
            for (int x = int(r.minX()); x < int(r.maxX()); ++x)
                if (canvas.at(10 + x, 10 + y).near(red, green, blue, 60)) ++n;
        return n;
    }
    // The text part of line `i` (after its icon) in label coordinates.
    ui::Rect textOfLine(size_t i) const {
        // The icon slot ends at 18, so the box starts at 20 and runs 44 points to the label's
        // right edge at 64.
        const auto& line = label->match()->ctFrame().lines.at(i);
        return {20, line.top(), 44, line.ascent + line.descent};
    }

    ui::ViewPtr root;
    std::shared_ptr<HBCoreLabel> label;
};

TEST_F(HBCoreLabelRenderTest, LimitedLabelDrawsOnlyItsFirstLinesAndTheirIcons) {
    // One icon and three characters a line.
    label->setAttributedText(
        "[电话图标]一二三[信息图标]四五六[地图指针]七八九[钟表图标]甲乙丙[wifi图标]丁戊己");
    ASSERT_EQ(label->match()->numberOfTotalLines(), 5);
    label->match()->setNumberOfLimitLines(2);
    // All five icons have rectangles even with a limit of 2, so the loop can search the hidden
    // ones' places too.
    const auto icons = label->match()->images();

    label->setLinesLimit(true);
    Canvas limited(*root, 300, 300);
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const bool shown = i < 2;
        EXPECT_EQ(count(limited, icons[i].rects->insetBy(2, 2), 0, 0, 255) > 0, shown);
        EXPECT_EQ(count(limited, textOfLine(i), 255, 0, 0) > 0, shown);
    }

    label->setLinesLimit(false);
    Canvas whole(*root, 300, 300);
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // Insetting the 16 x 16 icon by 2 on each side leaves 12 x 12 = 144 pixels, all of which
        // must be blue.
        EXPECT_EQ(count(whole, icons[i].rects->insetBy(2, 2), 0, 0, 255),
                  int(12 * 12));
        EXPECT_GT(count(whole, textOfLine(i), 255, 0, 0), 0);
    }
}

TEST_F(HBCoreLabelRenderTest, PlainTextIsDrawnByTheLabelLook) {
    label->setAttributedText("[电话图标]一二三");
    label->setTextColor(ui::Color::black());
    label->setText("号码");
    Canvas canvas(*root, 300, 300);
    // No blue and no red means that both the icon and the title colour of the earlier marked-up
    // text are gone.
    EXPECT_EQ(count(canvas, {0, 0, 64, 280}, 0, 0, 255), 0);
    EXPECT_EQ(count(canvas, {0, 0, 64, 280}, 255, 0, 0), 0);
    EXPECT_GT(count(canvas, {0, 0, 64, 280}, 0, 0, 0), 0);
}

}  // namespace
