// The small views mall screens share: the busy pop-up with its own close button
// (`ROZavuHDProgressHUD`), the load-more table footer (`ROZavuHDGiftListTableFooterView`), the
// bar picture behind navigation bars (`ROZavuCustomImage`), the grouped-cell backgrounds
// (`CellBackColor`), the plain mall navigation bar (`ROZavuUINavigationBar`) and the
// two-section sample table (`ROZavuHDRootViewController`).
// Thread rule: main thread only.
#pragma once

#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"

#include <memory>

namespace mall::frame {

// The busy pop-up over a screen: a dimming layer, a box with a spinning indicator and
// "加载中......", and a close button that takes the pop-up away. Closing does not cancel the
// request under way: its answer is still handled by the screen.
class ROZavuHDProgressHUD : public ui::View {
  public:
    static constexpr int kCloseButtonTag = 7051;
    // Builds the pop-up of `frame` and puts it onto the view of the screen's navigation
    // container, or onto the screen's own view when it has none.
    static std::shared_ptr<ROZavuHDProgressHUD> initWithFrame(const ui::Rect& frame,
                                                              ui::ViewController& controller);
    explicit ROZavuHDProgressHUD(const ui::Rect& frame) : ui::View(frame) {}
    const char* className() const override { return "ROZavuHDProgressHUD"; }

    // Takes the pop-up off the screen; a second call does nothing.
    void closeLoad();
    bool isUp() const { return progressHUDView_ != nullptr; }
    const ui::ViewPtr& progressHUDView() const { return progressHUDView_; }
    const std::shared_ptr<ui::ActivityIndicator>& progressHUDIndicatorView() const {
        return indicator_;
    }
    std::shared_ptr<ui::Button> closeButton() const { return closeButton_.lock(); }

  private:
    ui::ViewPtr progressHUDView_;
    std::shared_ptr<ui::ActivityIndicator> indicator_;
    std::weak_ptr<ui::Button> closeButton_;
};

// The 742 x 44 load-more footer of the mall lists: a grey indicator centred at (371, 20) and
// a label over the whole view for the list's load-more texts.
class ROZavuHDGiftListTableFooterView : public ui::View {
  public:
    // The footer with its two subviews (`init`).
    static std::shared_ptr<ROZavuHDGiftListTableFooterView> init();
    // A plain view of `frame` without subviews (`initWithFrame:`).
    explicit ROZavuHDGiftListTableFooterView(const ui::Rect& frame = {}) : ui::View(frame) {}
    const char* className() const override { return "ROZavuHDGiftListTableFooterView"; }
    void awakeFromNib() { setBackgroundColor(ui::Color::clear()); }

    const std::shared_ptr<ui::ActivityIndicator>& activityIndicator() const { return indicator_; }
    void setActivityIndicator(std::shared_ptr<ui::ActivityIndicator> v) {
        indicator_ = std::move(v);
    }
    const std::shared_ptr<ui::Label>& infoLabel() const { return infoLabel_; }
    void setInfoLabel(std::shared_ptr<ui::Label> v) { infoLabel_ = std::move(v); }

  private:
    std::shared_ptr<ui::ActivityIndicator> indicator_;
    std::shared_ptr<ui::Label> infoLabel_;
};

// Every navigation bar of the mall draws "rozavu_navigation_bg.png" stretched over its area.
struct ROZavuCustomImage {
    static void drawRect(ui::NavigationBar& bar);
};

// The grouped-cell background: single, top, bottom or middle picture by the row's place.
struct CellBackColor {
    static void setBackgroundImageROzavu(ui::TableViewCell& cell, int row, int totalCell);
    // The picture name the row gets (tested in the order single, top, bottom, middle).
    static const char* pictureFor(int row, int totalCell);
};

// A navigation bar of the mall, nothing of its own.
class ROZavuUINavigationBar : public ui::NavigationBar {
  public:
    using ui::NavigationBar::NavigationBar;
    const char* className() const override { return "ROZavuUINavigationBar"; }
};

// A plain two-section table of seven rows each ("ROW %d section %d"), opened by nothing in
// the client (the driver's `open` reaches it).
class ROZavuHDRootViewController : public ui::ViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
  public:
    ROZavuHDRootViewController() : ui::ViewController("ROZavuHDRootViewController") {}
    const char* className() const override { return "ROZavuHDRootViewController"; }
    void loadView() override;
    int numberOfSections(ui::TableView&) override { return 2; }
    int numberOfRows(ui::TableView&, int) override { return 7; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath& ip) override;
    const std::shared_ptr<ui::TableView>& tableView() const { return table_; }

  private:
    std::shared_ptr<ui::TableView> table_;
};

}  // namespace mall::frame
