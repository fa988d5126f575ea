/*
 * Shows a content controller's view in a panel beside an anchor rectangle, laid over the key
 * window inside a clear cover of the same size that catches outside taps. Presenting builds the
 * cover and panel anew and dismissing drops them, and both wrap the change in the content's begin
 * and end appearance calls. A popover must be owned by a shared_ptr, because it puts itself in a
 * file-wide list of shown popovers. That list's strong reference keeps it alive on screen even if
 * the presenter lets go of its own.
 */
#include "platform/ui/Popover.h"

#include <algorithm>

#include "platform/ui/Application.h"
#include "platform/ui/MainThread.h"

namespace ui {

namespace {
constexpr double kArrowHeight = 20;
constexpr double kMargin = 10;

// The panel keeps taps inside it from reaching the cover behind it.
class PopoverPanel : public View {
  public:
    using View::View;
    const char* className() const override { return "PopoverPanel"; }
    bool handleTap(const Touch&) override { return true; }
};

std::vector<std::shared_ptr<Popover>>& shown() {
    static std::vector<std::shared_ptr<Popover>> list;
    return list;
}
}  // namespace

Popover::Popover(ViewController::Ptr content) : content_(std::move(content)) {}

Popover::~Popover() {
    if (cover_) cover_->removeFromSuperview();
}

void Popover::setContentViewController(ViewController::Ptr vc) {
    content_ = std::move(vc);
}

Size Popover::popoverContentSize() const {
    if (sizeSet_) return size_;
    // Without an explicit size the content is asked on each call, so its current wish counts; the
    // fixed size serves only a popover with no content.
    return content_ ? content_->contentSizeForViewInPopover() : Size{320, 1100};
}

void Popover::setPopoverContentSize(Size s, bool) {
    size_ = s;
    sizeSet_ = true;
    // A shown panel keeps its origin; position and arrow direction are worked out only when
    // presenting.
    if (visible_ && panel_) {
        Rect f = panel_->frame();
        panel_->setFrame(Rect(f.origin, s));
    }
}

void Popover::presentFromRect(const Rect& rect, const ViewPtr& view, unsigned arrows,
                              bool animated) {
    assertMainThread();
    if (!content_) return;
    // Presenting again first takes the old cover down without asking the delegate, so the list
    // holds this popover once.
    if (visible_) dismiss(false);
    auto window = Application::shared().keyWindow();
    Rect anchor = view ? view->convertRectTo(rect, nullptr) : rect;
    Rect wb = window->bounds();
    Size s = popoverContentSize();
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires. In a window 1024 wide a panel of 320 may start between 10 and 694; in one 320 wide
    // both bounds become 10.
    auto clampX = [&](double x) {
        return std::clamp(x, kMargin, std::max(kMargin, wb.width() - kMargin - s.width));
    };
    auto clampY = [&](double y) {
        return std::clamp(y, kMargin, std::max(kMargin, wb.height() - kMargin - s.height));
    };
    struct Option {
        PopoverArrowDirection dir;
        Rect frame;
        bool fits;
    };
    // Order here is preference. Only the arrow's own axis decides whether an option fits, since
    // the other axis is clamped. With an anchor ending at y 100 and a height of 400, ArrowUp puts
    // the panel at 120 to 520, which fits a window 768 high.
    std::vector<Option> options;
    if (arrows & ArrowUp) {
        double y = anchor.maxY() + kArrowHeight;
        options.push_back({ArrowUp, Rect(clampX(anchor.midX() - s.width / 2), y, s.width, s.height),
                           y + s.height <= wb.height()});
    }
    if (arrows & ArrowDown) {
        double y = anchor.minY() - kArrowHeight - s.height;
        options.push_back(
            {ArrowDown, Rect(clampX(anchor.midX() - s.width / 2), y, s.width, s.height), y >= 0});
    }
    if (arrows & ArrowLeft) {
        double x = anchor.maxX() + kArrowHeight;
        options.push_back({ArrowLeft,
                           Rect(x, clampY(anchor.midY() - s.height / 2), s.width, s.height),
                           x + s.width <= wb.width()});
    }
    if (arrows & ArrowRight) {
        double x = anchor.minX() - kArrowHeight - s.width;
        options.push_back(
            {ArrowRight, Rect(x, clampY(anchor.midY() - s.height / 2), s.width, s.height), x >= 0});
    }
    // With no known direction bit set, the panel goes straight under the anchor without the arrow
    // gap.
    if (options.empty())
        options.push_back(
            {ArrowUp, Rect(clampX(anchor.midX() - s.width / 2), anchor.maxY(), s.width, s.height),
             true});
    auto chosen =
        std::find_if(options.begin(), options.end(), [](const Option& o) { return o.fits; });
    if (chosen == options.end()) chosen = options.begin();
    arrow_ = chosen->dir;

    cover_ = std::make_shared<View>(wb);
    cover_->setBackgroundColor(Color::clear());
    cover_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    // The popover owns the cover and the cover holds this callback, so a strong pointer would form
    // a cycle.
    std::weak_ptr<Popover> weak = weak_from_this();
    cover_->addTapRecognizer([weak](View&) {
        if (auto self = weak.lock()) self->tapOutside();
    });
    panel_ = std::make_shared<PopoverPanel>(chosen->frame);
    if (backgroundFactory_) {
        if (auto bg = backgroundFactory_(panel_->bounds())) panel_->addSubview(bg);
    } else {
        panel_->setBackgroundColor(Color::white());
        panel_->setCornerRadius(8);
        panel_->setBorderWidth(1);
        panel_->setBorderColor(Color::darkGray());
    }
    const auto& content = content_->view();
    // Added after the background so that it lies on top, and stretched with the panel when a new
    // size is set.
    content->setFrame(Rect(Point{}, s));
    content->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    panel_->addSubview(content);
    cover_->addSubview(panel_);
    content_->beginAppearance(true, animated);
    window->addSubview(cover_);
    // Set before the appearance ends, so code run by that call already finds the popover visible
    // and listed.
    visible_ = true;
    shown().push_back(shared_from_this());
    content_->endAppearance(animated);
}

void Popover::dismiss(bool animated) {
    if (!visible_) return;
    // The list may hold the last reference, and erasing it would destroy this object halfway
    // through the method.
    auto keep = shared_from_this();
    // Cleared first, so a dismiss called again from the appearance callbacks returns at once.
    visible_ = false;
    std::erase(shown(), keep);
    if (content_) content_->beginAppearance(false, animated);
    // Asking whether the view is loaded avoids making one just to remove it, and a view that has
    // since moved to another parent is left there.
    if (content_ && content_->isViewLoaded() && content_->view()->superview() == panel_)
        content_->view()->removeFromSuperview();
    if (cover_) cover_->removeFromSuperview();
    cover_.reset();
    panel_.reset();
    if (content_) content_->endAppearance(animated);
}

void Popover::tapOutside() {
    if (!visible_) return;
    auto keep = shared_from_this();
    auto d = delegate();
    if (d && !d->popoverShouldDismiss(*this)) return;
    dismiss(true);
    if (d) d->popoverDidDismiss(*this);
}

std::vector<std::shared_ptr<Popover>> Popover::visiblePopovers() {
    auto window = Application::shared().keyWindow();
    std::vector<std::shared_ptr<Popover>> out;
    for (auto& p : shown())
        if (p->cover_ && p->cover_->window() == window) out.push_back(p);
    return out;
}

}  // namespace ui
