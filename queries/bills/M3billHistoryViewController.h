// M3billHistoryViewController: "我的账单", the bill of the current month (up to now, not yet
// billed) and of the five months before it, one page per month in a horizontal pager that
// six month buttons also select. Each month is fetched once with business code 1101 and
// shown as a list (header, total, one row per fee category); a category of a past month
// unfolds its items under it. A month the server has no bill for shows the server's text
// (message category 2) or "尊敬的用户，您好，当前月份无历史账单" on its page.
//
// Pages are numbered 0 to 5; page 5 is the current month and page p the month 5 - p months
// before it. Month buttons carry their page number as tag; page p's view carries tag p + 1.
// Each page's list shows the rows of its own month.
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
#include <optional>
#include <string>
#include <vector>

namespace queries {

class M3billHistoryViewController : public shell::OverTimeViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate {
  public:
    static constexpr int kPages = 6;
    static constexpr int kCurrentPage = 5;
    static constexpr int kFootnoteTag = 1001;
    static constexpr double kCategoryRowHeight = 55;
    static constexpr double kItemRowHeight = 26;
    static constexpr const char* kNoBillText = "尊敬的用户，您好，当前月份无历史账单";

    // One row of a month's list. A category row keeps its items in `sub`; an item row
    // (`level` 2) carries the number of its category.
    struct Row {
        std::optional<std::string> title, detail;
        std::vector<Row> sub;
        int level = 1;          // "Class": 1 header, total and categories; 2 items
        bool expanded = false;  // "Expand"
        int number = 0;         // "Number": position of the top-level row in the answer
    };

    M3billHistoryViewController();
    const char* className() const override { return "M3billHistoryViewController"; }

    // The two-digit month of the selected page, the month field of code 1101.
    std::string getSelectMonth() const;
    // Shows the busy indicator and asks for the selected month (code 1101).
    void requestFeebyTiming(int unused = 0);
    void receiveCallBillData(std::shared_ptr<dataflow::DataStruct> data);
    // The action of the month buttons (tag = page).
    void monthSelect(const std::shared_ptr<ui::Button>& button);
    void payForPage();
    // Shows `text` with the exclamation picture on the selected page.
    void showError(const std::string& text);
    // The rows of an answer of code 1101 (header, total, categories).
    static std::vector<Row> initDataArray(const core::Value& answer);
    // Height of the selected page's list: every row shown plus 20 points.
    double getTotalHeight() const;

    int currPage_() const { return currPage_value_; }
    void setCurrPage_(int page) { currPage_value_ = page; }
    int numberOfRow() const { return numberOfRow_; }
    bool isPageLoaded(int page) const { return loaded_.at(static_cast<size_t>(page)); }
    const std::vector<Row>& pageRows(int page) const { return rows_.at(static_cast<size_t>(page)); }
    const std::shared_ptr<ui::ScrollView>& scrollView_() const { return pager_; }
    const std::shared_ptr<ui::Button>& goPayBtn_() const { return goPayBtn_value_; }
    const std::shared_ptr<ui::ImageView>& circleView_() const { return circleView_value_; }
    const std::shared_ptr<ui::Label>& firstYearView_() const { return firstYearView_value_; }
    const std::shared_ptr<ui::Label>& secondYearView_() const { return secondYearView_value_; }
    const std::shared_ptr<ui::ImageView>& segYearView_() const { return segYearView_value_; }
    const std::shared_ptr<ui::Label>& timeText_() const { return timeText_value_; }
    const std::shared_ptr<ui::Label>& numberText_() const { return numberText_value_; }
    const std::shared_ptr<ui::TextView>& currTextView_() const { return currTextView_value_; }
    ui::ViewPtr pageView(int page) const;
    std::shared_ptr<ui::TableView> pageTable(int page) const;
    std::shared_ptr<ui::Button> monthButton(int page) const;

    // View life.
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidUnload() override;
    // Parts "view" and "goPay"; the hook sizes the footnote and the shown month's page.
    static const ui::Layout& layoutTable();
    void willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o,
                                                   double duration) override;

    // "getSelectMonth" for the request builder.
    core::Value valueForKey(std::string_view key) const override;

    // Lists.
    int numberOfRows(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table,
                                                  const ui::IndexPath& ip) override;
    double heightForRow(ui::TableView& table, const ui::IndexPath& ip) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& ip) override;
    // The pager's scrolling selects the month that comes into view.
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

  private:
    int pageOf(const ui::TableView& table) const;
    ui::ViewPtr makePage(int page) const;
    void fillPage(int page);
    void addFootnote(int page);
    void setRootContentSize(double width, double height);
    void resetMonthData();

    int currYear_ = 0, currMonth_ = 1;
    CurrentDate now_;
    int currPage_value_ = kCurrentPage;
    int loadPage_ = kCurrentPage;
    int numberOfRow_ = 0;
    std::array<bool, kPages> loaded_{};
    std::array<std::vector<Row>, kPages> rows_;
    std::array<int, kPages> pageRowCounts_{};
    std::array<int, kPages> pageCategoryCounts_{};
    bool isNotCurrentHasData = false;
    // A cache-only miss is answered by one plain resend; a miss on that resend ends there.
    bool resentAfterMiss_ = false;
    std::string oprTime_;

    std::shared_ptr<ui::ScrollView> pager_;
    ui::ViewPtr perBillView_;
    std::shared_ptr<ui::ImageView> bgView_;
    std::array<std::shared_ptr<ui::Button>, kPages> monthBtns_;
    std::shared_ptr<ui::Button> oldBtn_;
    std::shared_ptr<ui::Button> goPayBtn_value_;
    std::shared_ptr<ui::ImageView> circleView_value_;
    std::shared_ptr<ui::Label> firstYearView_value_, secondYearView_value_;
    std::shared_ptr<ui::ImageView> segYearView_value_;
    std::shared_ptr<ui::Label> timeText_value_, numberText_value_;
    std::shared_ptr<ui::TextView> currTextView_value_;
};

}  // namespace queries
