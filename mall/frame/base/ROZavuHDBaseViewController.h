// ROZavuHDBaseViewController: the base of every points-mall screen. It gives the screen the
// mall's own bar (742 x 66, the navigation container's bar stays hidden) with a back button
// (tag 2002) and a title (tag 2001), the content pane `detailView` below it, the four layout
// hooks, the bridge to the main application's busy indicator and login, and the reactions to
// the main application's "logout" and "toPopToRootViewController".
// A subclass sets `setIfNeedBar(false)` in its own `viewDidLoad` before calling the base's
// when it wants no bar (the root view is made with the flag set, so setting it earlier has
// no effect), builds its views in `detailView` and overrides the four hooks, calling the
// base's first. The frames of the root view and the pane are the base's layout table rows
// "view" and "detailView".
// Thread rule: main thread only.
#pragma once

#include "mall/frame/protocol/ROZavuHDUserAuthentication.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "shell/MallLoginHandover.h"
#include "shell/ScreenKit.h"

#include <memory>
#include <string>

namespace mall::frame {

class ROZavuHDBaseViewController : public ui::ViewController, public shell::MallLoginContinuation {
  public:
    static constexpr int kTitleTag = 2001;
    static constexpr int kBackButtonTag = 2002;

    explicit ROZavuHDBaseViewController(std::string layoutName = "ROZavuHDBaseViewController");
    const char* className() const override { return "ROZavuHDBaseViewController"; }

    void loadView() override;
    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation o) override {
        return o != ui::InterfaceOrientation::Unknown;
    }
    static constexpr unsigned supportedInterfaceOrientations() { return 30; }
    void willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o,
                                                   double duration) override;

    // Layout hooks: the first layout (once, from viewDidLoad) and the layout after a rotation.
    virtual void setInitLandScapeView();
    virtual void setInitPortraitView();
    virtual void setLandScapeView();
    virtual void setPortraitView();
    // The layout hook of the interface's present orientation, for screens that lay out again
    // when they appear or when their content changes.
    void layoutByOrientation();

    // "toPopToRootViewController": back to the mall home.
    void toPopToRootViewController();
    // "logout": the mall login ends, back to the mall home.
    void tologout();
    // The main application's busy indicator (both pairs of names are in use).
    void vaVazoLoadingshow();
    void vaVazoLoadingdismiss();
    void moYunLoadingshow() { vaVazoLoadingshow(); }
    void moYunLoadingdismiss() { vaVazoLoadingdismiss(); }
    // A mall session time-out: the mall login ends and "switchUser" is posted.
    void moYunLoginTimeout(const std::shared_ptr<void>& any = nullptr);
    // Hands the login to the main application; `screen` gets `enterCertain` afterwards.
    void moYunLogin(const std::shared_ptr<ui::ViewController>& screen);
    // The login of the main application, after `moYunLogin`; nothing here.
    void enterCertain(const core::Value& handover) override { (void)handover; }
    // Pops one screen; the back button's action.
    virtual void backToPreviousView();
    // The bar's title; dropped without a bar.
    void setROZavuTitle(const std::string& title);

    const ui::ViewPtr& detailView() const { return detailView_; }
    void setDetailView(ui::ViewPtr v) { detailView_ = std::move(v); }
    const std::shared_ptr<ui::NavigationBar>& bar() const { return bar_; }
    void setBar(std::shared_ptr<ui::NavigationBar> b) { bar_ = std::move(b); }
    bool ifNeedBar() const { return ifNeedBar_; }
    void setIfNeedBar(bool on) { ifNeedBar_ = on; }
    const std::shared_ptr<ROZavuHDUserAuthentication>& user() const { return user_; }
    std::shared_ptr<ui::Button> backButton() const;
    std::shared_ptr<ui::Label> titleLabel() const;

    // The layout table of the base (root view and pane, with and without the bar).
    static const ui::Layout& layoutWithBar();
    static const ui::Layout& layoutWithoutBar();

  private:
    bool ifNeedBar_ = false;
    std::shared_ptr<ui::NavigationBar> bar_;
    ui::ViewPtr detailView_;
    std::shared_ptr<ROZavuHDUserAuthentication> user_;
};

}  // namespace mall::frame
