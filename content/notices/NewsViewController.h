// NewsViewController: the operator's notices ("澜川公告"), a full page over the home page. The
// list comes from the server ten notices a page (business code 31); the next page is asked
// for when the last row is shown, until the server's "TotalCount" notices are held. Notices
// that arrived as push messages carry the read mark of their message-store entry; an
// unread one shows a dot until it is opened. A tap opens the notice's detail page (code 35)
// and marks the notice read in the message store (on a thread of its own), then refreshes
// the home page's unread count and lowers the application badge on the main thread.
// The home page makes the screen by its class name, sets "bussinessDirCode_" and
// "currPage_" and starts the first page by setting "requestDataByCode" to 31.
// Thread rule: main thread only.
#pragma once

#include "DataFlow/DataStruct.h"
#include "platform/ui/TableView.h"
#include "shell/DetailBaseViewController.h"

#include <memory>
#include <string>

namespace content {

class NewsViewController : public shell::DetailBaseViewController,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate {
  public:
    NewsViewController();
    const char* className() const override { return "NewsViewController"; }

    void viewDidLoad() override;
    // Cancels a running page request ("cancel_notification") before leaving.
    void goBack() override;

    // Shows the busy indicator and asks for the page `currPage_` with `code`.
    void requestDataByCode(int code);
    void receiveData(std::shared_ptr<dataflow::DataStruct> result);
    // The next page when fewer notices are held than the server has and no request runs.
    void reloadMore();
    // Copies the read marks of the message store's "guest" list (type 0) or the signed-in
    // number's list (type 1) into `notices`.
    void mbInfoRefresh(core::Array& notices, int switchType);
    // Marks the notice of `selectCount_` read in the message store on a thread of its own,
    // then refreshes the home page's count and the badge on the main thread.
    void setReadForItem();
    void receivedCancelNotification();

    // "currPage_" (integer) and "bussinessDirCode_" (text); setting "requestDataByCode" to
    // a business code sends it.
    core::Value valueForKey(std::string_view key) const override;
    bool setValueForKey(std::string_view key, const core::Value& value) override;

    int numberOfRows(ui::TableView&, int) override { return int(listArray_.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table,
                                                  const ui::IndexPath& ip) override;
    double heightForRow(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
    void didSelectRow(ui::TableView& table, const ui::IndexPath& ip) override;

    const std::shared_ptr<ui::TableView>& contentTableView() const { return contentTableView_; }
    const core::Array& listArray() const { return listArray_; }
    int currPage_() const { return currPage_value_; }
    void setCurrPage_(int page) { currPage_value_ = page; }
    const std::string& bussinessDirCode_() const { return bussinessDirCode_value_; }
    void setBussinessDirCode_(std::string code) { bussinessDirCode_value_ = std::move(code); }
    bool isLoading() const { return isLoading_ != 0; }
    int totalCount() const { return totalCount_; }
    int selectCount_() const { return selectCount_value_; }
    // The no-data panel (null until an empty first page arrived).
    const ui::ViewPtr& noDataPanel() const { return noDataPanel_; }

    static constexpr int kCode = 31;
    static constexpr int kDetailCode = 35;
    static constexpr double kRowHeight = 65;
    static constexpr const char* kCellIdentifier = "BusinessCellIdentifier";

  private:
    std::shared_ptr<ui::TableView> contentTableView_;
    ui::ViewPtr noDataPanel_;
    core::Array listArray_;
    int currPage_value_ = 1;
    std::string bussinessDirCode_value_;
    int isLoading_ = 0;
    int totalCount_ = 0;
    int selectCount_value_ = -1;
};

}  // namespace content
