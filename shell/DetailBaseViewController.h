// DetailBaseViewController: the base of the full-page screens that open over a section's
// page area and close again with a back button (home-page entries, messages, activities,
// the web payment page, the real-name pages …). It gives them one frame — a large
// background picture, a transparent content view over it holding a bold centred title, a
// separator line and the back button — shows them over their parent with a short fade
// (`enterFromFather`), removes them with the opposite fade (`goBack`), and closes them by
// itself when the application posts "MainPageBackToRoot" (every login and logout).
//
// How a detail screen derives from it:
// - its layout table adds to the base's (`addLayout(kNewsLayout)` in its constructor: the base's
//   parts are "backgroundImgView", "backgroundView", "titleLabel", "separator" and
//   "goBackBtn"); call the base's `viewDidLoad` first, then set `titleLabel_()`'s text and
//   add the content to `backgroundView()`;
// - a rotation hook, when the screen still needs one for what is not a frame, calls the
//   base's first;
// - an override of `goBack` that adds clean-up calls the base's at the end.
// A caller makes the screen, hands it to `enterFromFather` and lets go of it: the parent
// holds it as a child controller until `goBack` detaches it.
// Thread rule: main thread only ("MainPageBackToRoot" posted elsewhere is handled on the
// main thread).
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "shell/OverTimeViewController.h"

#include <memory>

namespace shell {

class DetailBaseViewController : public OverTimeViewController {
  public:
    // Registers for "MainPageBackToRoot" (any sender) for the screen's whole life.
    explicit DetailBaseViewController(std::string layoutName = "");
    ~DetailBaseViewController() override;
    const char* className() const override { return "DetailBaseViewController"; }

    // Builds the frame: background picture, content view, title, separator, back button.
    void viewDidLoad() override;
    void viewDidUnload() override;
    // The base's layout table: background picture and content view 925 points high in
    // portrait, 672 in landscape; the header's parts.
    static const ui::Layout& baseLayout();

    // Shows the screen over `parent`'s view with a fade from the right; the parent holds it
    // as a child controller and becomes its `superViewController`.
    virtual void enterFromFather(const std::shared_ptr<ui::ViewController>& parent);
    // Fades the screen out to the left and detaches it from its parent. A screen that is
    // not shown is left as it is.
    virtual void goBack();

    // The frame's views (null until the view is loaded).
    const std::shared_ptr<ui::ImageView>& backgroundImgView() const { return backgroundImgView_; }
    void setBackgroundImgView(std::shared_ptr<ui::ImageView> v) {
        backgroundImgView_ = std::move(v);
    }
    const ui::ViewPtr& backgroundView() const { return backgroundView_; }
    void setBackgroundView(ui::ViewPtr v) { backgroundView_ = std::move(v); }
    const std::shared_ptr<ui::Button>& goBackBtn() const { return goBackBtn_; }
    void setGoBackBtn(std::shared_ptr<ui::Button> b) { goBackBtn_ = std::move(b); }
    const std::shared_ptr<ui::Label>& titleLabel_() const { return titleLabel_value_; }
    void setTitleLabel_(std::shared_ptr<ui::Label> l) { titleLabel_value_ = std::move(l); }

    static constexpr const char* kBackToRootNotification = "MainPageBackToRoot";
    static constexpr const char* kTransitionKey = "animation";
    static constexpr double kFadeDuration = 0.4;

  private:
    std::shared_ptr<ui::ImageView> backgroundImgView_;
    ui::ViewPtr backgroundView_;
    std::shared_ptr<ui::Button> goBackBtn_;
    std::shared_ptr<ui::Label> titleLabel_value_;
};

}  // namespace shell
