/*
 * Builds a fixed-width panel of stacked buttons and shows it over the key window, inside a cover
 * view that fills the window. Adding a button only stores it; show attaches the stored buttons
 * through rebuild, lets layoutSubviews work out the height, then places the panel and hands the
 * cover to the window. A tap on a button or on the cover reports the choice first and then ends in
 * dismissWithClickedButtonIndex, which takes the cover away. The visible_ flag makes a second show
 * or a second dismissal do nothing.
 */
#include "platform/ui/ActionSheet.h"

#include <algorithm>

#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/MainThread.h"

namespace ui {

namespace {
constexpr double kWidth = 272;
constexpr double kButtonHeight = 44;
constexpr double kGap = 8;
constexpr double kArrow = 20;
}  // namespace

// Indices follow the order of the calls below: with a destructive title, two others and a cancel
// title they are 0, 1 and 2, and 3. An empty destructive or cancel title adds no button and leaves
// its index at -1. The height of 100 holds only until the first layout.
ActionSheet::ActionSheet(std::string title, std::weak_ptr<ActionSheetDelegate> delegate,
                         std::string cancelButtonTitle, std::string destructiveButtonTitle,
                         std::vector<std::string> otherButtonTitles)
    : View(Rect(0, 0, kWidth, 100)), title_(std::move(title)), delegate_(std::move(delegate)) {
    setBackgroundColor(Color(0.95, 0.95, 0.95, 1));
    setCornerRadius(8);
    if (!destructiveButtonTitle.empty())
        destructiveIndex_ = addButtonWithTitle(destructiveButtonTitle);
    for (const auto& t : otherButtonTitles) addButtonWithTitle(t);
    if (!cancelButtonTitle.empty()) cancelIndex_ = addButtonWithTitle(cancelButtonTitle);
}

std::shared_ptr<ActionSheet> ActionSheet::create(std::string title,
                                                 std::weak_ptr<ActionSheetDelegate> delegate,
                                                 std::string cancelButtonTitle,
                                                 std::string destructiveButtonTitle,
                                                 std::vector<std::string> otherButtonTitles) {
    return std::make_shared<ActionSheet>(
        std::move(title), std::move(delegate), std::move(cancelButtonTitle),
        std::move(destructiveButtonTitle), std::move(otherButtonTitles));
}

// The cover can still be in the window if the sheet was taken out of it without a dismissal.
ActionSheet::~ActionSheet() {
    if (auto cover = cover_.lock()) cover->removeFromSuperview();
}

int ActionSheet::addButtonWithTitle(const std::string& title) {
    // The index is the position in both titles_ and buttons_, so the two must grow together.
    int index = int(titles_.size());
    titles_.push_back(title);
    auto b = std::make_shared<Button>(ButtonType::RoundedRect);
    b->setTitle(title);
    b->setTag(index + 1);
    // The button lives inside this sheet, so the sheet outlives every tap on it.
    b->addTarget(TouchUpInside, [this, index] {
        // A callback may dismiss the sheet and drop the last other reference to it, yet the lines
        // after it still use this.
        auto keep = shared_from_this();
        if (auto d = delegate()) d->actionSheetClickedButtonAtIndex(*this, index);
        if (onClicked_) onClicked_(*this, index);
        dismissWithClickedButtonIndex(index, true);
    });
    buttons_.push_back(b);
    return index;
}

std::string ActionSheet::buttonTitleAtIndex(int index) const {
    return index >= 0 && index < numberOfButtons() ? titles_[size_t(index)] : "";
}

std::shared_ptr<Button> ActionSheet::buttonAtIndex(int index) const {
    return index >= 0 && index < int(buttons_.size()) ? buttons_[size_t(index)] : nullptr;
}

void ActionSheet::rebuild() {
    // Starting from nothing keeps a second show from adding a second title label; the buttons
    // survive because buttons_ owns them too.
    removeAllSubviews();
    if (!title_.empty()) {
        auto l = std::make_shared<Label>(Rect(kGap, kGap, kWidth - 2 * kGap, 30));
        l->setText(title_);
        l->setBackgroundColor(Color::clear());
        l->setTextAlignment(TextAlignment::Center);
        l->setFont(Font::systemFont(14));
        l->setTextColor(Color::darkGray());
        addSubview(l);
    }
    for (size_t i = 0; i < buttons_.size(); ++i) {
        auto& b = buttons_[i];
        // The colour is set here because the destructive index can be changed after the button was
        // added.
        if (int(i) == destructiveIndex_) b->setTitleColor(Color::red());
        addSubview(b);
    }
}

void ActionSheet::layoutSubviews() {
    double y = title_.empty() ? kGap : kGap + 30 + kGap;
    for (auto& b : buttons_) {
        // Hidden buttons take up no room. With a title and two visible buttons, y runs 46, 98,
        // 150, and 150 becomes the height.
        if (b->superview().get() != this || b->isHidden()) continue;
        b->setFrame(Rect(kGap, y, kWidth - 2 * kGap, kButtonHeight));
        y += kButtonHeight + kGap;
    }
    Rect f = frame();
    if (f.height() != y) setFrame(Rect(f.origin, Size{kWidth, y}));
    View::layoutSubviews();
}

void ActionSheet::show(const Rect& anchor, bool bottom) {
    assertMainThread();
    if (visible_) return;
    auto window = Application::shared().keyWindow();
    rebuild();
    // Shown beside a rectangle the platform leaves the cancel choice out: tapping outside
    // stands for it.
    if (cancelIndex_ >= 0) buttons_[size_t(cancelIndex_)]->setHidden(!bottom ? true : false);
    // Runs after the cancel button is hidden or shown, as the height read below depends on it.
    layoutSubviews();
    Rect wb = window->bounds();
    double h = frame().height();
    Rect f;
    if (bottom) {
        f = Rect(anchor.midX() - kWidth / 2, anchor.maxY() - h, kWidth, h);
    } else {
        double y = anchor.maxY() + kArrow;
        // Flips above the anchor when there is no room below. In a window 320 high, an anchor from
        // 200 to 240 and a height of 150 give 260, which would end at 410, so y becomes 200 - 20 -
        // 150 = 30.
        if (y + h > wb.height()) y = anchor.minY() - kArrow - h;
        f = Rect(anchor.midX() - kWidth / 2, y, kWidth, h);
    }
    // The inner max keeps the upper limit from falling below 10 in a small window, since
    // std::clamp needs ordered limits.
    f.origin.x = std::clamp(f.x(), 10.0, std::max(10.0, wb.width() - 10 - kWidth));
    f.origin.y = std::clamp(f.y(), 10.0, std::max(10.0, wb.height() - 10 - h));
    setFrame(f);
    auto cover = std::make_shared<View>(wb);
    cover_ = cover;
    cover->setBackgroundColor(bottom ? Color(0, 0, 0, 0.4) : Color::clear());
    cover->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    std::weak_ptr<View> weak = weak_from_this();
    // Reports the cancel first, then a click on the cancel button if there is one, then dismisses.
    // Without a cancel button the dismissal callbacks get -1.
    cover->addTapRecognizer([weak](View&) {
        auto self = std::static_pointer_cast<ActionSheet>(weak.lock());
        if (!self) return;
        if (auto d = self->delegate()) d->actionSheetCancel(*self);
        int cancel = self->cancelIndex_;
        if (cancel >= 0) {
            if (auto d = self->delegate()) d->actionSheetClickedButtonAtIndex(*self, cancel);
            if (self->onClicked_) self->onClicked_(*self, cancel);
        }
        self->dismissWithClickedButtonIndex(cancel, true);
    });
    cover->addSubview(shared_from_this());
    window->addSubview(cover);
    visible_ = true;
}

void ActionSheet::showFromRect(const Rect& rect, const ViewPtr& view, bool) {
    // Without a view, the rectangle is taken as being in window coordinates already.
    show(view ? view->convertRectTo(rect, nullptr) : rect, false);
}

void ActionSheet::showInView(const ViewPtr& view) {
    Rect r = view ? view->frameInWindow() : Application::shared().keyWindow()->bounds();
    show(r, true);
}

void ActionSheet::dismissWithClickedButtonIndex(int index, bool) {
    // Also reached after a click callback that has already dismissed the sheet; the repeat ends
    // here.
    if (!visible_) return;
    // Removing the views can release the last owner, and the delegate is still to be told
    // afterwards.
    auto keep = shared_from_this();
    if (auto d = delegate()) d->actionSheetWillDismiss(*this, index);
    visible_ = false;
    auto cover = cover_.lock();
    cover_.reset();
    removeFromSuperview();
    if (cover) cover->removeFromSuperview();
    if (auto d = delegate()) d->actionSheetDidDismiss(*this, index);
}

std::vector<std::shared_ptr<ActionSheet>> ActionSheet::visibleSheets() {
    std::vector<std::shared_ptr<ActionSheet>> out;
    auto window = Application::shared().keyWindow();
    // A shown sheet sits two levels down: the window holds the cover and the cover holds the
    // sheet.
    for (const auto& top : window->subviews())
        for (const auto& v : top->subviews())
            if (auto a = std::dynamic_pointer_cast<ActionSheet>(v); a && a->isVisible())
                out.push_back(a);
    return out;
}

}  // namespace ui
