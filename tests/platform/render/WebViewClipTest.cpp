// What of a web view shows in its window: cut to the scroll views and rounded panes that hold
// it, and not where an alert, a popover or a busy panel is drawn over it.
#include "platform/render/WebViewClip.h"

#include <gtest/gtest.h>

#include "platform/core/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Popover.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

#include <functional>
#include <vector>

namespace {

using ui::Rect;

class WebViewClipTest : public ::testing::Test {
  protected:
    void SetUp() override {
        core::RunLoop::main();  // the test thread is the main thread
        auto& app = ui::Application::shared();
        app.reset();
        controller = std::make_shared<ui::ViewController>();
        app.keyWindow()->setRootViewController(controller);
        app.keyWindow()->makeKeyAndVisible();
        root = controller->view();
    }
    void TearDown() override { ui::Application::shared().reset(); }

    static cairo_rectangle_int_t extents(const render::RegionPtr& r) {
        cairo_rectangle_int_t e;
        cairo_region_get_extents(r.get(), &e);
        return e;
    }
    static bool shows(const render::RegionPtr& r, int x, int y) {
        return cairo_region_contains_point(r.get(), x, y);
    }

    std::shared_ptr<ui::ViewController> controller;
    ui::ViewPtr root;
    ui::Point coverPoint;
};

// The page moves with the scroll view that holds it and shows only inside it.
TEST_F(WebViewClipTest, AWebViewInAScrolledScrollViewShowsWhatTheScrollViewShows) {
    auto scroll = std::make_shared<ui::ScrollView>(Rect{100, 100, 400, 300});
    scroll->setContentSize({400, 1400});
    root->addSubview(scroll);
    auto web = std::make_shared<ui::WebView>(Rect{0, 200, 400, 500});
    scroll->addSubview(web);
    struct Case {
        double offset;
        cairo_rectangle_int_t visible;  // empty: scrolled out
    };
    for (const Case& c : {Case{0, {100, 300, 400, 100}}, Case{150, {100, 150, 400, 250}},
                          Case{400, {100, 100, 400, 300}}, Case{650, {100, 100, 400, 50}},
                          Case{800, {0, 0, 0, 0}}}) {
        SCOPED_TRACE(c.offset);
        scroll->setContentOffset({0, c.offset});
        const auto region = render::webViewShowingRegion(*web);
        if (c.visible.width == 0) {
            EXPECT_TRUE(cairo_region_is_empty(region.get()));
            continue;
        }
        EXPECT_EQ(cairo_region_num_rectangles(region.get()), 1);
        const auto e = extents(region);
        EXPECT_EQ(e.x, c.visible.x);
        EXPECT_EQ(e.y, c.visible.y);
        EXPECT_EQ(e.width, c.visible.width);
        EXPECT_EQ(e.height, c.visible.height);
    }
}

// Inside a pane with rounded corners that clips, the corners' pixels stay the pane's.
TEST_F(WebViewClipTest, ARoundedPaneCutsThePagesCorners) {
    auto pane = std::make_shared<ui::View>(Rect{50, 50, 300, 200});
    pane->setCornerRadius(10);
    pane->setClipsToBounds(true);
    root->addSubview(pane);
    auto web = std::make_shared<ui::WebView>(Rect{0, 0, 300, 200});
    pane->addSubview(web);
    const auto region = render::webViewShowingRegion(*web);
    struct Case {
        int x, y;
        bool shown;
    };
    for (const Case& c :
         {Case{50, 50, false}, Case{56, 50, false}, Case{57, 50, true}, Case{349, 249, false},
          Case{200, 50, true}, Case{50, 150, true}, Case{349, 60, true}, Case{200, 150, true}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(shows(region, c.x, c.y), c.shown);
    }
    // Without the clip the pane holds nothing back.
    pane->setClipsToBounds(false);
    EXPECT_TRUE(shows(render::webViewShowingRegion(*web), 50, 50));
}

// Whatever is drawn after the web view lies over it: an alert, a popover's panel, a busy panel
// over the window; a clear container drawn later covers nothing.
TEST_F(WebViewClipTest, AlertsPopoversAndBusyPanelsLieOverThePage) {
    auto web = std::make_shared<ui::WebView>(Rect{0, 44, 742, 628});
    root->addSubview(web);
    auto clear = std::make_shared<ui::View>(Rect{0, 0, 1024, 768});
    clear->setBackgroundColor(ui::Color::clear());
    root->addSubview(clear);
    const auto whole = render::webViewShowingRegion(*web);
    ASSERT_EQ(extents(whole).width, 742);
    ASSERT_EQ(extents(whole).height, 628);

    struct Case {
        const char* what;
        std::function<std::function<void()>()> show;  // shows the cover, returns its removal
        int x, y;                                     // a point the cover hides
    };
    const std::vector<Case> cases{
        {"alert",
         [] {
             auto alert = ui::AlertView::create("", "尊敬的用户，确定吗？", {}, "取消", {"确定"});
             alert->show();
             return std::function<void()>(
                 [alert] { alert->dismissWithClickedButtonIndex(0, false); });
         },
         512, 384},
        {"popover",
         [&] {
             auto content = std::make_shared<ui::ViewController>();
             content->view()->setFrame({0, 0, 200, 150});
             auto popover = std::make_shared<ui::Popover>(content);
             popover->setPopoverContentSize({200, 150});
             popover->presentFromRect({300, 100, 10, 10}, root, ui::ArrowAny, false);
             const Rect panel = popover->panelView()->frameInWindow();
             coverPoint = {panel.x() + panel.width() / 2, panel.y() + panel.height() / 2};
             return std::function<void()>([popover] { popover->dismiss(false); });
         },
         -1, -1},
        {"busy panel",
         [&] {
             auto panel = std::make_shared<ui::View>(Rect{0, 0, 1024, 768});
             panel->setBackgroundColor(ui::Color(0, 0, 0, 0.4));
             auto box = std::make_shared<ui::View>(Rect{437, 334, 150, 100});
             box->setBackgroundColor(ui::Color(0, 0, 0, 0.8));
             panel->addSubview(box);
             ui::Application::shared().keyWindow()->addSubview(panel);
             return std::function<void()>([panel] { panel->removeFromSuperview(); });
         },
         20, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        coverPoint = {double(c.x), double(c.y)};
        auto remove = c.show();
        const auto covered = render::webViewShowingRegion(*web);
        EXPECT_FALSE(shows(covered, int(coverPoint.x), int(coverPoint.y)));
        remove();
        const auto after = render::webViewShowingRegion(*web);
        EXPECT_TRUE(shows(after, int(coverPoint.x), int(coverPoint.y)));
        EXPECT_EQ(extents(after).height, 628);
    }
}

}  // namespace
