// NoticeViewController: the itemised-bill page of the query menu. It offers the last six
// months on a row of buttons (tap or swipe) and, below them, the record types the subscriber
// may read. The types come from the access check (`BillDetailDialogViewController`), shown
// over the whole screen when the menu opens the page before any check has succeeded; they
// are kept for the rest of the run. Choosing a type opens its records for the selected month
// (`NoticeDetailViewController`) over this page.
// The query menu sets "noticeTabPressed_" to 1 (named property) each time it shows the page.
// Thread rule: main thread only.
#pragma once

#include "platform/core/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "queries/itemised/BillDetailDialogViewController.h"
#include "queries/itemised/NoticeDetailViewController.h"
#include "shell/ScreenKit.h"

#include <memory>
#include <vector>

namespace queries {

class NoticeViewController : public shell::OverTimeViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public BillDialogboxViewDelegate {
  public:
    static constexpr int kFirstMonthTag = 111;
    static constexpr int kMonths = 6;

    NoticeViewController();
    ~NoticeViewController() override;
    const char* className() const override { return "NoticeViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // Parts "view", "back" (the list's frame), "picture" and "table".
    static const ui::Layout& layoutTable();

    void setNoticeTabPressed_(int v) { noticeTabPressed_ = v; }
    int noticeTabPressed_value() const { return noticeTabPressed_; }
    void dialogResponseData(const core::Value& list) override;
    // Re-attaches both swipes (after the records page closed).
    void addGesture();
    void dobutton(ui::Button& b);
    void handleSwipeFrom(ui::SwipeDirection direction);

    // "noticeTabPressed_".
    core::Value valueForKey(std::string_view key) const override;
    bool setValueForKey(std::string_view key, const core::Value& value) override;

    int numberOfRows(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath&) override;
    double heightForRow(ui::TableView&, const ui::IndexPath&) override { return 55; }
    void didSelectRow(ui::TableView&, const ui::IndexPath&) override;

    int currYear() const { return currYear_; }
    int currMonth() const { return currMonth_; }
    const std::vector<int>& Montharray() const { return Montharray_; }
    int selectMonthTag() const { return selectMonthTag_; }
    int selectMonth() const { return selectMonth_; }
    int haveDataflag() const { return haveDataflag_; }
    const core::Value& tableArray() const { return tableArray_; }
    bool hasSwipes() const { return leftGesture_ != 0 && rightGesture_ != 0; }
    const std::shared_ptr<BillDetailDialogViewController>& billDetail() const {
        return billDetail_;
    }
    const std::shared_ptr<NoticeDetailViewController>& notice() const { return notice_; }

    std::shared_ptr<ui::View> viewBack;
    std::shared_ptr<ui::ImageView> imagess, Yearimage, circleImageView;
    std::shared_ptr<ui::Label> YearView_;
    std::shared_ptr<ui::TableView> TableView_;
    std::shared_ptr<ui::Button> nextBt;

  private:
    std::shared_ptr<NoticeViewController> self();
    void removeGestures();
    std::shared_ptr<ui::Button> monthButton(int tag);

    int currYear_ = 0, currMonth_ = 0;
    std::vector<int> Montharray_;
    int selectMonthTag_ = kFirstMonthTag;
    int selectMonth_ = 0;
    int haveDataflag_ = 0;
    int noticeTabPressed_ = 0;
    core::Value tableArray_ = core::Value::array();
    int leftGesture_ = 0, rightGesture_ = 0;
    std::shared_ptr<BillDetailDialogViewController> billDetail_;
    std::shared_ptr<NoticeDetailViewController> notice_;
    core::ObserverToken gestureObserver_;
};

}  // namespace queries
