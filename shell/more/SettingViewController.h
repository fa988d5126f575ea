// SettingViewController: the settings page, a form sheet of the "more" section and the side
// panel. Three groups: function settings (cache clearing with the cache size, login time
// hint, login SMS reminder, points-mall picture mode), push settings (month-end reminder,
// activity notifications, the hours in which notifications may arrive) and sharing (binding
// of the first microblog service). Every value is a user setting by number; the picture
// mode and the month-end reminder are written at once, the others when the page closes
// and only when they changed.
// Thread rule: main thread only.
#pragma once

#include "platform/core/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ShareKit.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace shell {

class SettingViewController : public ui::ViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public ui::PickerViewDataSource,
                              public ui::PickerViewDelegate,
                              public ui::AlertViewDelegate {
  public:
    SettingViewController();
    ~SettingViewController() override;
    const char* className() const override { return "SettingViewController"; }
    static std::shared_ptr<SettingViewController> initWithDefaultNib();

    void loadView() override;
    void viewDidLoad() override;

    int numberOfSections(ui::TableView&) override { return 3; }
    int numberOfRows(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath&) override;
    double heightForHeader(ui::TableView&, int) override { return 57; }
    ui::ViewPtr viewForHeader(ui::TableView&, int section) override;
    void didSelectRow(ui::TableView&, const ui::IndexPath&) override;
    // A picked hour is read when the sheet's button is pressed; the picker's own selection
    // keeps the delegate's default.
    using ui::PickerViewDelegate::didSelectRow;

    int numberOfComponents(ui::PickerView&) override { return 2; }
    int numberOfRows(ui::PickerView&, int) override { return 24; }
    std::string titleForRow(ui::PickerView&, int row, int component) override;

    void buttonSet(int tag);
    void dismissActionSheet();
    void pressActionSheet();
    void removeAreaViewFromSuperview();
    static void pushTimeSettings();
    // Whether notifications may arrive at `hour` with activity setting `activity` and the
    // window text `window` ("09:00-20:00").
    static bool isPushWindowOpen(const std::string& activity, const std::string& window, int hour);
    // The cache size text for `bytes` ("已使用0.0MB", "已使用1.5MB").
    static std::string cacheSizeText(std::int64_t bytes);

    void switchValueChange(ui::Switch& sender);
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;
    void dealCusion();
    void receiveMsg(const core::Notification& n);
    void logOK();
    void closeWindow();

    const std::shared_ptr<ui::TableView>& settingTableView() const { return settingTableView_; }
    const ui::ViewPtr& areaView() const { return areaView_; }
    const std::shared_ptr<ui::PickerView>& pickerView_() const { return pickerView_value_; }
    const ui::ViewPtr& sinaLoginView_() const { return sinaLoginView_value_; }
    bool isPushOn_() const { return isPushOn_value_; }
    bool isBillPushOn_() const { return isBillPushOn_value_; }

    static constexpr int kClearCacheTag = 100;
    static constexpr int kBillPushOffTag = 101;
    static constexpr int kPushOffTag = 102;
    static constexpr int kUnbindTag = 103;

  private:
    void setWindowRowEnabled(bool enabled);
    std::shared_ptr<ui::Switch> addSwitch(ui::TableViewCell& cell, int tag, bool on);
    static bool switchSetting(int type);
    std::shared_ptr<ui::MicroblogKit> microblogKit() const;

    std::vector<std::string> timeSegArray_;
    std::shared_ptr<ui::TableView> settingTableView_;
    int selectStart_ = 9, selectEnd_ = 20;
    bool isPushOn_value_ = true, isBillPushOn_value_ = true;
    bool initValueIsPushOn_ = true, initValueIsBillPushOn_ = true;
    bool loginReferOn_ = true, initValueLoginReferIsOn_ = true;
    bool isSendSMS_ = true, initValueLoginSMSIsOn_ = true;
    bool isSinaBounded_ = false;
    ui::ViewPtr areaView_;
    std::weak_ptr<ui::Switch> currSwitch_;
    std::shared_ptr<ui::PickerView> pickerView_value_;
    std::shared_ptr<ui::ImageView> backgroundImgView_;
    ui::ViewPtr backgroundView_;
    std::shared_ptr<ui::Button> closeBtn_;
    std::shared_ptr<ui::Label> titleLabel_, cacheDetail_, windowDetail_;
    std::weak_ptr<ui::TableViewCell> windowCell_;
    std::string initTimeSegString_;
    ui::ViewPtr sinaLoginView_value_;
    ui::ViewController::Ptr sinaLoginPage_;
};

}  // namespace shell
