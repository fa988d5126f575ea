// PhoneBelongingViewController: the home-location page of the query section. The user types
// a mobile number of the operator; the page checks it, asks for its province and city
// (business code 85) and shows them above the fixed hint. The field takes digits only and
// never more than 11 of them.
// Thread rule: main thread only.
#pragma once

#include "DataFlow/DataStruct.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "shell/ScreenKit.h"

#include <memory>
#include <string>

namespace places::numbers {

class PhoneBelongingViewController : public shell::OverTimeViewController,
                                     public ui::TextFieldDelegate {
  public:
    PhoneBelongingViewController();
    const char* className() const override { return "PhoneBelongingViewController"; }

    static constexpr const char* kPrompt = "请您输入11位澜川通信手机号码";

    void viewDidLoad() override;
    // Parts "view", "queryText" and "queryButton" in portrait and landscape.
    static const ui::Layout& layoutTable();

    // The number check and, for a valid number, the request.
    void dobutton();
    void receiveDetailData(std::shared_ptr<dataflow::DataStruct> result);
    // Back to the state without a result.
    void Initialize_position();

    bool shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                       const std::string& replacement) override;
    bool textFieldShouldClear(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;

    // "queryText": the number to look up.
    core::Value valueForKey(std::string_view key) const override;

    const std::shared_ptr<ui::TextField>& queryText() const { return queryText_; }
    const std::shared_ptr<ui::Button>& queryButton() const { return queryButton_; }
    const std::shared_ptr<ui::TextView>& textdata() const { return textdata_; }
    const std::shared_ptr<ui::TextView>& textview() const { return textview_; }

  private:
    std::shared_ptr<ui::TextField> queryText_;
    std::shared_ptr<ui::Button> queryButton_;
    std::shared_ptr<ui::TextView> textdata_;
    std::shared_ptr<ui::TextView> textview_;
};

}  // namespace places::numbers
