// Popover: shows a content controller's view in a floating panel pointing at a rectangle of
// a view. A tap outside the panel dismisses it (asking the delegate first and telling it
// afterwards); `dismiss` by code tells nobody, as on the platform. The panel's background
// view may be made by a factory (the client's own popover frame).
// Thread rule: main thread only.
#pragma once

#include <functional>
#include <memory>

#include "platform/ui/ViewController.h"

namespace ui {

class Popover;

class PopoverDelegate {
  public:
    virtual ~PopoverDelegate() = default;
    virtual bool popoverShouldDismiss(Popover&) { return true; }
    virtual void popoverDidDismiss(Popover&) {}
};

enum PopoverArrowDirection : unsigned {
    ArrowUp = 1,
    ArrowDown = 2,
    ArrowLeft = 4,
    ArrowRight = 8,
    ArrowAny = 15,
    ArrowUnknown = 0xFFFFFFFF,
};

class Popover : public std::enable_shared_from_this<Popover> {
  public:
    explicit Popover(ViewController::Ptr content);
    ~Popover();

    const ViewController::Ptr& contentViewController() const { return content_; }
    void setContentViewController(ViewController::Ptr vc);
    // Default: the content's `contentSizeForViewInPopover`.
    Size popoverContentSize() const;
    void setPopoverContentSize(Size s, bool animated = false);
    std::shared_ptr<PopoverDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PopoverDelegate> d) { delegate_ = std::move(d); }
    // Makes the panel's background view for a frame (null: a plain rounded panel).
    using BackgroundFactory = std::function<ViewPtr(const Rect& frame)>;
    void setBackgroundViewFactory(BackgroundFactory f) { backgroundFactory_ = std::move(f); }
    std::vector<ViewPtr> passthroughViews() const { return passthrough_; }
    void setPassthroughViews(std::vector<ViewPtr> v) { passthrough_ = std::move(v); }

    // `rect` in `view`'s coordinates; the arrow takes the first allowed direction that fits
    // (up, down, left, right), the panel is kept inside the window.
    void presentFromRect(const Rect& rect, const ViewPtr& view, unsigned arrowDirections,
                         bool animated);
    void dismiss(bool animated);
    bool isPopoverVisible() const { return visible_; }
    PopoverArrowDirection arrowDirection() const { return arrow_; }
    // The panel (window coordinates) and the content frame inside it.
    const ViewPtr& panelView() const { return panel_; }
    // A tap outside the panel, as the cover reports it.
    void tapOutside();
    // The popovers shown now, oldest first (tests read them).
    static std::vector<std::shared_ptr<Popover>> visiblePopovers();

  private:
    ViewController::Ptr content_;
    Size size_;
    bool sizeSet_ = false;
    std::weak_ptr<PopoverDelegate> delegate_;
    BackgroundFactory backgroundFactory_;
    std::vector<ViewPtr> passthrough_;
    bool visible_ = false;
    PopoverArrowDirection arrow_ = ArrowUnknown;
    ViewPtr cover_, panel_;
};

}  // namespace ui
