// Toast: a short message shown over the key window near its bottom and removed by a
// run-loop timer after its duration.
// Thread rule: main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace core {
class Timer;
}

namespace ui {

class Toast : public View {
  public:
    explicit Toast(std::string text, double duration);
    ~Toast() override;
    const char* className() const override { return "Toast"; }

    // Shows `text` for `duration` seconds over the key window.
    static std::shared_ptr<Toast> show(const std::string& text, double duration = 2.0);
    const std::string& text() const { return text_; }
    double duration() const { return duration_; }
    const std::shared_ptr<Label>& label() const { return label_; }
    void dismiss();
    static std::vector<std::shared_ptr<Toast>> visibleToasts();

  private:
    std::string text_;
    double duration_;
    std::shared_ptr<Label> label_;
    std::shared_ptr<core::Timer> timer_;
};

}  // namespace ui
