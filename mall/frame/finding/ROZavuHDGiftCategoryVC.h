// ROZavuHDGiftCategoryVC: the mall's gift categories ("lpdzxlcqjk", no login) as one list of
// big kinds that open and close in place: a big kind shows its middle kinds under it, a middle
// kind its small kinds; a small kind opens its gift list ("ROZavuHDGiftListVC", interface
// "lpxlcxlpjk"). Closing a kind removes everything open under it. The list lies in the content
// pane under the mall bar, whose back button leaves the screen. A failure shows its alert over
// a white panel whose "再试试" asks again.
// Thread rule: main thread only.
#pragma once

#include "mall/frame/base/ROZavuHDBaseViewController.h"
#include "mall/frame/protocol/MallAnswerHandler.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableView.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <vector>

namespace mall::frame {

// One category row: the answer's record rewritten with "KindName", "KindCode", "KindId",
// "KindLevel" ("0" big, "2" middle, "4" small) and, on big and middle kinds, "FLAG" ("1"
// closed, "0" open); its children ("Objects") are the rows themselves, shared, so that opening
// and closing marks the very rows the list shows. A small kind has no `objects`.
struct MallCategoryNode {
    nlohmann::json record;
    std::optional<std::vector<std::shared_ptr<MallCategoryNode>>> objects;
};
using MallCategoryRow = std::shared_ptr<MallCategoryNode>;
// The answer's tree ("retInfo": big kinds, each with "middleKindDTOs", each with
// "smallKindDTOs") as rows of big kinds, all closed.
std::vector<MallCategoryRow> mallCategoryRows(const nlohmann::json& retInfo);

class ROZavuHDGiftCategoryVC : public ROZavuHDBaseViewController,
                               public MallRequestReceiver,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public ui::AlertViewDelegate {
  public:
    static constexpr int kArrowTag = 1;

    ROZavuHDGiftCategoryVC();
    ~ROZavuHDGiftCategoryVC() override;
    const char* className() const override { return "ROZavuHDGiftCategoryVC"; }

    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation o) override {
        return o == ui::InterfaceOrientation::Portrait;
    }
    void setInitLandScapeView() override;
    void setInitPortraitView() override;
    void setLandScapeView() override;
    void setPortraitView() override;

    void grabURLInBackground();
    void reload();
    void requestFinished(const MallFinishedRequest& request) override;
    void requestFailed(const MallFinishedRequest& request) override;
    void alertViewClickedButtonAtIndex(ui::AlertView&, int) override {}

    int numberOfRows(ui::TableView&, int) override { return int(rows_.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath&) override;
    double heightForRow(ui::TableView&, const ui::IndexPath&) override { return 44; }
    void didSelectRow(ui::TableView& table, const ui::IndexPath& ip) override;
    // Removes `list` and everything open below each of its rows.
    void miniMizeThisRows(const std::vector<MallCategoryRow>& list);

    const std::vector<MallCategoryRow>& giftCategoryArray() const { return rows_; }
    const std::shared_ptr<ui::TableView>& giftCategoryTableView() const { return table_; }
    const ui::ViewPtr& tempView() const { return tempView_; }
    const std::shared_ptr<ui::Button>& reloadButton() const { return reload_; }
    const std::shared_ptr<ui::AlertView>& lastAlert() const { return lastAlert_; }
    const std::shared_ptr<ROZavuHDUserAuthentication>& userAuthentication() const {
        return userAuthentication_;
    }

  private:
    MallAnswerHandler handler() const;
    void showAlert(const MallAlert& alert);
    void setArrow(const ui::IndexPath& ip, const char* picture);

    ui::Size size_{742, 672};
    std::vector<MallCategoryRow> rows_;
    std::shared_ptr<ui::TableView> table_;
    ui::ViewPtr tempView_;
    std::shared_ptr<ui::Button> reload_;
    std::shared_ptr<ROZavuHDUserAuthentication> userAuthentication_;
    std::shared_ptr<ui::AlertView> lastAlert_;
};

}  // namespace mall::frame
