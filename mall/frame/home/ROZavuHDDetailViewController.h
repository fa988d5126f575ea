// ROZavuHDDetailViewController: the points mall's home, the root of the mall navigation. It
// shows the ten-entry menu (five entries need a confirmed mall login), keeps the last login
// hand-over and acts on it when it appears (user record first, then advertisements and
// recommended gifts, one request at a time under one busy indicator), and keeps the card-secret
// resend state handed to every order list.
// Answers are routed by the interface name of the request they belong to; an answer of a
// request superseded by a newer one of the same name is dropped. The home's requests are
// detached when the home goes.
// Thread rule: main thread only.
#pragma once

#include "mall/frame/base/DetailViewController.h"
#include "mall/frame/base/ROZavuHDBaseViewController.h"
#include "platform/core/Value.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mall::frame {

// The card-secret resend state: one object shared by every order list the home opens. The
// counters and the seconds are decimal texts; the buttons and labels are the views of each row.
struct MallCardSendState {
    using Buttons = std::map<std::string, std::shared_ptr<ui::Button>>;
    using Labels = std::map<std::string, std::shared_ptr<ui::Label>>;
    std::shared_ptr<core::Dictionary> tempCount = std::make_shared<core::Dictionary>();
    std::shared_ptr<Buttons> buttonArray = std::make_shared<Buttons>();
    std::shared_ptr<Labels> textLabel = std::make_shared<Labels>();
    std::shared_ptr<core::Dictionary> dingshiText = std::make_shared<core::Dictionary>();
};

// What an order list takes from the home.
class MallCardSendStateReceiver {
  public:
    virtual ~MallCardSendStateReceiver() = default;
    virtual void setCardSendState(const std::shared_ptr<MallCardSendState>& state) = 0;
};

// What a gift list takes (its query dictionary).
class MallGiftListInput {
  public:
    virtual ~MallGiftListInput() = default;
    virtual void setSmallWareListInDict(const core::Value& query) = 0;
};

// What a titled list (ranking, favourites) takes: "titleName" and "interfaceName".
class MallListTitleQuery {
  public:
    virtual ~MallListTitleQuery() = default;
    virtual void setListTitleQuery(const core::Value& query) = 0;
};

// A mall screen not yet built: the mall base with its bar and a title.
class ROZavuHDPlaceholderVC : public ROZavuHDBaseViewController {
  public:
    explicit ROZavuHDPlaceholderVC(std::string title, std::string forClass);
    const char* className() const override { return "ROZavuHDPlaceholderVC"; }
    void viewDidLoad() override;
    const std::string& title() const { return title_; }
    const std::string& forClass() const { return forClass_; }

  private:
    std::string title_, forClass_;
};

class ROZavuHDDetailViewController : public ROZavuHDBaseViewController,
                                     public MallHandoverReceiver,
                                     public MallRequestReceiver,
                                     public ROZavuHDUserAuthenticationDelegate,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate,
                                     public ui::AlertViewDelegate,
                                     public ui::TextFieldDelegate {
  public:
    static constexpr int kMenuTag = 696, kLoginAlertTag = 51, kTimeoutAlertTag = 1500;
    static constexpr int kBackgroundButtonTag = 2, kMenuPictureTag = 88, kMenuHolderTag = 89;
    static constexpr int kCategoryTags[3] = {797, 7979, 7978};
    static constexpr int kSearchFieldTag = 34, kTileTag = 200, kTileButtonTag = 10000;
    static constexpr int kCategoryTreeButtonTag = 798;

    ROZavuHDDetailViewController();
    ~ROZavuHDDetailViewController() override;
    const char* className() const override { return "ROZavuHDDetailViewController"; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void setInitLandScapeView() override;
    void setInitPortraitView() override;
    void setLandScapeView() override;
    void setPortraitView() override;

    void toSetROZavuUserAuthentication(const core::Value& handover) override;
    void enterCertain(const core::Value& handover) override;
    void toLoginViewController() override;

    // The requests.
    void getUserInfoHttpPost();
    void getAdvertisement();
    void getlptjGiftHttpPost();
    void categoryURLInBackground();
    void requestFinished(const MallFinishedRequest& request) override;
    void requestFailed(const MallFinishedRequest& request) override;

    // Menu table.
    int numberOfRows(ui::TableView& table, int) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath&) override;
    double heightForRow(ui::TableView&, const ui::IndexPath&) override { return 68; }
    void didSelectRow(ui::TableView& table, const ui::IndexPath& ip) override;
    void selectMenuRow(int row);
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;

    // Category overlay, over the mall navigation: three panels of category levels behind a
    // dimming layer whose uncovered part closes it.
    void openCategories();
    void closeView();
    void selectCategoryRow(int level, int row);
    // "全部分类" in the header of the first panel: the whole category tree on a screen of its
    // own ("ROZavuHDGiftCategoryVC").
    void openCategoryTree();
    bool categoriesShown() const;
    const ui::ViewPtr& categoryView() const { return categoryView_; }
    const ui::ViewPtr& categoryPanel(int level) const { return panels_[size_t(level)]; }
    const std::shared_ptr<ui::TableView>& categoryTable(int level) const {
        return categoryTables_[size_t(level)];
    }
    const std::vector<nlohmann::json>& categoryRows(int level) const {
        return categoryRows_[size_t(level)];
    }
    const std::shared_ptr<ui::Button>& categoryCloseArea() const { return closeArea_; }
    // What a second or third panel shows when the category chosen holds nothing: the text the
    // gift list of a category shows when it has no gifts, where the rows would stand.
    static constexpr const char* kEmptyCategoryText = "系统暂无此类礼品";
    // The big kinds of a category answer turned into category rows, level by level: names,
    // codes and ids under "KindName", "KindCode", "KindId", with "KindLevel" "0", "2", "4"
    // and the child rows under "Objects".
    static std::vector<nlohmann::json> categoryRowsFrom(const nlohmann::json& bigKinds);

    // Search box and the background button that ends its editing.
    void toSearch();
    void backgroundclick();
    bool textFieldShouldReturn(ui::TextField&) override { return false; }
    const std::shared_ptr<ui::TextField>& searchField() const { return searchField_; }
    const ui::ViewPtr& searchBox() const { return searchBox_; }

    // Recommended-gift grid: three tiles a row, each opening its gift.
    void lptjDisplay();
    ui::ViewPtr setTempView(int index);
    void imageViewPress(int tag);
    const std::shared_ptr<ui::ScrollView>& lptjScrollView() const { return grid_; }

    // Advertisement pager: one page per advertisement (button tag 1000 + i); an http or https
    // link opens the mall's advertisement page, any other link or none does nothing.
    static constexpr int kPagerTag = 100, kPageControlTag = 101, kAdvertButtonTag = 1000;
    void addressButtonPressed(int index);
    void changePage();
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    const std::shared_ptr<ui::ScrollView>& addressScrollView() const { return pager_; }
    const std::shared_ptr<ui::PageControl>& pageControl() const { return pageControl_; }

    // The menu entries ("menuName", "menuDesc", "menuImage").
    static const std::vector<core::Value>& menuArray();
    const std::shared_ptr<MallCardSendState>& cardSendState() const { return cardState_; }
    const core::Value& handover() const { return handover_; }
    const std::vector<std::string>& addressImages() const { return addressImages_; }
    const std::vector<std::string>& addressUrls() const { return addressUrls_; }
    const std::vector<nlohmann::json>& lptjGiftArray() const { return lptjGiftArray_; }
    const std::shared_ptr<ui::AlertView>& userInfoAlertView() const { return alertSlot_; }
    const std::shared_ptr<ui::AlertView>& lastAlert() const { return lastAlert_; }
    const std::shared_ptr<ui::TableView>& menuTable() const { return menu_; }
    // The interface names of the requests sent, oldest first.
    const std::vector<std::string>& sent() const { return sent_; }
    bool busy() const { return busy_; }

  private:
    void buildSearchBox();
    void buildCategoryOverlay();
    void attachCategoryOverlay();
    void showCategoryPanel(int level, bool shown, const char* type, const char* subtype);
    // Puts the empty category's text into the table of `level` when it has no rows, and takes
    // it away when it has.
    void showCategoryEmptyState(int level);
    void setOrientationPictures(bool landscape);
    void send(const std::string& name, MallRequestBean bean);
    void showFailureAlert();
    void push(const std::string& className, const std::string& title,
              const std::function<void(const ui::ViewController::Ptr&)>& give = {});
    void busyOn();
    void busyOff();

    core::Value handover_;
    bool hasHandover_ = false;
    std::shared_ptr<MallCardSendState> cardState_;
    std::shared_ptr<ui::TableView> menu_;
    std::shared_ptr<ui::Button> backgroundButton_;
    std::shared_ptr<ui::ImageView> menuPicture_;
    std::shared_ptr<ui::ScrollView> grid_;
    ui::ViewPtr searchBox_;
    std::shared_ptr<ui::TextField> searchField_;
    ui::ViewPtr categoryView_;
    std::shared_ptr<ui::Button> closeArea_;
    ui::ViewPtr panels_[3];
    std::shared_ptr<ui::ImageView> panelPictures_[3];
    std::shared_ptr<ui::TableView> categoryTables_[3];
    std::vector<nlohmann::json> categoryRows_[3];
    ui::ViewPtr emptyCategory_[3];
    void buildPager();
    ui::ViewPtr adPanel_;
    std::shared_ptr<ui::ScrollView> pager_;
    std::shared_ptr<ui::PageControl> pageControl_;
    std::vector<std::string> addressImages_, addressUrls_;
    std::vector<nlohmann::json> lptjGiftArray_;
    std::shared_ptr<ui::AlertView> alertSlot_, lastAlert_;
    std::map<std::string, net::RequestId> latest_;
    bool busy_ = false;
    std::vector<std::string> sent_;
};

}  // namespace mall::frame
