/*
 * Builds a toast sized to its text, puts it over the key window and takes it down again. `show`
 * measures with the label's own font, places the box, adds it to the window and starts a timer
 * that calls `dismiss`. An earlier `dismiss` or the destructor invalidates that timer. No separate
 * list of toasts is kept: the window's subviews are the record.
 */
#include "platform/ui/Toast.h"

#include <cmath>

#include "platform/core/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/TextMetrics.h"

namespace ui {

namespace {
constexpr double kPadding = 12;
// Limits the text alone; with padding on both sides a toast can reach 420 + 24 = 444.
constexpr double kMaxWidth = 420;
constexpr double kBottomGap = 100;
}  // namespace

Toast::Toast(std::string text, double duration) : text_(std::move(text)), duration_(duration) {
    setBackgroundColor(Color(0, 0, 0, 0.75));
    setCornerRadius(8);
    // Lets touches reach the views beneath the toast.
    setUserInteractionEnabled(false);
    label_ = std::make_shared<Label>();
    label_->setText(text_);
    label_->setFont(Font::systemFont(16));
    label_->setTextColor(Color::white());
    label_->setBackgroundColor(Color::clear());
    label_->setTextAlignment(TextAlignment::Center);
    label_->setNumberOfLines(0);
    label_->setLineBreakMode(LineBreakMode::WordWrap);
}

Toast::~Toast() {
    if (timer_) timer_->invalidate();
}

std::shared_ptr<Toast> Toast::show(const std::string& text, double duration) {
    assertMainThread();
    auto window = Application::shared().keyWindow();
    auto toast = std::make_shared<Toast>(text, duration);
    Size s = TextMetrics::current().measure(text, toast->label_->font(), kMaxWidth);
    // Rounded up so that the label is never narrower than the measured text, which could wrap it
    // again.
    s = {std::ceil(s.width), std::ceil(s.height)};
    Rect wb = window->bounds();
    double w = s.width + 2 * kPadding, h = s.height + 2 * kPadding;
    // In a 1024 x 768 window, a 101 x 19 text makes a 125 x 43 box at x = round(449.5) = 450 and y
    // = 768 - 100 - 43 = 625.
    toast->setFrame(Rect(std::round((wb.width() - w) / 2), wb.height() - kBottomGap - h, w, h));
    toast->setAutoresizingMask(FlexibleLeftMargin | FlexibleRightMargin | FlexibleTopMargin);
    toast->label_->setFrame(Rect(kPadding, kPadding, s.width, s.height));
    toast->addSubview(toast->label_);
    window->addSubview(toast);
    // The toast owns its timer, so a strong capture would form a cycle; if the toast is gone
    // first, the callback does nothing.
    std::weak_ptr<Toast> weak = toast;
    toast->timer_ = core::RunLoop::main().after(
        std::chrono::milliseconds(static_cast<long long>(std::max(0.0, duration) * 1000)), [weak] {
            if (auto t = weak.lock()) t->dismiss();
        });
    return toast;
}

// Can be called repeatedly, as the timer is reset after the first call. Removal comes last because
// it may release the window's hold on the toast.
void Toast::dismiss() {
    if (timer_) timer_->invalidate();
    timer_.reset();
    removeFromSuperview();
}

std::vector<std::shared_ptr<Toast>> Toast::visibleToasts() {
    std::vector<std::shared_ptr<Toast>> out;
    for (const auto& v : Application::shared().keyWindow()->subviews())
        if (auto t = std::dynamic_pointer_cast<Toast>(v)) out.push_back(t);
    return out;
}

}  // namespace ui
