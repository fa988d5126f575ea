// M3PayHistoryViewController: "交费历史", one list of the subscriber's payments in the
// current month and the five months before it, the current month first, each with its date,
// time, channel and amount, under a strip of the six month names and the period covered.
// Without a payment in that time the screen says "尊敬的用户，您好！您最近6个月无交费历史".
// The history is fetched with business code 1301 (the common header alone) until one answer
// succeeds; afterwards the screen keeps it and asks no more.
// Thread rule: main thread only.
#pragma once

#include "DataFlow/DataStruct.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"
#include "queries/bills/BillMonths.h"
#include "shell/ScreenKit.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace queries {

class M3PayHistoryViewController : public shell::OverTimeViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
  public:
    static constexpr int kSlots = 6;
    static constexpr const char* kNoPaymentText = "尊敬的用户，您好！您最近6个月无交费历史";

    struct Payment {
        std::string date, time, channel, amount;
    };
    // The payments by month slot (0 the current month, s months back) and each slot's mark:
    // "-1" no entry in the answer, "1" an entry without payments, "0" payments present.
    struct Slots {
        std::array<std::vector<Payment>, kSlots> payments;
        std::array<std::string, kSlots> effect;
    };

    M3PayHistoryViewController();
    const char* className() const override { return "M3PayHistoryViewController"; }

    void payBillRequest();
    void receivePayBillData(std::shared_ptr<dataflow::DataStruct> data);
    void showNodata();
    void payForPage();
    double getHeaderHeight() const { return 40; }
    // Files the answer's month entries into slots and gathers every payment of the six
    // months into slot 0, the current month's first.
    static Slots sortIntoSlots(const core::Value& monthEntries, int currentMonth);

    int isFirstLoading() const { return isFirstLoading_; }
    const std::string& endTime() const { return endTime_; }
    const std::vector<Payment>& shownPayments() const { return slots_.payments[0]; }
    const std::shared_ptr<ui::TableView>& payDetailTableView() const { return table_; }
    const std::shared_ptr<ui::Button>& goPayBtn_() const { return goPayBtn_value_; }
    const std::shared_ptr<ui::TextView>& infoTextView_() const { return infoTextView_value_; }
    const std::shared_ptr<ui::Label>& timeText_() const { return timeText_value_; }
    const std::shared_ptr<ui::Label>& firstYearView_() const { return firstYearView_value_; }
    const std::shared_ptr<ui::Label>& secondYearView_() const { return secondYearView_value_; }
    const std::shared_ptr<ui::ImageView>& segYearView_() const { return segYearView_value_; }
    std::shared_ptr<ui::Button> monthButton(int tag) const;
    const ui::ViewPtr& noDataView() const { return noDataView_; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidUnload() override;
    // Part "view" in portrait and landscape.
    static const ui::Layout& layoutTable();

    int numberOfRows(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table,
                                                  const ui::IndexPath& ip) override;
    double heightForRow(ui::TableView& table, const ui::IndexPath& ip) override;

  private:
    bool slotShown() const;

    CurrentDate now_;
    Slots slots_;
    int isFirstLoading_ = 0;
    int currPage_ = 0;
    std::string endTime_;

    std::shared_ptr<ui::ScrollView> scrollView_;
    ui::ViewPtr perBillView_;
    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<ui::ImageView> bgView_;
    std::array<std::shared_ptr<ui::Button>, kSlots> monthBtns_;
    std::shared_ptr<ui::Button> oldBtn_;
    std::shared_ptr<ui::Button> goPayBtn_value_;
    std::shared_ptr<ui::TextView> infoTextView_value_;
    std::shared_ptr<ui::ImageView> circleView_;
    std::shared_ptr<ui::Label> firstYearView_value_, secondYearView_value_;
    std::shared_ptr<ui::ImageView> segYearView_value_;
    std::shared_ptr<ui::Label> timeText_value_, numberText_;
    ui::ViewPtr noDataView_;
};

}  // namespace queries
