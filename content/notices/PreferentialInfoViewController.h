// PreferentialInfoViewController: the promotions ("优惠信息"), a full page over the home page
// with a grid of picture tiles, ten promotions a page (business code 32). Each page is asked
// first from the answer cache only; when the cache has no answer the same page is asked from
// the server with the busy indicator. Scrolling near the end asks for the next page until the
// server's "TotalCount" promotions are placed. A tap on a tile opens its detail page (code
// 36); a tap lock shared by every promotions screen (the session's "tickCount") ignores
// further taps for half a second.
// Thread rule: main thread only.
#pragma once

#include "DataFlow/DataStruct.h"
#include "content/notices/PromotionGrid.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "shell/DetailBaseViewController.h"

#include <memory>
#include <vector>

namespace content {

class PreferentialInfoViewController : public shell::DetailBaseViewController,
                                       public ui::ScrollViewDelegate {
  public:
    PreferentialInfoViewController();
    const char* className() const override { return "PreferentialInfoViewController"; }

    void viewDidLoad() override;
    void willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o,
                                                   double duration) override;
    void goBack() override;

    // The next page, unless every promotion is placed or a request runs.
    void requestAccountData();
    // Sends code 32 with `flag` as the cache-only flag (0: from the server, busy indicator).
    void requestPromotionbyTiming(int flag);
    void receivePreferentialInfoData(std::shared_ptr<dataflow::DataStruct> result);
    // A tile's button: opens the promotion of its tag unless the tap lock is on.
    void singleTapAction(const ui::Button& sender);
    // Releases the tap lock (shared by every promotions screen, so not bound to this one).
    static void handleTimer();
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void receivedCancelNotification();

    // "currPage_" and "cusionFlag_" (integers).
    core::Value valueForKey(std::string_view key) const override;

    const std::shared_ptr<ui::ScrollView>& imageScrollView() const { return imageScrollView_; }
    const core::Array& infoArray_() const { return infoArray_value_; }
    int currPage_() const { return currPage_value_; }
    int cusionFlag_() const { return cusionFlag_value_; }
    bool isLoading() const { return isLoading_ != 0; }
    int totalCount() const { return totalCount_; }
    int alreadyCount() const { return grid_.alreadyCount(); }
    double startY() const { return grid_.startY(); }
    int selectCount_() const { return selectCount_value_; }
    // The tiles' buttons in placing order (tag = index).
    const std::vector<std::shared_ptr<ui::Button>>& tileButtons() const { return tileButtons_; }
    const ui::ViewPtr& noDataPanel() const { return noDataPanel_; }

    static constexpr int kCode = 32;
    static constexpr int kDetailCode = 36;
    static constexpr const char* kTapLockKey = "tickCount";
    static constexpr std::chrono::milliseconds kTapLock{500};

  private:
    void placeTiles(const core::Array& page);

    std::shared_ptr<ui::ScrollView> imageScrollView_;
    ui::ViewPtr noDataPanel_;
    std::vector<std::shared_ptr<ui::Button>> tileButtons_;
    std::shared_ptr<core::Timer> tapTimer_;
    core::Array infoArray_value_;
    PromotionGrid grid_;
    int currPage_value_ = 0;
    int cusionFlag_value_ = 0;
    int isLoading_ = 0;
    int totalCount_ = 0;
    int selectCount_value_ = -1;
};

}  // namespace content
