// The root controller's split layout, popover, rotation notice and loading frame.
#include "ShellFixture.h"

#include "platform/ui/Popover.h"
#include "shell/start/CusPopoverBackgroundView.h"

namespace shelltest {
namespace {

class RootLayout : public ShellFixture {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        notFirstRun();
        answers[1] = [] { return answer(0, startData()); };
        launch();
        ASSERT_TRUE(waitForHome());
        ui::testing::finishAnimations();
    }
    ui::ViewPtr panelView() { return root()->landScapeViewController()->controller()->view(); }
};

TEST_F(RootLayout, PortraitMovesTheSidePanelIntoThePopoverAndBack) {
    std::vector<std::string> keys;
    auto token = core::NotificationCenter::defaultCenter().addObserver(
        "RotationHappen", nullptr,
        [&](const core::Notification& n) { keys.push_back(n.userInfo["key"].toString()); });

    EXPECT_EQ(panelView()->superview(), root()->view());
    EXPECT_EQ(panelView()->frame(), ui::Rect(0, -1, 250, 748));
    EXPECT_EQ(root()->detailViewController()->controller()->view()->frame(),
              ui::Rect(250, 0, 800, 748));
    EXPECT_TRUE(root()->navBarBt()->isHidden());

    ASSERT_TRUE(ui::testing::rotate(ui::InterfaceOrientation::Portrait));
    EXPECT_EQ(root()->interfaceOrientation(), ui::InterfaceOrientation::Portrait);
    EXPECT_EQ(panelView()->superview(), nullptr);
    EXPECT_EQ(root()->detailViewController()->controller()->view()->frame(),
              ui::Rect(0, 0, 768, 960));
    EXPECT_FALSE(root()->navBarBt()->isHidden());
    EXPECT_EQ(root()->provinceBt()->frame(), ui::Rect(60, 20, 74, 44));

    // The menu button opens the panel in the popover.
    ASSERT_TRUE(ui::testing::tap(root()->navBarBt()));
    ASSERT_TRUE(root()->barButtonItemPopover()->isPopoverVisible());
    EXPECT_TRUE(panelView()->isDescendantOf(*root()->barButtonItemPopover()->panelView()));
    // The frame's arrow stands above the panel: the picture's body begins where the panel's
    // content (the card with the name) begins, below the bar.
    std::shared_ptr<shell::CusPopoverBackgroundView> frame;
    for (const auto& v : root()->barButtonItemPopover()->panelView()->subviews())
        if (auto f = std::dynamic_pointer_cast<shell::CusPopoverBackgroundView>(v)) frame = f;
    ASSERT_TRUE(frame);
    const ui::Rect picture = frame->imageView()->frameInWindow();
    EXPECT_EQ(picture.y() + shell::CusPopoverBackgroundView::kArrowHeight,
              panelView()->frameInWindow().y());
    EXPECT_GE(picture.y(), root()->navBarBt()->frameInWindow().y());
    EXPECT_GE(picture.maxY(), panelView()->frameInWindow().maxY());

    // Back to landscape with the popover open: it closes and the panel is at the left again.
    ASSERT_TRUE(ui::testing::rotate(ui::InterfaceOrientation::LandscapeLeft));
    EXPECT_FALSE(root()->barButtonItemPopover()->isPopoverVisible());
    EXPECT_EQ(panelView()->superview(), root()->view());
    EXPECT_EQ(panelView()->frame(), ui::Rect(0, -1, 250, 748));
    ASSERT_TRUE(ui::testing::rotate(ui::InterfaceOrientation::PortraitUpsideDown));
    EXPECT_EQ(keys, (std::vector<std::string>{"UP OR DOWN", "LEFT OR RIGHT", "UP OR DOWN"}));
}

// The popover's arrow, part of its frame's picture, points at the menu button it opens from and
// lies clear of the province button's title beside it.
TEST_F(RootLayout, PopoverArrowPointsAtTheMenuButtonClearOfTheProvince) {
    ASSERT_TRUE(ui::testing::rotate(ui::InterfaceOrientation::Portrait));
    ASSERT_TRUE(ui::testing::tap(root()->navBarBt()));
    ASSERT_TRUE(root()->barButtonItemPopover()->isPopoverVisible());
    std::shared_ptr<shell::CusPopoverBackgroundView> frame;
    for (const auto& v : root()->barButtonItemPopover()->panelView()->subviews())
        if (auto f = std::dynamic_pointer_cast<shell::CusPopoverBackgroundView>(v)) frame = f;
    ASSERT_TRUE(frame);
    const auto& picture = frame->imageView()->image();
    ASSERT_TRUE(picture);
    // The arrow: the opaque pixels above the frame's body (its top arrow-height rows). They lie
    // in the picture's left cap, which is drawn at its own size.
    const int arrowRows = int(shell::CusPopoverBackgroundView::kArrowHeight) - 2;
    int minX = picture->pixelWidth(), maxX = -1;
    double tipX = -1;
    for (int y = 0; y < arrowRows; ++y) {
        int rowMin = picture->pixelWidth(), rowMax = -1;
        for (int x = 0; x < picture->pixelWidth(); ++x)
            if (picture->pixelAt(x, y).alpha() > 0.5) {
                rowMin = std::min(rowMin, x);
                rowMax = std::max(rowMax, x);
            }
        if (rowMax < 0) continue;
        if (tipX < 0) tipX = (rowMin + rowMax + 1) / 2.0;
        minX = std::min(minX, rowMin);
        maxX = std::max(maxX, rowMax + 1);
    }
    ASSERT_GE(tipX, 0) << "the picture has an arrow";
    ASSERT_LE(maxX, picture->leftCapWidth()) << "the arrow lies in the left cap";
    const ui::Rect drawn = frame->imageView()->frameInWindow();
    const ui::Rect arrow(drawn.x() + minX, drawn.y(), maxX - minX, arrowRows);
    const double tip = drawn.x() + tipX;

    const ui::Rect menu = root()->navBarBt()->frameInWindow();
    EXPECT_GT(tip, menu.x());
    EXPECT_LT(tip, menu.maxX());
    const auto& province = root()->provinceBt()->titleLabel();
    root()->provinceBt()->layoutIfNeeded();
    const ui::Rect title = province->convertRectTo(province->textRectForBounds(province->bounds()),
                                                   nullptr);
    ASSERT_GT(title.width(), 0);
    EXPECT_FALSE(arrow.intersects(title))
        << "arrow x " << arrow.x() << " to " << arrow.maxX() << ", province title x " << title.x()
        << " to " << title.maxX();
}

TEST_F(RootLayout, LoadingFrameShowsOnceAndItsCloseButtonCancels) {
    int cancels = 0;
    auto token = core::NotificationCenter::defaultCenter().addObserver(
        "cancel_notification", nullptr, [&](const core::Notification&) { ++cancels; });
    CommonClass::showLoading();
    auto cover = root()->loadingView_();
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->frame(), ui::Rect(0, 0, 1024, 768));
    EXPECT_EQ(cover->backgroundColor(), ui::Color(0, 0, 0, 0.6));
    EXPECT_TRUE(ui::testing::findByText("加载中...", cover, true));
    // A second show changes nothing; the frame covers everything, the top bar too.
    CommonClass::showLoading();
    EXPECT_EQ(std::count(cover->superview()->subviews().begin(),
                         cover->superview()->subviews().end(), cover),
              1);
    EXPECT_FALSE(
        ui::testing::tap(ui::testing::findByTag(shell::RootViewController::kSearchButtonTag)));

    // Finished requests close it without a cancel; the next show is framed for portrait.
    CommonClass::disappearLoading();
    EXPECT_EQ(cover->superview(), nullptr);
    ASSERT_TRUE(ui::testing::rotate(ui::InterfaceOrientation::Portrait));
    root()->showWithLable("正在提交...");
    EXPECT_EQ(cover->frame(), ui::Rect(0, 0, 768, 1024));
    EXPECT_EQ(root()->smallLoadingView()->center(), ui::Point(384, 512));
    EXPECT_TRUE(ui::testing::findByText("正在提交...", cover, true));
    EXPECT_EQ(cancels, 0);

    // The user closes it: every listening request is cancelled.
    auto close = ui::testing::find(
        [](const ui::View& v) {
            return dynamic_cast<const ui::Button*>(&v) && v.frame() == ui::Rect(147, 10, 40, 40);
        },
        cover);
    ASSERT_TRUE(ui::testing::tap(close));
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(cover->superview(), nullptr);
}

// After each rotation every part of the root's layout table stands at its frame for the new
// orientation: the split view, the top bar's controls and the loading frame (the start
// picture, its mask and the guide are gone once the home page is entered).
TEST_F(RootLayout, EveryPartTakesItsTableFrameAfterEachRotation) {
    CommonClass::showLoading();
    CommonClass::disappearLoading();
    using O = ui::InterfaceOrientation;
    const std::vector<std::string> gone{"startPicture: not bound", "startMask: not bound",
                                        "guide: not bound"};
    for (O o : {O::Portrait, O::LandscapeLeft, O::PortraitUpsideDown, O::LandscapeRight}) {
        SCOPED_TRACE(ui::toInt(o));
        ASSERT_TRUE(ui::testing::rotate(o));
        EXPECT_EQ(ui::testing::layoutMismatches(*root(), o), gone);
        // The loading frame shown again after the rotation keeps the table's frames.
        root()->showWithLable("加载中...");
        EXPECT_EQ(ui::testing::layoutMismatches(*root(), o), gone);
        CommonClass::disappearLoading();
    }
    // Portrait: the panel in the popover at the popover's size.
    ASSERT_TRUE(ui::testing::rotate(O::Portrait));
    ASSERT_TRUE(ui::testing::tap(root()->navBarBt()));
    EXPECT_EQ(panelView()->frame(), ui::Rect(0, 0, 250, 704));
    EXPECT_EQ(ui::testing::layoutMismatches(*root(), O::Portrait), gone);
}

// A section's own control stands in the top bar, 16 points left of the search field, at its
// place for each orientation, touching no other control of the bar (the title, the search
// field, the menu and province buttons, the logo); what is laid over the whole client later
// (the loading frame) lies over it; another section's control, or none, takes its place.
TEST_F(RootLayout, SectionBarButtonStandsInTheBarUnderWhatIsLaidOverTheClient) {
    int taps = 0;
    auto first = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{});
    first->addTarget(ui::TouchUpInside, [&] { ++taps; });
    auto second = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{});
    const auto nav = root()->navigationContainer();
    const auto& navView = nav->view();
    root()->setSectionBarButton(first);
    ASSERT_EQ(first->superview(), navView);
    const auto& subs = navView->subviews();
    const auto at = [&](const ui::ViewPtr& v) { return std::find(subs.begin(), subs.end(), v); };
    EXPECT_EQ(at(first), at(nav->navigationBar()) + 1);

    using O = ui::InterfaceOrientation;
    const auto search = ui::testing::findByTag(shell::RootViewController::kSearchButtonTag);
    ASSERT_TRUE(search);
    for (auto [o, frame] : {std::pair{O::Portrait, ui::Rect(475, 20, 44, 44)},
                            std::pair{O::LandscapeLeft, ui::Rect(728, 20, 44, 44)},
                            std::pair{O::PortraitUpsideDown, ui::Rect(475, 20, 44, 44)},
                            std::pair{O::LandscapeRight, ui::Rect(728, 20, 44, 44)}}) {
        SCOPED_TRACE(ui::toInt(o));
        ASSERT_TRUE(ui::testing::rotate(o));
        EXPECT_EQ(first->frameInWindow(), frame);
        EXPECT_EQ(frame.maxX() + 16, search->frameInWindow().x());
        std::vector<ui::ViewPtr> others{nav->navigationBar()->titleView()};
        for (const auto& v : subs)
            if (v != first && v != nav->navigationBar() && v != nav->containerView())
                others.push_back(v);
        for (const auto& v : others) {
            ASSERT_TRUE(v);
            if (!ui::testing::isVisible(*v)) continue;
            EXPECT_FALSE(v->frameInWindow().intersects(frame)) << ui::testing::describe(*v);
        }
        EXPECT_TRUE(ui::testing::tap(first));
    }
    EXPECT_EQ(taps, 4);
    CommonClass::showLoading();
    EXPECT_FALSE(ui::testing::tap(first));
    CommonClass::disappearLoading();

    root()->setSectionBarButton(second);
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_EQ(second->superview(), navView);
    EXPECT_EQ(second->frameInWindow(), ui::Rect(728, 20, 44, 44));
    root()->setSectionBarButton(nullptr);
    EXPECT_EQ(second->superview(), nullptr);
    EXPECT_EQ(root()->sectionBarButton(), nullptr);
}

// Whatever lies over the client while the screen turns (the search field, empty or typed into,
// the login page, the popover), the side panel stands in the root view exactly while the screen
// is in landscape, listed once and, while the search is open, under the search's dimming cover;
// in portrait a tap at the left of the screen reaches the section shown, once what was open has
// closed. The roads start in portrait (opened, turned, turned back) and in landscape (opened,
// turned, turned back, closed, turned).
TEST_F(RootLayout, SidePanelFollowsTheTurnsWhateverIsOpenDuringThem) {
    using O = ui::InterfaceOrientation;
    const auto searchShown = [this] { return root()->searchOpen(); };
    const auto closeLogin = [this] {
        ASSERT_TRUE(ui::testing::tap(delegate->loginVC()->parts().BT_CancelLogin));
    };
    struct Case {
        const char* what;
        O start;
        std::function<void()> open, close;
    };
    const Case cases[] = {
        {"the search field, from portrait", O::Portrait, [this] { root()->goSearchView(); },
         [this] { root()->bgSwipeUp(); }},
        {"the search field, from landscape", O::LandscapeRight, [this] { root()->goSearchView(); },
         [this] { root()->bgSwipeUp(); }},
        {"the search field typed into, from portrait", O::Portrait,
         [this] {
             root()->goSearchView();
             ui::testing::typeText("账单");
         },
         [this] { root()->bgSwipeUp(); }},
        {"the search field typed into, from landscape", O::LandscapeRight,
         [this] {
             root()->goSearchView();
             ui::testing::typeText("wlan");
         },
         [this] { root()->bgSwipeUp(); }},
        {"the login page, from portrait", O::Portrait, [this] { delegate->goLoginView(); },
         closeLogin},
        {"the login page, from landscape", O::LandscapeRight, [this] { delegate->goLoginView(); },
         closeLogin},
        {"the popover, from portrait", O::Portrait,
         [this] { ui::testing::tap(root()->navBarBt()); },
         [this] { root()->showPopoverFromBarButtonItem(false); }},
    };
    const auto rootView = root()->view();
    const auto sections = root()->detailViewController()->controller()->view();
    // The root view's list whole, the panel in it exactly in landscape, under an open search's
    // cover.
    const auto panelStandsRight = [&](O o) {
        std::vector<const ui::View*> seen;
        for (const auto& v : rootView->subviews()) {
            EXPECT_EQ(v->superview(), rootView) << ui::testing::describe(*v);
            EXPECT_EQ(std::count(seen.begin(), seen.end(), v.get()), 0)
                << ui::testing::describe(*v) << " listed twice";
            seen.push_back(v.get());
        }
        const auto& subs = rootView->subviews();
        const auto panel = std::find(subs.begin(), subs.end(), panelView());
        if (ui::isPortrait(o)) {
            EXPECT_EQ(panel, subs.end()) << "the side panel is left in the root view";
            EXPECT_NE(panelView()->superview(), rootView);
            return;
        }
        ASSERT_NE(panel, subs.end()) << "the side panel is not at the left";
        EXPECT_EQ(panelView()->superview(), rootView);
        const auto cover = std::find_if(subs.begin(), subs.end(), [](const ui::ViewPtr& v) {
            return v->tag() == shell::RootViewController::kCoverTag;
        });
        if (searchShown()) {
            ASSERT_NE(cover, subs.end()) << "the search's cover is gone";
            EXPECT_GT(cover, panel) << "the search's cover lies under the side panel";
            EXPECT_TRUE(ui::testing::isVisible(**cover));
        }
    };
    const auto turned = [](O o) { return ui::isPortrait(o) ? O::LandscapeRight : O::Portrait; };
    const auto turnTo = [](O o) {
        return ui::Application::shared().statusBarOrientation() == o || ui::testing::rotate(o);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(turnTo(c.start));
        c.open();
        ASSERT_TRUE(ui::testing::finishAnimations());
        ASSERT_TRUE(turnTo(turned(c.start)));
        panelStandsRight(turned(c.start));
        ASSERT_TRUE(turnTo(c.start));
        panelStandsRight(c.start);
        if (ui::isLandscape(c.start)) {
            c.close();
            ASSERT_TRUE(turnTo(O::Portrait));
            panelStandsRight(O::Portrait);
        } else {
            c.close();
        }
        ASSERT_TRUE(ui::testing::finishAnimations());
        // A tap at the left of the portrait screen, where the panel stands in landscape.
        ASSERT_TRUE(turnTo(O::Portrait));
        const auto hit = ui::testing::root()->hitTest(ui::Point(120, 500));
        ASSERT_TRUE(hit);
        EXPECT_TRUE(hit == sections || hit->isDescendantOf(*sections))
            << ui::testing::describe(*hit);
        ASSERT_TRUE(turnTo(O::LandscapeRight));
        panelStandsRight(O::LandscapeRight);
    }
}

TEST_F(RootLayout, ProvinceButtonFollowsProvinceChange) {
    core::NotificationCenter::defaultCenter().post("ProvinceChange", nullptr, core::Value("广东"));
    EXPECT_EQ(root()->provinceBt()->currentTitle(), "[广东]");
}

TEST(RootCreation, SetsTheStatusBarToLandscapeRight) {
    core::RunLoop::main();
    ui::Application::shared().reset();
    ui::Application::shared().setStatusBarOrientation(ui::InterfaceOrientation::LandscapeLeft);
    auto root = std::make_shared<shell::RootViewController>();
    EXPECT_EQ(ui::Application::shared().statusBarOrientation(),
              ui::InterfaceOrientation::LandscapeRight);
    EXPECT_EQ(root->interfaceOrientation(), ui::Application::shared().deviceOrientation());
    ui::Application::shared().reset();
}

}  // namespace
}  // namespace shelltest
