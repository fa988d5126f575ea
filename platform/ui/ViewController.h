// ViewController: owns one screen's view, made on first use by `loadView` (by default a
// plain view the size of the window), and receives the lifecycle calls (viewDidLoad,
// will/did appear and disappear) and the rotation calls. Controllers form a tree: child
// controllers, the navigation container they sit in, and the controller presented modally
// over them (as a form sheet whose frame the opener may set, or full screen).
//
// Its layout table (`setLayout`, see Layout.h) gives the frames of the parts that the screen
// binds by name as it makes them (`part`): the controller applies the table for the current
// orientation right after `viewDidLoad`, before every rotation's
// `willAnimateRotationToInterfaceOrientation` for the new orientation, and whenever
// `applyLayout` is called (the screens' re-layout on appearing calls it). `bindWeak` makes
// actions and callbacks that reach the screen only while it lives; `observe` delivers a
// notification to the screen on the main thread for as long as the screen lives.
// Thread rule: main thread only (`observe`'s notifications may be posted on any thread).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/NotificationCenter.h"
#include "platform/ui/BindWeak.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Orientation.h"
#include "platform/ui/View.h"

namespace ui {

class NavigationController;
class Popover;

enum class ModalPresentationStyle { FullScreen, PageSheet, FormSheet, CurrentContext };
enum class ModalTransitionStyle { CoverVertical, FlipHorizontal, CrossDissolve, PartialCurl };

// What a navigation bar shows for a controller: a title or a title view, bar button views.
struct NavigationItem {
    std::string title;
    ViewPtr titleView;
    ViewPtr leftBarButtonView;
    ViewPtr rightBarButtonView;
    bool hidesBackButton = false;
};

class ViewController : public std::enable_shared_from_this<ViewController> {
  public:
    using Ptr = std::shared_ptr<ViewController>;
    // `layoutName`: the screen's name in layout reports (its class name by custom).
    explicit ViewController(std::string layoutName = "");
    virtual ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    template <class T, class... Args>
    static std::shared_ptr<T> make(Args&&... args) {
        return std::make_shared<T>(std::forward<Args>(args)...);
    }
    virtual const char* className() const { return "ViewController"; }
    const std::string& layoutName() const { return layoutName_; }

    // The view, loaded on first call (loadView, then viewDidLoad).
    const ViewPtr& view();
    bool isViewLoaded() const { return view_ != nullptr; }
    // Replaces the view (loadView may call it). Null unloads it.
    void setView(ViewPtr view);

    // ---- Layout table -------------------------------------------------------------------
    // The table; rows added later replace rows of the same part (a base sets its rows, the
    // screen adds its own with `addLayout`).
    const Layout& layout() const { return layout_; }
    void setLayout(Layout layout) { layout_ = std::move(layout); }
    void addLayout(const Layout& more) { layout_ = layout_.with(more); }
    // Binds `view` to the table's row `name` and gives it that row's frame for the current
    // orientation at once; returns `view`, so a part is made, bound and kept in one line:
    //   table_ = part("table", std::make_shared<ui::TableView>());
    // Binding another view to the same name replaces the earlier one.
    template <class V>
    std::shared_ptr<V> part(std::string_view name, std::shared_ptr<V> view) {
        bindPart(name, view);
        return view;
    }
    void bindPart(std::string_view name, const ViewPtr& view);
    // The view bound to `name` (null when none is bound or it has gone).
    ViewPtr partView(std::string_view name) const;
    // The parts bound so far, by name (views that have gone are left out).
    std::vector<std::pair<std::string, ViewPtr>> boundParts() const;
    // Gives every bound part its row's frame for `o`.
    void applyLayout(InterfaceOrientation o);
    void applyLayout() { applyLayout(interfaceOrientation()); }

    // ---- Weak actions and main-thread observers -----------------------------------------
    // `method` of this screen as a callable that does nothing once the screen has gone:
    //   button->addTarget(ui::TouchUpInside, bindWeak(&Screen::okPressed));
    template <class Screen, class R, class... Args>
    std::function<void(Args...)> bindWeak(R (Screen::*method)(Args...)) {
        return ui::bindWeak(weakSelf<Screen>(), method);
    }
    // The same with all arguments bound, as a `void()`: bindWeak(&Screen::tabPressed, 3).
    template <class Screen, class R, class... Args, class... Bound>
    requires(sizeof...(Bound) > 0) std::function<void()> bindWeak(R (Screen::*method)(Args...),
                                                                  Bound... bound) {
        return ui::bindWeak(weakSelf<Screen>(), method, std::move(bound)...);
    }
    // `fn(screen, args…)` while the screen lives, as a `void(Args…)`:
    //   bindWeak<Screen>([](Screen& s) { s.reload(); })
    template <class Screen, class... Args, class Fn>
    std::function<void(Args...)> bindWeak(Fn fn) {
        return ui::bindWeakFn<Args...>(weakSelf<Screen>(), std::move(fn));
    }
    // The screen weakly, as the screen's class (empty before the screen is owned).
    template <class Screen>
    std::weak_ptr<Screen> weakSelf() {
        return std::dynamic_pointer_cast<Screen>(weak_from_this().lock());
    }
    // Calls `method(notification)` on the main thread for every "name" posted (from `object`
    // only, when not null) until this screen goes; a post on another thread is carried over
    // to the main thread and dropped if the screen has gone by then. May be called in a
    // constructor.
    template <class Screen>
    void observe(std::string name, void (Screen::*method)(const core::Notification&),
                 const void* object = nullptr) {
        observeNotification(std::move(name), object,
                            [method](ViewController& vc, const core::Notification& n) {
                                if (auto* screen = dynamic_cast<Screen*>(&vc)) (screen->*method)(n);
                            });
    }
    template <class Screen>
    void observe(std::string name, void (Screen::*method)(), const void* object = nullptr) {
        observeNotification(std::move(name), object,
                            [method](ViewController& vc, const core::Notification&) {
                                if (auto* screen = dynamic_cast<Screen*>(&vc)) (screen->*method)();
                            });
    }
    // Ends every observation `observe` started.
    void stopObserving() { observers_.clear(); }
    // Drops the view when it is not in a window (viewWillUnload, viewDidUnload).
    void unloadViewIfHidden();

    // Lifecycle hooks, for subclasses.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillUnload() {}
    virtual void viewDidUnload() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    virtual void didReceiveMemoryWarning() {}

    // Rotation hooks (orientation values as the platform's: 1 to 4).
    // Default: every orientation (a tablet's rule).
    virtual bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation o) {
        return o != InterfaceOrientation::Unknown;
    }
    virtual void willRotateToInterfaceOrientation(InterfaceOrientation, double /*duration*/) {}
    virtual void willAnimateRotationToInterfaceOrientation(InterfaceOrientation,
                                                           double /*duration*/) {}
    virtual void didRotateFromInterfaceOrientation(InterfaceOrientation) {}
    // The application's current interface orientation.
    InterfaceOrientation interfaceOrientation() const;

    // Title and navigation item.
    const std::string& title() const { return navigationItem_.title; }
    void setTitle(const std::string& t) { navigationItem_.title = t; }
    NavigationItem& navigationItem() { return navigationItem_; }
    const NavigationItem& navigationItem() const { return navigationItem_; }
    Size contentSizeForViewInPopover() const { return popoverSize_; }
    void setContentSizeForViewInPopover(Size s) { popoverSize_ = s; }

    // Containment. The calls that change a list of child screens take theirs by value, so that
    // a caller may hand them an element of that very list (or of the former parent's). A screen
    // joins a parent only after it left its former one (which runs outside code: its hooks, a
    // navigation container's appearance calls), and joins it listed by the one parent it names.
    const std::vector<Ptr>& childViewControllers() const { return children_; }
    void addChildViewController(Ptr child);
    void removeFromParentViewController();
    // Lists `child` last among the child screens and changes nothing else (not what it names as
    // its parent): a tree broken by hand, for the tests of the tree check only.
    void listChildForTesting(Ptr child) { children_.push_back(std::move(child)); }
    virtual void willMoveToParentViewController(ViewController*) {}
    virtual void didMoveToParentViewController(ViewController*) {}
    Ptr parentViewController() const { return parent_.lock(); }
    // The nearest navigation container among the ancestors (or the presenter's), or null.
    std::shared_ptr<NavigationController> navigationController() const;

    // Modal presentation: the presented view lies over the window (form sheet: in a sheet
    // of 540 x 620 centred, which the opener places by orientation with `placeModalSheet`).
    ModalPresentationStyle modalPresentationStyle() const { return modalStyle_; }
    void setModalPresentationStyle(ModalPresentationStyle s) { modalStyle_ = s; }
    ModalTransitionStyle modalTransitionStyle() const { return modalTransition_; }
    void setModalTransitionStyle(ModalTransitionStyle s) { modalTransition_ = s; }
    void presentModal(const Ptr& vc, bool animated, std::function<void()> completion = {});
    // Dismisses the controller this one presented (or, when it presents none, itself).
    void dismissModal(bool animated, std::function<void()> completion = {});
    Ptr presentedViewController() const { return presented_; }
    Ptr presentingViewController() const { return presenting_.lock(); }
    // The sheet view that holds a presented form sheet (its superview the dimming cover).
    const ViewPtr& modalSheetView() const { return sheetView_; }
    // Places the presented form sheet at `row`'s frame for `o` and, on every rotation while
    // it is shown, at the row's frame for the new orientation. A sheet without a row keeps
    // its margins in proportion across a rotation, its origin rounded to whole points.
    void placeModalSheet(const LayoutRow& row, InterfaceOrientation o);
    bool isBeingPresented() const { return beingPresented_; }
    bool isBeingDismissed() const { return beingDismissed_; }

    // Whether the view is in a window.
    bool isViewVisible() const;

    // Lifecycle dispatch used by containers (calls the hook, then forwards to children
    // whose views are in this controller's view).
    void beginAppearance(bool appearing, bool animated);
    void endAppearance(bool animated);
    // Rotation dispatch (hook, then the controllers that `rotationTargets` lists).
    void dispatchWillRotate(InterfaceOrientation to, double duration);
    void dispatchWillAnimateRotation(InterfaceOrientation to, double duration);
    void dispatchDidRotate(InterfaceOrientation from);
    // Which controllers receive rotation and appearance calls forwarded from this one:
    // the children (appearance: those whose views are inside this view); a navigation
    // container: its top controller. Rotation calls also reach the presented controller.
    virtual std::vector<Ptr> forwardingTargets() const;

    // Appearance state for tests.
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
    Appearance appearance() const { return appearance_; }

  protected:
    friend class NavigationController;
    void setParent(const Ptr& parent) { parent_ = parent; }
    void observeNotification(std::string name, const void* object,
                             std::function<void(ViewController&, const core::Notification&)> fn);

  private:
    // A presented form sheet after its presenter turned to `to` (its row, or whole points).
    void placeSheetAfterRotation(InterfaceOrientation to);
    // Takes this screen off the child list of the parent it names now (and off that parent's
    // own lists, `forgetChild`), with no outside code between the read and the change, and
    // checks that list for `call`; returns that parent (null: none).
    Ptr detachFromParent(const char* call);
    // A container's own lists of children besides `childViewControllers()` (a navigation
    // stack) drop `child` as it leaves; no outside code may run here.
    virtual void forgetChild(const ViewController& /*child*/) {}
    // After `child` left (the tree whole again): a container whose shown child left shows
    // another. May run outside code.
    virtual void childLeft(const Ptr& /*child*/) {}

    std::string layoutName_;
    Layout layout_;
    std::vector<std::pair<std::string, std::weak_ptr<View>>> parts_;
    std::vector<core::ObserverToken> observers_;
    ViewPtr view_;
    NavigationItem navigationItem_;
    Size popoverSize_{320, 1100};
    std::vector<Ptr> children_;
    std::weak_ptr<ViewController> parent_;
    Ptr presented_;
    std::weak_ptr<ViewController> presenting_;
    ViewPtr coverView_, sheetView_;
    std::optional<LayoutRow> sheetRow_;
    ModalPresentationStyle modalStyle_ = ModalPresentationStyle::FullScreen;
    ModalTransitionStyle modalTransition_ = ModalTransitionStyle::CoverVertical;
    bool beingPresented_ = false, beingDismissed_ = false;
    Appearance appearance_ = Appearance::Disappeared;
    bool loading_ = false;
};

}  // namespace ui
