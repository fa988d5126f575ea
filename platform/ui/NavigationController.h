// NavigationController: a stack of controllers of which the top one's view fills the
// container below an optional navigation bar (44 points, background picture settable).
// The bar lies below the 20-point status bar (at y 20, 44 high) and the top controller's
// view fills the rest; with the bar hidden it fills the whole container.
// Push and pop send the lifecycle calls in the platform's order: the old top's
// viewWillDisappear and the new top's viewWillAppear, then (after the push transition when
// animated, from the run loop) the old top's viewDidDisappear and the new top's
// viewDidAppear. Animated changes record a "push" transition on the container view.
// Thread rule: main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Image.h"
#include "platform/ui/ViewController.h"

namespace ui {

class NavigationBar : public View {
  public:
    using View::View;
    const char* className() const override { return "NavigationBar"; }
    const ImagePtr& backgroundImage() const { return background_; }
    void setBackgroundImage(ImagePtr image);
    const std::optional<Color>& tintColor() const { return tint_; }
    void setTintColor(const std::optional<Color>& c);
    // The item shown (the top controller's), laid out by the container.
    const ViewPtr& titleView() const { return titleView_; }
    const std::string& title() const { return title_; }
    void showItem(const NavigationItem& item, bool hasBack);
    bool showsBackButton() const { return showsBack_; }

  private:
    ImagePtr background_;
    std::optional<Color> tint_;
    ViewPtr titleView_, leftView_, rightView_;
    std::shared_ptr<View> titleLabel_;
    std::string title_;
    bool showsBack_ = false;
};

class NavigationController : public ViewController {
  public:
    explicit NavigationController(const ViewController::Ptr& root = nullptr);
    static std::shared_ptr<NavigationController> create(const ViewController::Ptr& root);
    const char* className() const override { return "NavigationController"; }

    const std::vector<ViewController::Ptr>& viewControllers() const { return stack_; }
    void setViewControllers(std::vector<ViewController::Ptr> vcs, bool animated = false);
    ViewController::Ptr topViewController() const;
    // The top controller, or the one it presents modally.
    ViewController::Ptr visibleViewController() const;
    // The calls that change the stack take their controller by value: a caller may hand them
    // an element of the stack itself (`popToViewController(viewControllers()[1])`). A screen
    // that joins the stack leaves its former parent first, as with addChildViewController (a
    // navigation container it leaves drops it from its stack). The child list is the stack,
    // then the screens added with addChildViewController, which stay across pushes and pops.
    void pushViewController(ViewController::Ptr vc, bool animated);
    ViewController::Ptr popViewController(bool animated);
    std::vector<ViewController::Ptr> popToRootViewController(bool animated);
    std::vector<ViewController::Ptr> popToViewController(ViewController::Ptr vc, bool animated);

    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    const std::shared_ptr<NavigationBar>& navigationBar() const { return bar_; }
    // The view that holds the top controller's view.
    const ViewPtr& containerView() const { return container_; }
    static constexpr double kBarHeight = 44;
    static constexpr double kStatusBarHeight = 20;
    // Asks the top controller.
    bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation o) override;

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    std::vector<ViewController::Ptr> forwardingTargets() const override;
    // Lays the bar and the top view out for the current size.
    void layoutContent();

  private:
    // A former parent a screen joining the stack left (`quietly`: with no outside code run, so
    // it is told afterwards, `childLeft`).
    struct Departure {
        ViewController::Ptr parent;
        ViewController::Ptr screen;
        bool quietly;
    };
    void link(const char* call);
    // Takes the screens in `joining` off every parent they name other than this container.
    std::vector<Departure> leaveOtherParents(const std::vector<ViewController::Ptr>& joining,
                                             const char* call);
    void checkDepartures(const std::vector<Departure>& left, const char* call);
    void tellQuietDepartures(const std::vector<Departure>& left);
    void forgetChild(const ViewController& child) override;
    void childLeft(const ViewController::Ptr& child) override;
    void transition(const ViewController::Ptr& from, const ViewController::Ptr& to, bool animated,
                    bool pushing);
    std::vector<ViewController::Ptr> stack_;
    std::shared_ptr<NavigationBar> bar_;
    ViewPtr container_;
    bool barHidden_ = false;
};

}  // namespace ui
