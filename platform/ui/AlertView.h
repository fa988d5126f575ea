// AlertView: a modal message box with a title, a message and buttons (the cancel button
// first, index 0, then the others in order). `show` puts it over the key window (above a
// dimming cover); a button tap (or `dismissWithClickedButtonIndex`) tells the delegate or
// callback `clickedButtonAtIndex`, removes the alert and then tells `didDismiss`.
// Its parts are ordinary subviews, as the platform's were: the background picture view,
// the title label, the message label and the buttons, each button tagged with its index
// plus one. The default layout places them; a process-wide layout hook then runs on every
// layout pass so that the client can give every alert its own skin.
// Thread rule: main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

namespace ui {

class AlertView;

class AlertViewDelegate {
  public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(AlertView&, int /*index*/) {}
    virtual void alertViewWillPresent(AlertView&) {}
    virtual void alertViewDidPresent(AlertView&) {}
    virtual void alertViewWillDismiss(AlertView&, int /*index*/) {}
    virtual void alertViewDidDismiss(AlertView&, int /*index*/) {}
    virtual void alertViewCancel(AlertView&) {}
};

enum class AlertViewStyle { Default, SecureTextInput, PlainTextInput, LoginAndPasswordInput };

class AlertView : public View {
  public:
    AlertView(std::string title, std::string message,
              std::weak_ptr<AlertViewDelegate> delegate = {}, std::string cancelButtonTitle = "",
              std::vector<std::string> otherButtonTitles = {});
    static std::shared_ptr<AlertView> create(std::string title, std::string message,
                                             std::weak_ptr<AlertViewDelegate> delegate = {},
                                             std::string cancelButtonTitle = "",
                                             std::vector<std::string> otherButtonTitles = {});
    ~AlertView() override;
    const char* className() const override { return "AlertView"; }

    const std::string& title() const { return title_; }
    void setTitle(const std::string& t);
    const std::string& message() const { return message_; }
    void setMessage(const std::string& m);
    std::shared_ptr<AlertViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AlertViewDelegate> d) { delegate_ = std::move(d); }
    // Callbacks used instead of (after) the delegate.
    void onClicked(std::function<void(AlertView&, int)> f) { onClicked_ = std::move(f); }
    void onDismissed(std::function<void(AlertView&, int)> f) { onDismissed_ = std::move(f); }

    // Returns the new button's index.
    int addButtonWithTitle(const std::string& title);
    int numberOfButtons() const { return int(buttonTitles_.size()); }
    std::string buttonTitleAtIndex(int index) const;
    int cancelButtonIndex() const { return cancelIndex_; }
    void setCancelButtonIndex(int i) { cancelIndex_ = i; }
    int firstOtherButtonIndex() const;
    AlertViewStyle alertViewStyle() const { return style_; }
    void setAlertViewStyle(AlertViewStyle s);
    // The text fields of the input styles (null when the style has none at `index`).
    std::shared_ptr<TextField> textFieldAtIndex(int index) const;

    void show();
    void dismissWithClickedButtonIndex(int index, bool animated);
    bool isVisible() const { return visible_; }

    // The parts (made at construction, restyled by the layout hook).
    const std::shared_ptr<ImageView>& backgroundView() const { return background_; }
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<Label>& messageLabel() const { return messageLabel_; }
    std::shared_ptr<Button> buttonAtIndex(int index) const;

    // The skin hook every alert runs after its default layout.
    using LayoutHook = std::function<void(AlertView&)>;
    static void setLayoutHook(LayoutHook hook);
    void layoutSubviews() override;
    // Taps on the alert's own background stay with it.
    bool handleTap(const Touch&) override { return true; }

    // The alerts shown now, oldest first.
    static std::vector<std::shared_ptr<AlertView>> visibleAlerts();
    static constexpr double kWidth = 284;

  private:
    void buttonTapped(int index);
    std::string title_, message_;
    std::weak_ptr<AlertViewDelegate> delegate_;
    std::function<void(AlertView&, int)> onClicked_, onDismissed_;
    std::vector<std::string> buttonTitles_;
    std::vector<std::shared_ptr<Button>> buttons_;
    std::vector<std::shared_ptr<TextField>> fields_;
    int cancelIndex_ = -1;
    AlertViewStyle style_ = AlertViewStyle::Default;
    std::shared_ptr<ImageView> background_;
    std::shared_ptr<Label> titleLabel_, messageLabel_;
    std::weak_ptr<View> cover_;  // the window owns it; it owns this view
    bool visible_ = false;
};

}  // namespace ui
