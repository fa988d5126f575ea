// ROZavuHDGiftListSortVC: the redemption ranking ("lpph", opened by the mall home with
// {"interfaceName", "titleName"}): three ranking tabs ("月排行", "历史排行", "新品排行") sending
// "topType" 3, 0 and 5, pages of 20 asked for by the 1-based "ioffset", the gift row without
// its delivery hint, and a tap opening the gift's detail page. The interface is public: the
// screen never asks for a login and leaves the mall session alone; a failure keeps the rows
// and asks the same "ioffset" again, or offers the retry button when no row is shown.
// Thread rule: main thread only.
#pragma once

#include "mall/frame/base/MallWidgets.h"
#include "mall/frame/home/ROZavuHDDetailViewController.h"
#include "mall/frame/lists/MallGiftRow.h"
#include "mall/frame/lists/ROZavuHDGitfListTableViewController.h"
#include "mall/frame/protocol/MallAnswerHandler.h"
#include "platform/ui/AlertView.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace mall::frame {

class ROZavuHDGiftListSortVC : public ROZavuHDGitfListSortTableViewController,
                               public MallListTitleQuery,
                               public MallRequestReceiver,
                               public ui::AlertViewDelegate {
  public:
    static constexpr int kPageSize = 20;
    static constexpr const char* kEmptyText = "系统暂无此类礼品！";

    ROZavuHDGiftListSortVC();
    ~ROZavuHDGiftListSortVC() override;
    const char* className() const override { return "ROZavuHDGiftListSortVC"; }

    void setListTitleQuery(const core::Value& query) override { giftRankingDict_ = query; }
    void setGiftRankingDict(const core::Value& query) { giftRankingDict_ = query; }
    const core::Value& giftRankingDict() const { return giftRankingDict_; }
    const std::vector<nlohmann::json>& giftListArray() const { return gifts_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void setLandScapeView() override;
    void setPortraitView() override;

    void grabURLInBackground();
    void getGiftListByParam(int param) override;
    void reloadGiftlistOnChoose();
    void reload();
    void scrollToTop();

    bool loadMore() override;
    void willBeginLoadingMore() override;
    void loadMoreCompleted() override;
    void addItemsOnBottom();

    void requestFinished(const MallFinishedRequest& request) override;
    void requestFailed(const MallFinishedRequest& request) override;
    void alertViewClickedButtonAtIndex(ui::AlertView&, int) override {}

    int numberOfRows(ui::TableView&, int) override { return int(gifts_.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath&) override;
    double heightForRow(ui::TableView&, const ui::IndexPath&) override { return kGiftRowHeight; }
    void didSelectRow(ui::TableView& table, const ui::IndexPath& ip) override;
    void todownloadPicture(int buttonTag);

    int pageNo() const { return iPageNo_; }
    const MallRequestBean& requestBeanDict() const { return requestBean_; }
    const MallFetchedPictures& loadingImage() const { return loadingImage_; }
    const std::shared_ptr<ui::Button>& reloadButton() const { return reload_; }
    std::shared_ptr<ROZavuHDGiftListTableFooterView> footer() const {
        return std::dynamic_pointer_cast<ROZavuHDGiftListTableFooterView>(footerView());
    }
    const std::shared_ptr<ui::AlertView>& lastAlert() const { return lastAlert_; }
    const std::shared_ptr<ROZavuHDUserAuthentication>& userAuthentication() const {
        return userAuthentication_;
    }

  private:
    std::string interfaceName() const;
    void send();
    void placeRetryButton();
    void showAlert(const MallAlert& alert);
    void keepRowsOrOfferRetry();
    static int ioffsetFor(int pageNo) { return (pageNo - 1) * 20 + 1; }
    MallAnswerHandler handler() const;

    core::Value giftRankingDict_;
    std::vector<nlohmann::json> gifts_;
    MallRequestBean requestBean_;
    std::shared_ptr<ROZavuHDUserAuthentication> userAuthentication_;
    int iPageNum_ = kPageSize, iPageNo_ = 1;
    MallFetchedPictures loadingImage_;
    std::shared_ptr<ui::Button> reload_;
    ui::Size size_{742, 650};
    std::shared_ptr<ui::AlertView> lastAlert_;
};

}  // namespace mall::frame
