// ROZavuHDSearchGiftVC: the mall's gift search. The form (gift name, subscriber brand, points
// range) opens the gift list in its search mode ("ROZavuHDGiftListVC", interface "lpssjk"); the
// name is checked when editing ends and before a search. Brand and range are chosen from pick
// lists in popovers. Under the form the recommended gifts ("lptj", no login) run as a looping
// strip of pages, three gifts to a page, with a leading copy of the last page and a trailing
// copy of the first, between which the strip jumps when it stops on a copy; a tile opens the
// gift's detail page ("ROZavuHDGiftDetialVC").
// Thread rule: main thread only.
#pragma once

#include "mall/frame/base/ROZavuHDBaseViewController.h"
#include "mall/frame/base/ROZavuHDSelectTableViewController.h"
#include "mall/frame/protocol/MallAnswerHandler.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Popover.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"

#include <nlohmann/json.hpp>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mall::frame {

// ---- The gift name ----
// The characters a gift name may hold, at most twenty of them.
inline constexpr const char* kMallGiftNamePattern =
    "[\\w\\s\\u4e00-\\u9fa5\\-（）()《》+\\.:：，,]{0,20}";
// Whether the name passes: its text without blanks and tabs at either end matches the
// pattern, or is empty.
bool mallGiftNameAcceptable(const std::string& text);
// Whether an edit replacing `range` (UTF-16 units) is allowed: only before offset 20.
bool mallGiftNameEditAllowed(ui::TextRange range);
// The value sent for a brand or points-range row ("" for any other text).
std::string mallSearchBrandValue(const std::string& row);
std::string mallSearchValueLevel(const std::string& row);

// ---- The recommended-gifts strip ----
inline constexpr double kMallPagerPageWidth = 560;
// The entries (indexes into the tripled list) on strip page `page` of `n` gifts: page 0 the
// leading copy, 1 to n the pages, n + 1 the trailing copy.
std::array<int, 3> mallPagerEntries(int page, int n);
// Where the strip jumps when it stops at offset `x` (none: it stays).
std::optional<double> mallPagerStopJump(double x, int n);
// The dot for offset `x` (before the indicator pins it to its range).
int mallPagerDot(double x, int n);

class ROZavuHDSearchGiftVC : public ROZavuHDBaseViewController,
                             public MallRequestReceiver,
                             public ui::TextFieldDelegate,
                             public ui::ScrollViewDelegate,
                             public ui::PopoverDelegate,
                             public ui::AlertViewDelegate,
                             public ROZavuHDSelectTableViewControllerDelegate {
  public:
    static constexpr int kPageControlTag = 1010;
    static constexpr int kTileTag = 200;
    static constexpr int kTileButtonTag = 100;
    static constexpr const char* kAnyBrand = "  不限用户品牌";
    static constexpr const char* kAnyValue = "  不限分值范围";

    ROZavuHDSearchGiftVC();
    ~ROZavuHDSearchGiftVC() override;
    const char* className() const override { return "ROZavuHDSearchGiftVC"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void setInitLandScapeView() override;
    void setInitPortraitView() override;
    void setLandScapeView() override;
    void setPortraitView() override;
    void didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) override;

    // The form.
    bool shouldChangeCharactersInRange(ui::TextField&, ui::TextRange range,
                                       const std::string&) override;
    void textFieldDidBeginEditing(ui::TextField&) override;
    void textFieldDidEndEditing(ui::TextField&) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    void backgroundclick();
    void selected1();
    void selected2();
    void selectName(const std::string& name) override;
    void killPopoversOnSight() override;
    void popoverDidDismiss(ui::Popover&) override { killPopoversOnSight(); }
    void toSearch();

    // The recommended gifts.
    void grabURLInBackground();
    void requestFinished(const MallFinishedRequest& request) override;
    void requestFailed(const MallFinishedRequest& request) override;
    ui::ViewPtr setTempView(int index);
    void imageViewPress(int tag);
    void scrollViewDidEndDecelerating(ui::ScrollView&) override;
    void scrollViewDidScroll(ui::ScrollView&) override;
    void changePage();
    void alertViewClickedButtonAtIndex(ui::AlertView&, int) override {}

    const std::shared_ptr<ui::TextField>& searchName() const { return searchName_; }
    const std::shared_ptr<ui::Label>& searchBrand() const { return searchBrand_; }
    const std::shared_ptr<ui::Label>& searchValue() const { return searchValue_; }
    const std::shared_ptr<ui::Label>& xianshi() const { return xianshi_; }
    bool isCheck() const { return isCheck_; }
    const std::vector<std::string>& option1() const { return option1_; }
    const std::vector<std::string>& option2() const { return option2_; }
    const std::shared_ptr<ui::Popover>& brandPopController() const { return brandPop_; }
    const std::shared_ptr<ui::Popover>& valuePopController() const { return valuePop_; }
    const std::vector<nlohmann::json>& myGiftPushArray() const { return pushArray_; }
    const std::shared_ptr<ui::ScrollView>& myGiftPushScrollView() const { return strip_; }
    const std::shared_ptr<ui::PageControl>& pageControl() const { return dots_; }
    const std::shared_ptr<ui::AlertView>& lastAlert() const { return lastAlert_; }
    const std::shared_ptr<ROZavuHDUserAuthentication>& searchUser() const { return user_; }
    ui::Size size() const { return size_; }

  private:
    MallAnswerHandler handler() const;
    void showAlert(int tag, const std::string& text);
    void checkName();
    void showPickList(bool brand, bool animated);
    void buildPages(const std::vector<nlohmann::json>& gifts);
    int giftCount() const { return int(pushArray_.size() / 3); }

    ui::Size size_{742, 650};
    bool isCheck_ = false;
    std::vector<std::string> option1_, option2_;
    std::shared_ptr<ui::TextField> searchName_;
    std::shared_ptr<ui::Label> searchBrand_, searchValue_, xianshi_;
    std::shared_ptr<ui::Popover> brandPop_, valuePop_;
    std::shared_ptr<ROZavuHDUserAuthentication> user_;
    std::vector<nlohmann::json> pushArray_;
    std::shared_ptr<ui::ScrollView> strip_;
    std::shared_ptr<ui::PageControl> dots_;
    std::shared_ptr<ui::AlertView> lastAlert_;
};

}  // namespace mall::frame
