// ScrollingViewController: the new-version guide, a horizontal paged row of the pictures
// "newer1.jpg", "newer2.jpg", … (the first missing number ends the row), with a button on
// the last picture. Swiping past the last picture or pressing the button closes it: the
// guide leaves its parent controller and tells its opener (`jumpPress`), which removes the
// view. Shown by the root controller at start (page type 2) and by the "more" page (0).
// Thread rule: main thread only.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "shell/OverTimeViewController.h"
#include "shell/ShellScreens.h"

#include <functional>
#include <memory>

namespace shell {

class ScrollingViewController : public OverTimeViewController,
                                public ui::ScrollViewDelegate,
                                public Guide {
  public:
    const char* className() const override { return "ScrollingViewController"; }
    ui::ViewController::Ptr controller() override { return shared_from_this(); }

    int pageType_() const { return pageType_value_; }
    void setPageType_(int type) { pageType_value_ = type; }
    // The opener's `jumpPress`; the guide does not keep its opener alive.
    void initDelegate(std::function<void()> jumpPress) { jumpPress_ = std::move(jumpPress); }

    void loadView() override;
    void viewDidLoad() override;
    // The guide lays itself out once; rotation does not move it.
    void willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation, double) override {}
    // It does not rotate by itself: shown in either landscape orientation; the older rotation
    // question says yes only for landscape with the home button on the left.
    bool supportsOrientation(ui::InterfaceOrientation o) const override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation o) override;

    // Back to the first picture, animated.
    void initPage();
    void jumpOut();
    // Opens the download address of the update ("B002-3") and ends the process.
    void jumpUpdate();
    // Scrolls to the page of the dots.
    void changePage();

    void scrollViewDidScroll(ui::ScrollView&) override;
    void scrollViewDidEndDragging(ui::ScrollView&, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView&) override;

    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<ui::PageControl>& pageControl() const { return pageControl_; }
    // The page's own close button; the button on the last picture.
    const std::shared_ptr<ui::Button>& closeBt_() const { return closeBt_value_; }
    const std::shared_ptr<ui::Button>& tryBtn() const { return tryBtn_; }
    int pictureCount() const { return pictures_; }

  private:
    void setupPage();

    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::PageControl> pageControl_;
    std::shared_ptr<ui::Button> closeBt_value_, tryBtn_;
    bool pageControlIsChangingPage_ = false;
    std::function<void()> jumpPress_;
    int pageType_value_ = 2;
    int pictures_ = 0;
};

// Opens an address that came from the server in the system, when it is a web address
// (http or https); false otherwise.
bool openWebAddress(const std::string& address);

}  // namespace shell
