// ROZavuHDCollectGift: the gifts the user has collected in the points mall ("sclb", pages of 20
// loaded as a fling ends at the list's end), opened from the mall home's "我的收藏" and the gift
// page's favourite alert with {"interfaceName": "sclb", "titleName": "我的收藏"}. A row opens the
// gift's page; the bar's delete button turns on edit mode, where rows are selected and the
// delete bar's "删除" removes them ("scsclp") and the list is asked again from page 1.
// A row's current points are its price for the user's brand when the gift supports that brand.
// List and delete answers are each read only when they answer the latest request of their
// interface; a failed page is asked again by the next load more, a failed first page offers
// the retry button.
// Thread rule: main thread only.
#pragma once

#include "mall/frame/home/ROZavuHDDetailViewController.h"
#include "mall/frame/lists/MallGiftRow.h"
#include "mall/frame/lists/ROZavuHDGitfListTableViewController.h"
#include "mall/frame/protocol/MallAnswerHandler.h"
#include "platform/ui/AlertView.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mall::gift {

class ROZavuHDCollectGift : public frame::ROZavuHDGitfListNoSortTableViewController,
                            public frame::MallListTitleQuery,
                            public frame::MallRequestReceiver,
                            public frame::ROZavuHDUserAuthenticationDelegate,
                            public ui::AlertViewDelegate {
  public:
    static constexpr int kPageSize = 20;
    static constexpr int kDeleteButtonTag = 2003;
    static constexpr int kDeleteDoneAlertTag = 13, kNothingSelectedAlertTag = 515;
    static constexpr const char* kEmptyText = "您还没有收藏任何礼品";
    static constexpr const char* kNoBrandText = "本礼品暂不支持您的手机品牌";

    ROZavuHDCollectGift();
    ~ROZavuHDCollectGift() override;
    const char* className() const override { return "ROZavuHDCollectGift"; }

    void setListTitleQuery(const core::Value& query) override { giftCollectDict_ = query; }
    void setGiftCollectDict(const core::Value& query) { giftCollectDict_ = query; }
    const core::Value& giftCollectDict() const { return giftCollectDict_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void setLandScapeView() override;
    void setPortraitView() override;

    void todelete();
    void tocancel();
    void todone();
    void grabURLInBackground();
    void reload();
    void deleteURLInBackground();
    void scrollToTop();
    void addItemsOnBottom();

    bool loadMore() override;
    void willBeginLoadingMore() override;
    void loadMoreCompleted() override;

    void requestFinished(const frame::MallFinishedRequest& request) override;
    void requestFailed(const frame::MallFinishedRequest& request) override;
    void toLoginViewController() override;
    void enterCertain(const core::Value& handover) override;
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;

    int numberOfRows(ui::TableView&, int) override { return int(giftListArray_.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath&) override;
    double heightForRow(ui::TableView&, const ui::IndexPath&) override { return 120; }
    bool canEditRow(ui::TableView&, const ui::IndexPath&) override { return true; }
    void didSelectRow(ui::TableView& table, const ui::IndexPath& ip) override;
    void didDeselectRow(ui::TableView& table, const ui::IndexPath& ip) override;
    void todownloadPicture(int buttonTag);

    // The current-points text of `record` for the brand number `brand` ("" when none).
    static std::string currentPoints(const nlohmann::json& record, const std::string& brand);

    const std::vector<nlohmann::json>& giftListArray() const { return giftListArray_; }
    const std::vector<nlohmann::json>& deleteGiftArray() const { return deleteGiftArray_; }
    const nlohmann::json& requestBeanDict() const { return requestBeanDict_; }
    const std::string& busiCode() const { return busiCode_; }
    int pageNo() const { return iPageNo_; }
    bool isdeleteStatus() const { return isdeleteStatus_; }
    const std::shared_ptr<ui::Button>& reloadButton() const { return reload_; }
    const std::shared_ptr<ui::Button>& deleteButton() const { return deleteButton_; }
    const ui::ViewPtr& deleteView() const { return deleteView_; }
    const std::shared_ptr<ui::AlertView>& lastAlert() const { return lastAlert_; }
    const frame::MallFetchedPictures& loadingImage() const { return loadingImage_; }
    std::shared_ptr<frame::ROZavuHDGiftListTableFooterView> footer() const {
        return std::dynamic_pointer_cast<frame::ROZavuHDGiftListTableFooterView>(footerView());
    }
    const std::shared_ptr<frame::ROZavuHDUserAuthentication>& userAuthentication() const {
        return userAuthentication_;
    }

  private:
    std::string queryText(const char* key) const;
    void send(const std::string& name);
    void showAlert(const frame::MallAlert& alert);
    void showLoginPrompt();
    void refreshFromFirstPage();
    void takeList(const nlohmann::json& retInfo);
    void afterFailure(bool listRequest);
    frame::MallAnswerHandler handler() const;

    core::Value giftCollectDict_;
    ui::Size size_{742, 650};  // the layout size; the frames come from the layout table
    std::vector<nlohmann::json> giftListArray_, deleteGiftArray_;
    nlohmann::json requestBeanDict_ = nlohmann::json::object();
    int iPageNum_ = kPageSize, iPageNo_ = 1;
    std::shared_ptr<frame::ROZavuHDUserAuthentication> userAuthentication_;
    std::shared_ptr<ui::Button> reload_, deleteButton_;
    frame::MallFetchedPictures loadingImage_;
    bool isdeleteStatus_ = false;
    bool busy_ = false;
    std::string busiCode_;
    ui::ViewPtr deleteView_;
    std::map<std::string, net::RequestId> latest_;
    std::shared_ptr<ui::AlertView> lastAlert_;
};

}  // namespace mall::gift
