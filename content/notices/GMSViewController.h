// GMSViewController: the operator's common SMS instructions ("常用短信"), a page of the query
// section. The list comes from the server ten instructions a page (business code 49) and
// grows while the outer scroller nears its end, until as many entries as the server counts
// have arrived (those dropped for a missing value included) or a page comes back empty; each row
// shows the instruction's name and the text to send, with a send control ("发送") whose tag is its
// row. Sending hands the text to the SMS composer addressed to the service number 40517; a sent
// row's control reads "已发送" and takes no more touches. The view stays hidden until a page has
// arrived; every appearance before that asks again. The query section makes the screen once by its
// class name. Thread rule: main thread only.
#pragma once

#include "DataFlow/DataStruct.h"
#include "content/notices/SmsInstructions.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Composer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "shell/OverTimeViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace content {

class GMSViewController : public shell::OverTimeViewController,
                          public ui::TableViewDataSource,
                          public ui::TableViewDelegate,
                          public ui::MessageComposeDelegate {
  public:
    GMSViewController();
    const char* className() const override { return "GMSViewController"; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o,
                                                   double duration) override;

    // A page: the stored answer under the session's "localCusion" "gmsInfo" when there is
    // one, else the server's; nothing while a request runs.
    void requestSMSData();
    void requestSMSbyTiming(int flag);
    void receiveSMSData(std::shared_ptr<dataflow::DataStruct> result);
    // A row's send control: hands the row's text to the composer, or explains why not.
    void sendSMS(const std::shared_ptr<ui::Button>& sender);
    void displaySMSComposerSheet();
    void didFinish(ui::MessageComposeViewController& composer,
                   ui::MessageComposeResult result) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void receivedCancelNotification();

    // "currPage_" and "cusionFlag_" (integers).
    core::Value valueForKey(std::string_view key) const override;

    int numberOfRows(ui::TableView&, int) override { return int(list_.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table,
                                                  const ui::IndexPath& ip) override;
    double heightForRow(ui::TableView&, const ui::IndexPath& ip) override;

    const std::shared_ptr<ui::ScrollView>& GMSScrollView() const { return GMSScrollView_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::vector<std::string>& ServiceTypeArray_() const { return list_.names; }
    const std::vector<std::string>& ServiceCodeArray_() const { return list_.texts; }
    const std::vector<std::string>& editCount_() const { return list_.edits; }
    const core::Value& receiveArray_() const { return receiveArray_value_; }
    int currPage_() const { return currPage_value_; }
    int cusionFlag_() const { return cusionFlag_value_; }
    int totalCount_() const { return totalCount_value_; }
    bool isLoading() const { return isLoading_ != 0; }
    // Whether the server has entries the list has not received yet.
    bool hasMorePages() const;
    int isFirstLoading() const { return isFirstLoading_; }
    int selectCount_() const { return selectCount_value_; }
    const std::shared_ptr<ui::Button>& cellBt_() const { return cellBt_value_; }
    const ui::ViewPtr& noDataPanel() const { return noDataPanel_; }

    static constexpr int kCode = 49;
    static constexpr const char* kServiceNumber = "40517";
    static constexpr const char* kCellIdentifier = "cellIdentifier";
    static constexpr const char* kSendTitle = "发送";
    static constexpr const char* kSentTitle = "已发送";
    static constexpr const char* kCannotSendText = "您的设备不能发送短信";
    static constexpr const char* kNoComposerText = "iOS版本过低,iOS4.0以上才支持程序内发送短信";
    // The first system version with the in-app SMS composer.
    static constexpr int kComposerSystemVersion = 4;

  private:
    // The table as tall as its rows and the scroller's content around them, the rows' height
    // added to the heights that `list` and `content` give for `o`.
    void placeList(const ui::LayoutRow& list, const ui::LayoutRow& content,
                   ui::InterfaceOrientation o);
    double tableContentHeight() const;

    std::shared_ptr<ui::ScrollView> GMSScrollView_;
    std::shared_ptr<ui::TableView> tableView_;
    ui::ViewPtr noDataPanel_;
    SmsInstructions list_;
    core::Value receiveArray_value_;
    int currPage_value_ = 1;
    int cusionFlag_value_ = 0;
    int totalCount_value_ = 0;
    // Entries received, those dropped for a missing value included, and whether a later page
    // came back empty: what decides whether another page is asked for.
    int received_ = 0;
    bool lastPageReached_ = false;
    int isLoading_ = 0;
    int isFirstLoading_ = 0;
    int selectCount_value_ = -1;
    std::shared_ptr<ui::Button> cellBt_value_;
};

}  // namespace content
