/*
 * Swaps the root controller's view in and out of the window, pairing each change with the
 * appearance calls, and refits that view to the bounds at every layout.
 */
#include "platform/ui/Window.h"

#include "platform/ui/Application.h"
#include "platform/ui/MainThread.h"

namespace ui {

Window::Window(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::black());
}

void Window::setRootViewController(ViewController::Ptr vc) {
    assertMainThread();
    if (root_ == vc) return;
    // A controller whose view never loaded has nothing in the window, so it gets no disappearance
    // calls.
    if (root_ && root_->isViewLoaded()) {
        root_->beginAppearance(false, false);
        root_->view()->removeFromSuperview();
        root_->endAppearance(false);
    }
    root_ = std::move(vc);
    if (!root_) return;
    const auto& v = root_->view();
    v->setFrame(bounds());
    v->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    insertSubview(v, 0);
    root_->beginAppearance(true, false);
    root_->endAppearance(false);
}

void Window::makeKeyAndVisible() {
    Application::shared().setKeyWindow(std::static_pointer_cast<Window>(shared_from_this()));
}

bool Window::isKeyWindow() const {
    return Application::shared().keyWindow().get() == this;
}

void Window::layoutSubviews() {
    // Skips a root view that has been moved to another parent.
    if (root_ && root_->isViewLoaded() && root_->view()->superview().get() == this)
        root_->view()->setFrame(bounds());
    View::layoutSubviews();
}

}  // namespace ui
