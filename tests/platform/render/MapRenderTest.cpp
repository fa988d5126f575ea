#include "RenderTestSupport.h"
#include "platform/core/RunLoop.h"
#include "platform/render/PangoTextMetrics.h"
#include "platform/ui/MapView.h"
#include "platform/ui/TextMetrics.h"

#include <gtest/gtest.h>

using rendertest::Canvas;
using rendertest::Pixel;
using ui::Color;
using ui::Rect;

namespace {

const ui::Coordinate kCentre{30.25, 120.15};

int channel(double v) {
    return static_cast<int>(v * 255 + 0.5);
}

bool is(const Pixel& p, const Color& c, int tolerance = 10) {
    return p.near(channel(c.r()), channel(c.g()), channel(c.b()), tolerance);
}

class MapRenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        core::RunLoop::main();
        render::PangoTextMetrics::install();
        root = ui::View::make(Rect{0, 0, 400, 300});
    }
    void TearDown() override { ui::TextMetrics::setCurrent(nullptr); }

    std::shared_ptr<ui::MapView> addMap() {
        auto map = ui::View::make<ui::MapView>(Rect{0, 0, 400, 300});
        map->setCenterCoordinate(kCentre);
        map->setZoomLevel(13);
        root->addSubview(map);
        return map;
    }
    // Pixels of row `y` in the grid's colour.
    static int gridPixels(const Canvas& c, int y) {
        int n = 0;
        for (int x = 0; x < 400; ++x) n += is(c.at(x, y), ui::MapView::kGridColor, 6);
        return n;
    }

    ui::ViewPtr root;
};

}  // namespace

TEST_F(MapRenderTest, DrawsBackgroundGridPinsCalloutScaleBarAndUser) {
    // A map made before the engine runs shows only its background.
    addMap();
    {
        Canvas c(*root, 400, 300);
        EXPECT_EQ(gridPixels(c, 7), 0);
        EXPECT_TRUE(is(c.at(200, 7), ui::MapView::kBackgroundColor));
    }
    root->subviews().front()->removeFromSuperview();

    ui::MapEngine::start();
    auto map = addMap();
    auto red =
        std::make_shared<ui::PointAnnotation>(ui::Coordinate{30.26, 120.13}, "甲", "地址:甲");
    auto green = std::make_shared<ui::PointAnnotation>(ui::Coordinate{30.24, 120.17}, "乙");
    map->addAnnotations({red, green});
    std::static_pointer_cast<ui::PinAnnotationView>(map->viewForAnnotation(green))
        ->setPinColor(ui::PinColor::Green);
    map->setShowsScaleBar(true);
    map->setScaleBarPosition({10, 250});
    map->setShowsUserLocation(true);
    const ui::Coordinate here{30.245, 120.14};
    map->updateLocationData({here, 5});

    Canvas c(*root, 400, 300);
    // Grid lines cross the top row a few times (a line every 80 points or more); most of
    // the row is background.
    const int grid = gridPixels(c, 7);
    EXPECT_GE(grid, 1);
    EXPECT_LE(grid, 5);

    // Pin heads sit 30 points above their coordinates, in their colours.
    for (const auto& [annotation, color] :
         {std::pair{red, ui::PinAnnotationView::colorOf(ui::PinColor::Red)},
          std::pair{green, ui::PinAnnotationView::colorOf(ui::PinColor::Green)}}) {
        SCOPED_TRACE(annotation->title());
        const ui::Point tip = map->pointForCoordinate(annotation->coordinate());
        EXPECT_TRUE(is(c.at(int(tip.x + 2), int(tip.y - 28)), color));
    }
    const ui::Point user = map->pointForCoordinate(here);
    EXPECT_TRUE(is(c.at(int(user.x), int(user.y)), ui::UserLocationView::kDotColor));
    // The scale bar: a dark bar under its text.
    EXPECT_TRUE(is(c.at(30, 269), Color::darkGray(), 30));

    // A selected pin opens a white callout above it.
    map->viewForAnnotation(red)->setCanShowCallout(true);
    map->selectAnnotation(red, false);
    const ui::Point tip = map->pointForCoordinate(red->coordinate());
    Canvas selected(*root, 400, 300);
    EXPECT_TRUE(is(selected.at(int(tip.x - 50), int(tip.y - 39 - 10)), Color::white()));
    EXPECT_TRUE(is(c.at(int(tip.x - 50), int(tip.y - 39 - 10)), ui::MapView::kBackgroundColor) ||
                is(c.at(int(tip.x - 50), int(tip.y - 39 - 10)), ui::MapView::kGridColor));
}
