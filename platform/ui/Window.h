// Window: the root view of the screen (1024 x 768 in landscape, 768 x 1024 in portrait)
// with the root view controller whose view fills it. Alerts, popovers, sheets and toasts
// lie over the root controller's view inside it.
// Thread rule: main thread only.
#pragma once

#include <memory>

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace ui {

class Window : public View {
  public:
    explicit Window(const Rect& frame);
    const char* className() const override { return "Window"; }

    const ViewController::Ptr& rootViewController() const { return root_; }
    // Puts the controller's view into the window (filling it) and makes it appear.
    void setRootViewController(ViewController::Ptr vc);
    void makeKeyAndVisible();
    bool isKeyWindow() const;
    // Views over the content (alerts, popovers, toasts) are kept above the root view.
    void layoutSubviews() override;

  private:
    ViewController::Ptr root_;
};

}  // namespace ui
