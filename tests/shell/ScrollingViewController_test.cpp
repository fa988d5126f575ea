// The new-version guide's row of pictures and how it closes; the download page's link.
#include "MoreSectionFixture.h"
#include "platform/core/SystemHooks.h"
#include "shell/start/ScrollingViewController.h"
#include "shell/more/TwoDimensionCodeScannerViewController.h"

namespace shelltest {
namespace {

// Puts the guide into the root view at landscape size and counts how often it asks to be closed,
// so tests can drive it by hand. They set the scroll offset and call the scroll handlers
// themselves, or call jumpOut() and jumpUpdate() directly, then look at the count, the opened
// addresses or the recorded exits. The last test replaces the counting callback with the root
// controller's own and lets the root show the guide. The download page's test uses the plain
// section fixture and needs no guide.
class GuidePage : public MoreSectionFixture {
  protected:
    void SetUp() override {
        MoreSectionFixture::SetUp();
        guide->setPageType_(0);
        guide->initDelegate([this] { ++jumps; });
        guide->view()->setFrame(ui::Rect(0, 0, 1024, 768));
        root()->view()->addSubview(guide->view());
    }
    std::shared_ptr<shell::ScrollingViewController> guide =
        std::make_shared<shell::ScrollingViewController>();
    int jumps = 0;
};

TEST_F(GuidePage, ThreePicturesMakeThreePagesWithTheButtonOnTheLast) {
    ASSERT_EQ(guide->pictureCount(), 3);
    // Positions are measured in page widths. If w is 1024, the content is 3072 wide and the button
    // must start at 2048 or further right; its right edge may pass the content's end by less than
    // 330.
    const double w = guide->scrollView()->bounds().width();
    EXPECT_EQ(guide->scrollView()->contentSize().width, 3 * w);
    const ui::Rect button = guide->tryBtn()->frame();
    EXPECT_GE(button.x(), 2 * w);
    EXPECT_LT(button.maxX(), 3 * w + 330);
    EXPECT_EQ(guide->pageControl()->numberOfPages(), 3);
    EXPECT_TRUE(guide->pageControl()->isHidden());
}

TEST_F(GuidePage, ItsFullScreenPicturesGoWithTheGuide) {
    // Weak pointers, because a list of owning ones would itself keep the pictures alive and the
    // final check could never pass.
    std::vector<std::weak_ptr<const ui::Image>> pages;
    for (const auto& view : guide->scrollView()->subviews())
        if (auto picture = std::dynamic_pointer_cast<ui::ImageView>(view);
            picture && picture->image() && picture->image()->size().width >= 512)
            pages.push_back(picture->image());
    // Without this count, an empty list would let the loop at the end pass with nothing checked.
    ASSERT_EQ(pages.size(), 3u);
    guide->jumpOut();
    // The root view holds the guide's view, so it has to be taken out before the fixture's own
    // reference is dropped.
    guide->view()->removeFromSuperview();
    guide.reset();
    for (const auto& page : pages) EXPECT_TRUE(page.expired());
}

TEST_F(GuidePage, DragEndingOnTheLastPageClosesAnEarlierPageDoesNot) {
    auto& sv = *guide->scrollView();
    const double w = sv.bounds().width();
    sv.setContentOffset({w, 0});
    // The handler is called by hand after each offset change to bring the page up to date: offset
    // w is the middle page, and 2 * w gives currentPage 2, the last one counted from zero.
    guide->scrollViewDidScroll(sv);
    guide->scrollViewDidEndDragging(sv, false);
    EXPECT_EQ(jumps, 0);
    sv.setContentOffset({2 * w, 0});
    guide->scrollViewDidScroll(sv);
    EXPECT_EQ(guide->pageControl()->currentPage(), 2);
    guide->scrollViewDidEndDragging(sv, false);
    EXPECT_EQ(jumps, 1);
}

TEST_F(GuidePage, UpgradeOpensTheDownloadAddressAndEnds) {
    CommonClass::getLocCommonDict().set("B002-3", "https://localhost/download/client");
    // Drops addresses opened earlier, since the comparison below is with the whole list.
    core::SystemHooks::clearOpenedURLs();
    guide->jumpUpdate();
    EXPECT_EQ(core::SystemHooks::openedURLs(),
              std::vector<std::string>{"https://localhost/download/client"});
    EXPECT_EQ(exits, std::vector<int>{0});
}

using DownloadPage = MoreSectionFixture;

TEST_F(DownloadPage, LinkOpensTheClientPage) {
    auto page = std::make_shared<shell::TwoDimensionCodeScannerViewController>();
    show(page);
    const std::string address = shell::TwoDimensionCodeScannerViewController::downloadAddress();
    // 12 is the length of "/vetcclient/", so only the end of the address is fixed here and the
    // host is left open.
    EXPECT_EQ(address.substr(address.size() - 12), "/vetcclient/");
    EXPECT_EQ(page->btnTip_()->currentTitle(), address);
    core::SystemHooks::clearOpenedURLs();
    ASSERT_TRUE(ui::testing::tap(page->btnTip_()));
    EXPECT_EQ(core::SystemHooks::openedURLs(), std::vector<std::string>{address});
}

TEST_F(GuidePage, AnswersItsOwnOrientationQuestionsAndTheRootAsksItWhileShown) {
    using O = ui::InterfaceOrientation;
    struct Case {
        O o;
        bool supported, older;
    };
    // The two questions differ for LandscapeRight: supportsOrientation accepts both landscape
    // directions, shouldAutorotateToInterfaceOrientation only LandscapeLeft.
    for (const auto& c : {Case{O::LandscapeLeft, true, true}, Case{O::LandscapeRight, true, false},
                          Case{O::Portrait, false, false},
                          Case{O::PortraitUpsideDown, false, false}}) {
        SCOPED_TRACE(ui::toInt(c.o));
        EXPECT_EQ(guide->supportsOrientation(c.o), c.supported);
        EXPECT_EQ(guide->shouldAutorotateToInterfaceOrientation(c.o), c.older);
    }
    // Shown by the root controller: the interface stays in landscape; closed: it turns again.
    guide->view()->removeFromSuperview();
    // Hands the root this fixture's guide and gives the guide the root's closing callback in place
    // of the counter, so jumpOut() below runs the root's own closing steps.
    shell::ShellScreens::shared().guide = [this](std::function<void()> jumpPress) {
        guide->initDelegate(std::move(jumpPress));
        return guide;
    };
    root()->newerGuide();
    ASSERT_NE(guide->view()->superview(), nullptr);
    EXPECT_EQ(guide->view()->frame(), ui::Rect(0, 0, 1024, 768));
    // The same turn to portrait is tried twice: refused while the guide is shown, accepted once
    // jumpOut() has closed it.
    EXPECT_FALSE(ui::testing::rotate(O::Portrait));
    EXPECT_TRUE(ui::isLandscape(ui::Application::shared().statusBarOrientation()));
    guide->jumpOut();
    EXPECT_TRUE(ui::testing::rotate(O::Portrait));
}

}  // namespace
}  // namespace shelltest
