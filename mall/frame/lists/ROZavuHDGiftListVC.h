// ROZavuHDGiftListVC: the mall's one paged list of gifts. The opener's query
// (`MallGiftListQuery`, `setSmallWareListInDict`) names one of five interfaces: a search
// ("lpssjk"), a small category ("lpxlcxlpjk"), a brand ("lppplb"), the gifts the user can
// redeem ("wndhlp") or the local gifts ("bdlp"); the last two are login-bound. Pages of 20
// gifts, further pages asked for when a fling ends at the list's end, three sort tabs (points
// value up or down, sales, date); a tap opens the gift's detail page ("ROZavuHDGiftDetialVC").
// Answers go through the mall's answer handling configured for the mode, and the list
// base's flags decide whether a page is appended, dropped as stale or replaces the rows.
// A failed further page keeps the rows and asks the same page again; a failed first page
// shows the retry button.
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

class ROZavuHDGiftListVC : public ROZavuHDGitfListTableViewController,
                           public MallGiftListInput,
                           public MallRequestReceiver,
                           public ROZavuHDUserAuthenticationDelegate,
                           public ui::AlertViewDelegate {
  public:
    static constexpr int kPageSize = 20;
    static constexpr const char* kRetryTitle = "再试试";

    ROZavuHDGiftListVC();
    ~ROZavuHDGiftListVC() override;
    const char* className() const override { return "ROZavuHDGiftListVC"; }

    // The query; read at the first request.
    void setSmallWareListInDict(const core::Value& query) override { query_ = query; }
    const core::Value& smallWareListInDict() const { return query_; }
    const std::vector<nlohmann::json>& giftListArray() const { return gifts_; }
    void setGiftListArray(std::vector<nlohmann::json> gifts) { gifts_ = std::move(gifts); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void setLandScapeView() override;
    void setPortraitView() override;

    // Requests.
    void grabURLInBackground();
    void getGiftListByParam(int param) override;
    void reloadGiftlistOnChoose();
    void reload();
    void scrollToTop();

    // Load more.
    bool loadMore() override;
    void willBeginLoadingMore() override;
    void loadMoreCompleted() override;
    void addItemsOnBottom();

    // Answers and login.
    void requestFinished(const MallFinishedRequest& request) override;
    void requestFailed(const MallFinishedRequest& request) override;
    void toLoginViewController() override;
    void enterCertain(const core::Value& handover) override;
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;

    // Table.
    int numberOfRows(ui::TableView&, int) override { return int(gifts_.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath&) override;
    double heightForRow(ui::TableView&, const ui::IndexPath&) override { return kGiftRowHeight; }
    void didSelectRow(ui::TableView& table, const ui::IndexPath& ip) override;
    void todownloadPicture(int buttonTag);

    // State, for the screen's owner and tests.
    const std::string& busicode() const { return busicode_; }
    int pageNo() const { return iPageNo_; }
    int pramId() const { return pramId_; }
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
    // The footer text of an empty list in `mode`.
    static const char* emptyText(const std::string& mode);

  private:
    bool loginMode() const { return busicode_ == "wndhlp" || busicode_ == "bdlp"; }
    std::string queryText(const char* key) const;
    // A new bean for the query's interface with the mode's keys and "mobileProvince".
    MallRequestBean newBean(const std::string& name) const;
    void send();
    void placeRetryButton();
    void showAlert(const MallAlert& alert);
    // After an error or a failure: the rows stay and the same page is asked again, or, with
    // no rows, the retry button.
    void keepRowsOrOfferRetry();
    void takeGifts(std::vector<nlohmann::json> gifts);
    MallAnswerHandler handler() const;

    core::Value query_;
    std::vector<nlohmann::json> gifts_;
    MallRequestBean requestBean_;
    std::shared_ptr<ROZavuHDUserAuthentication> userAuthentication_;
    int iPageNum_ = kPageSize, iPageNo_ = 1, pramId_ = 1;
    bool appeared_ = false;
    std::string busicode_;
    MallFetchedPictures loadingImage_;
    std::shared_ptr<ui::Button> reload_;
    ui::Size size_{742, 650};
    std::shared_ptr<ui::AlertView> lastAlert_;
};

}  // namespace mall::frame
