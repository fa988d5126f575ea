// MyInfoViewController: the account information of the query section: name, number and
// brand on a card at the top (a VIP card with level, card number and free lounge uses for a
// VIP subscriber), then the home location, joining date, contact telephone, e-mail, postal
// address and postcode, and the "修改密码" button that opens the password change page.
// Fetched with business code 1401 (the common header alone) until one answer succeeds; the
// VIP flag is also left in the session ("clientVIPAttribute") for the side panel.
// Thread rule: main thread only.
#pragma once

#include "DataFlow/DataStruct.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "shell/ScreenKit.h"

#include <memory>
#include <string>

namespace queries {

class MyInfoViewController : public shell::OverTimeViewController {
  public:
    static constexpr int kPostcodeCaptionTag = 1011;

    MyInfoViewController();
    const char* className() const override { return "MyInfoViewController"; }

    void requestAccountData();
    void receiveAccountData(std::shared_ptr<dataflow::DataStruct> data);
    // The detail rows and the password button.
    void pageLayout();
    void vipBackgroundViewLayout();
    void regularBackgroundViewLayout();
    // Fills and shows the card that fits the VIP flag and hides the other.
    void refreshView();
    void changePswd();

    // The card number in groups of four, each full group followed by three blanks.
    static std::string groupedCardNumber(const std::string& number);
    // The joining time as shown: its first 10 characters when it has 11 or more.
    static std::string joiningDate(const std::string& value);

    int isFirstLoading() const { return isFirstLoading_; }
    bool isVIP_() const { return isVIP_value_; }
    const ui::ViewPtr& vipBackgroundView_() const { return vipCard_; }
    const ui::ViewPtr& regularBackgroundView_() const { return regularCard_; }
    const std::shared_ptr<ui::Label>& userName_() const { return userName_value_; }
    const std::shared_ptr<ui::Label>& userPhoneNumberLabel_() const { return number_; }
    const std::shared_ptr<ui::Label>& accountMeal_() const { return brand_; }
    const std::shared_ptr<ui::Label>& VIPType_() const { return vipType_; }
    const std::shared_ptr<ui::Label>& VIPcardNumber() const { return vipCardNumber_; }
    const std::shared_ptr<ui::Label>& VIPFreeTimes() const { return vipFreeTimes_; }
    // The value label of detail row `tag` (5 to 10), null before the rows are built.
    std::shared_ptr<ui::Label> rowValue(int tag) const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidUnload() override;
    // Part "view" in portrait and landscape.
    static const ui::Layout& layoutTable();

  private:
    void applyEntry(int index, const std::string& value);
    void fitAddress();

    int isFirstLoading_ = 0;
    bool isVIP_value_ = false;
    ui::ViewPtr vipCard_, regularCard_;
    std::shared_ptr<ui::Label> userName_value_, number_, brand_;
    std::shared_ptr<ui::Label> vipType_, vipCardNumber_, vipFreeTimes_;
    std::shared_ptr<ui::Button> passwordButton_;
    ui::ViewPtr rowsHolder_;
};

}  // namespace queries
