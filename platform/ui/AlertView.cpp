/*
 * Makes the parts of a message box once, attaches them on show and centres the box in a cover that
 * fills the key window. A button tap goes through buttonTapped to the click callbacks and on to
 * dismissWithClickedButtonIndex, which removes the cover and reports the end. Each layout pass
 * measures the texts, stacks the parts, sizes the box to fit and then runs the shared skin hook.
 * The visible_ flag guards both show and dismissal against repeats.
 */
#include "platform/ui/AlertView.h"

#include <cmath>

#include "platform/ui/Application.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/TextMetrics.h"

namespace ui {

namespace {
AlertView::LayoutHook& hookSlot() {
    // A local static is built on first use, so a hook can be installed even while other globals
    // are being initialised.
    static AlertView::LayoutHook hook;
    return hook;
}
constexpr double kPad = 12;
constexpr double kAlertButtonHeight = 43;
}  // namespace

AlertView::AlertView(std::string title, std::string message,
                     std::weak_ptr<AlertViewDelegate> delegate, std::string cancelButtonTitle,
                     std::vector<std::string> otherButtonTitles)
    : View(Rect(0, 0, kWidth, 160)),
      title_(std::move(title)),
      message_(std::move(message)),
      delegate_(std::move(delegate)) {
    // The box itself is clear; its visible panel is the background view, which a skin can restyle.
    setBackgroundColor(Color::clear());
    background_ = std::make_shared<ImageView>();
    background_->setBackgroundColor(Color(0.1, 0.15, 0.3, 0.9));
    background_->setCornerRadius(8);
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setBackgroundColor(Color::clear());
    titleLabel_->setFont(Font::boldSystemFont(18));
    titleLabel_->setTextColor(Color::white());
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setLineBreakMode(LineBreakMode::WordWrap);
    messageLabel_ = std::make_shared<Label>();
    messageLabel_->setBackgroundColor(Color::clear());
    messageLabel_->setFont(Font::systemFont(16));
    messageLabel_->setTextColor(Color::white());
    messageLabel_->setTextAlignment(TextAlignment::Center);
    messageLabel_->setNumberOfLines(0);
    messageLabel_->setLineBreakMode(LineBreakMode::WordWrap);
    titleLabel_->setText(title_);
    messageLabel_->setText(message_);
    if (!cancelButtonTitle.empty()) cancelIndex_ = addButtonWithTitle(cancelButtonTitle);
    for (const auto& t : otherButtonTitles) addButtonWithTitle(t);
}

std::shared_ptr<AlertView> AlertView::create(std::string title, std::string message,
                                             std::weak_ptr<AlertViewDelegate> delegate,
                                             std::string cancelButtonTitle,
                                             std::vector<std::string> otherButtonTitles) {
    return std::make_shared<AlertView>(std::move(title), std::move(message), std::move(delegate),
                                       std::move(cancelButtonTitle), std::move(otherButtonTitles));
}

AlertView::~AlertView() {
    if (auto cover = cover_.lock()) cover->removeFromSuperview();
}

void AlertView::setTitle(const std::string& t) {
    // The text is held twice: the label draws it, while show and layoutSubviews test and measure
    // the member.
    title_ = t;
    titleLabel_->setText(t);
    setNeedsLayout();
}

void AlertView::setMessage(const std::string& m) {
    message_ = m;
    messageLabel_->setText(m);
    setNeedsLayout();
}

// The index is the position in both buttonTitles_ and buttons_. A button added while the alert is
// up is attached at once; otherwise show does it.
int AlertView::addButtonWithTitle(const std::string& title) {
    int index = int(buttonTitles_.size());
    buttonTitles_.push_back(title);
    auto b = std::make_shared<Button>(ButtonType::Custom);
    b->setTitle(title);
    b->setTag(index + 1);
    b->setBackgroundColor(Color(1, 1, 1, 0.15));
    b->setCornerRadius(6);
    b->titleLabel()->setFont(Font::boldSystemFont(16));
    // The button lives inside this alert, so the alert outlives every tap on it.
    b->addTarget(TouchUpInside, [this, index] { buttonTapped(index); });
    buttons_.push_back(b);
    if (visible_) addSubview(b);
    setNeedsLayout();
    return index;
}

std::string AlertView::buttonTitleAtIndex(int index) const {
    return index >= 0 && index < numberOfButtons() ? buttonTitles_[size_t(index)] : "";
}

int AlertView::firstOtherButtonIndex() const {
    // With the cancel button at 0 and two more this gives 1; with no cancel button it gives 0, and
    // with nothing but a cancel button -1.
    for (int i = 0; i < numberOfButtons(); ++i)
        if (i != cancelIndex_) return i;
    return -1;
}

void AlertView::setAlertViewStyle(AlertViewStyle s) {
    style_ = s;
    // New fields replace the old ones, so text typed earlier goes with them. They join the view
    // tree in show, so choose the style before showing.
    fields_.clear();
    int n = s == AlertViewStyle::Default ? 0 : s == AlertViewStyle::LoginAndPasswordInput ? 2 : 1;
    for (int i = 0; i < n; ++i) {
        auto f = std::make_shared<TextField>();
        f->setBorderStyle(TextBorderStyle::RoundedRect);
        f->setFont(Font::systemFont(16));
        // In the login style field 0 stays readable and field 1 hides its text.
        f->setSecureTextEntry(s == AlertViewStyle::SecureTextInput || i == 1);
        fields_.push_back(f);
    }
    setNeedsLayout();
}

std::shared_ptr<TextField> AlertView::textFieldAtIndex(int index) const {
    return index >= 0 && index < int(fields_.size()) ? fields_[size_t(index)] : nullptr;
}

std::shared_ptr<Button> AlertView::buttonAtIndex(int index) const {
    return index >= 0 && index < int(buttons_.size()) ? buttons_[size_t(index)] : nullptr;
}

void AlertView::setLayoutHook(LayoutHook hook) {
    // An empty function turns the hook off. Alerts already shown pick up the change at their next
    // layout.
    hookSlot() = std::move(hook);
}

void AlertView::show() {
    assertMainThread();
    if (visible_) return;
    // Needs the alert to be owned by a shared_ptr, as create arranges; otherwise shared_from_this
    // throws.
    auto self = std::static_pointer_cast<AlertView>(shared_from_this());
    // The parts, in the order the skin hook expects: picture, labels, fields, buttons.
    addSubview(background_);
    if (!title_.empty()) addSubview(titleLabel_);
    if (!message_.empty()) addSubview(messageLabel_);
    for (auto& f : fields_) addSubview(f);
    for (auto& b : buttons_) addSubview(b);
    auto window = Application::shared().keyWindow();
    // Ends editing in the views below before the cover goes over them.
    window->endEditing(true);
    auto cover = std::make_shared<View>(window->bounds());
    cover_ = cover;
    cover->setBackgroundColor(Color(0, 0, 0, 0.4));
    cover->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    cover->addSubview(self);
    setAutoresizingMask(FlexibleLeftMargin | FlexibleRightMargin | FlexibleTopMargin |
                        FlexibleBottomMargin);
    if (auto d = delegate()) d->alertViewWillPresent(*this);
    // Set before the cover joins the window, so code run by the layout below already sees the
    // alert as visible.
    visible_ = true;
    window->addSubview(cover);
    setNeedsLayout();
    // Lays out now rather than later, so the field gets focus and the delegate is told with the
    // frames in place.
    layoutIfNeeded();
    if (!fields_.empty()) fields_.front()->becomeFirstResponder();
    if (auto d = delegate()) d->alertViewDidPresent(*this);
}

void AlertView::buttonTapped(int index) {
    // The callbacks may dismiss the alert and release its last owner while this method still needs
    // it.
    auto keep = shared_from_this();
    if (auto d = delegate()) d->alertViewClickedButtonAtIndex(*this, index);
    if (onClicked_) onClicked_(*this, index);
    dismissWithClickedButtonIndex(index, true);
}

void AlertView::dismissWithClickedButtonIndex(int index, bool) {
    // Covers a click callback that dismissed the alert itself: the call that follows from
    // buttonTapped then does nothing.
    if (!visible_) return;
    auto keep = shared_from_this();
    if (auto d = delegate()) d->alertViewWillDismiss(*this, index);
    visible_ = false;
    // Done while the fields are still in the view tree, before the removal below.
    endEditing(true);
    auto cover = cover_.lock();
    cover_.reset();
    removeFromSuperview();
    if (cover) cover->removeFromSuperview();
    if (auto d = delegate()) d->alertViewDidDismiss(*this, index);
    if (onDismissed_) onDismissed_(*this, index);
}

// Stacks downwards from y = 16. A title 22 high, a message 40 high and two buttons give 46, 98 and
// 149, and the closing 7 makes the box 156 high.
void AlertView::layoutSubviews() {
    const auto& tm = TextMetrics::current();
    double w = kWidth, inner = kWidth - 2 * kPad;
    double y = 16;
    // A label left out by show for want of text takes up no room.
    if (titleLabel_->superview().get() == this) {
        double h = std::ceil(tm.measure(title_, titleLabel_->font(), inner).height);
        titleLabel_->setFrame(Rect(kPad, y, inner, h));
        y += h + 8;
    }
    if (messageLabel_->superview().get() == this) {
        double h = std::ceil(tm.measure(message_, messageLabel_->font(), inner).height);
        messageLabel_->setFrame(Rect(kPad, y, inner, h));
        y += h + 12;
    }
    for (auto& f : fields_) {
        f->setFrame(Rect(kPad, y, inner, 29));
        y += 37;
    }
    // Two buttons share a row: each is (284 - 22 - 8) / 2 = 127 wide, at x = 11 and x = 146. Any
    // other number is stacked, each 262 wide and 51 below the last.
    if (buttons_.size() == 2) {
        double bw = (w - 2 * 11 - 8) / 2;
        buttons_[0]->setFrame(Rect(11, y, bw, kAlertButtonHeight));
        buttons_[1]->setFrame(Rect(11 + bw + 8, y, bw, kAlertButtonHeight));
        y += kAlertButtonHeight + 8;
    } else {
        for (auto& b : buttons_) {
            b->setFrame(Rect(11, y, w - 22, kAlertButtonHeight));
            y += kAlertButtonHeight + 8;
        }
    }
    y += 7;
    if (auto sv = superview()) {
        Rect sb = sv->bounds();
        // Centres the box in the cover on whole coordinates; a box 156 high in a cover 320 high
        // starts at y = 82.
        setFrame(Rect(std::round((sb.width() - w) / 2), std::round((sb.height() - y) / 2), w, y));
    } else {
        setFrame(Rect(frame().origin, Size{w, y}));
    }
    // Has to follow setFrame, since it takes the final bounds.
    background_->setFrame(bounds());
    View::layoutSubviews();
    // Runs last so that the skin can override the frames set above. It runs again on each pass
    // over the same alert, so a hook must bear repetition, for instance by not adding a view each
    // time.
    if (hookSlot()) hookSlot()(*this);
}

std::vector<std::shared_ptr<AlertView>> AlertView::visibleAlerts() {
    std::vector<std::shared_ptr<AlertView>> out;
    auto window = Application::shared().keyWindow();
    // Looks two levels down, as the window holds the covers and each cover holds its alert.
    for (const auto& top : window->subviews())
        for (const auto& v : top->subviews())
            if (auto a = std::dynamic_pointer_cast<AlertView>(v); a && a->isVisible())
                out.push_back(a);
    return out;
}

}  // namespace ui
