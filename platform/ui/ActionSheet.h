// ActionSheet: a list of choices shown from a rectangle of a view (a popover-like panel)
// or at the bottom of a view; a tap on a choice tells the delegate `clickedButtonAtIndex`
// and dismisses the sheet. Button indices follow the order of adding; the destructive and
// cancel indices mark two of them.
// Thread rule: main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

namespace ui {

class ActionSheet;

class ActionSheetDelegate {
  public:
    virtual ~ActionSheetDelegate() = default;
    virtual void actionSheetClickedButtonAtIndex(ActionSheet&, int /*index*/) {}
    virtual void actionSheetWillDismiss(ActionSheet&, int /*index*/) {}
    virtual void actionSheetDidDismiss(ActionSheet&, int /*index*/) {}
    virtual void actionSheetCancel(ActionSheet&) {}
};

class ActionSheet : public View {
  public:
    ActionSheet(std::string title, std::weak_ptr<ActionSheetDelegate> delegate = {},
                std::string cancelButtonTitle = "", std::string destructiveButtonTitle = "",
                std::vector<std::string> otherButtonTitles = {});
    static std::shared_ptr<ActionSheet> create(std::string title,
                                               std::weak_ptr<ActionSheetDelegate> delegate = {},
                                               std::string cancelButtonTitle = "",
                                               std::string destructiveButtonTitle = "",
                                               std::vector<std::string> otherButtonTitles = {});
    ~ActionSheet() override;
    const char* className() const override { return "ActionSheet"; }

    const std::string& title() const { return title_; }
    std::shared_ptr<ActionSheetDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ActionSheetDelegate> d) { delegate_ = std::move(d); }
    void onClicked(std::function<void(ActionSheet&, int)> f) { onClicked_ = std::move(f); }
    int addButtonWithTitle(const std::string& title);
    int numberOfButtons() const { return int(titles_.size()); }
    std::string buttonTitleAtIndex(int index) const;
    int cancelButtonIndex() const { return cancelIndex_; }
    void setCancelButtonIndex(int i) { cancelIndex_ = i; }
    int destructiveButtonIndex() const { return destructiveIndex_; }
    void setDestructiveButtonIndex(int i) { destructiveIndex_ = i; }
    std::shared_ptr<Button> buttonAtIndex(int index) const;

    // `rect` in `view`'s coordinates.
    void showFromRect(const Rect& rect, const ViewPtr& view, bool animated);
    void showInView(const ViewPtr& view);
    void dismissWithClickedButtonIndex(int index, bool animated);
    bool isVisible() const { return visible_; }
    void layoutSubviews() override;
    // Taps on the sheet's own background stay with it.
    bool handleTap(const Touch&) override { return true; }

    static std::vector<std::shared_ptr<ActionSheet>> visibleSheets();

  private:
    void rebuild();
    void show(const Rect& anchorInWindow, bool bottom);
    std::string title_;
    std::weak_ptr<ActionSheetDelegate> delegate_;
    std::function<void(ActionSheet&, int)> onClicked_;
    std::vector<std::string> titles_;
    std::vector<std::shared_ptr<Button>> buttons_;
    int cancelIndex_ = -1, destructiveIndex_ = -1;
    std::weak_ptr<View> cover_;  // the window owns it; it owns this view
    bool visible_ = false;
};

}  // namespace ui
