/*
 * Builds the table and optional three-tab header shared by the four list kinds, and keeps the
 * flags behind paging and tab requests. The constructor registers layouts and sets starting flags;
 * `viewDidLoad` then builds the header before the table. From there two paths lead to the
 * subclass: a scroll that comes to rest near the end goes through `loadMore`, and a tab press goes
 * through `getGiftListByParam`. The subclass closes a paging cycle with `loadMoreCompleted`; until
 * then `isLoadingMore_` blocks the next one. Tab state lives partly in the flags and partly in
 * which buttons are enabled, so both must change together.
 */
#include "mall/frame/lists/ROZavuHDGitfListTableViewController.h"

#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

namespace mall::frame {

namespace {

constexpr const char* kLeftOff = "rozavu_giftlist_headerview_left_off.png";
constexpr const char* kLeftOn1 = "rozavu_giftlist_headerview_left_on1.png";
constexpr const char* kLeftOn2 = "rozavu_giftlist_headerview_left_on2.png";
constexpr const char* kLeftOn3 = "rozavu_giftlist_headerview_left_on3.png";
constexpr const char* kMiddleOff = "rozavu_giftlist_headerview_middle_off.png";
constexpr const char* kMiddleOn = "rozavu_giftlist_headerview_middle_on.png";
constexpr const char* kRightOff = "rozavu_giftlist_headerview_right_off.png";
constexpr const char* kRightOn = "rozavu_giftlist_headerview_right_on.png";
constexpr const char* kSeparator = "rozavu_giftlistheaderview_line_bg.png";

// The table lies 2 points below the pane's top (the order list's at its top) and ends 44
// points above the pane's end.
const ui::Layout kTableBelowTwo{{"tableView", {0, 2, 742, 839}, {0, 2, 742, 586}}};
// The width is exactly what `buildHeader` fills: three 85-point buttons and two 1-point
// separators, 85 + 1 + 85 + 1 + 85 = 257. Change it together with the x positions there.
const ui::Layout kHeader{{"headerView", {465, 16, 257, 34}, {465, 16, 257, 34}}};

}  // namespace

ROZavuHDLoadMoreListBase::ROZavuHDLoadMoreListBase(Kind kind, std::string layoutName)
    : ROZavuHDBaseViewController(std::move(layoutName)), kind_(kind) {
    // The order list registers no table frame, because `viewDidLoad` sizes its table straight from
    // the pane.
    if (kind_ != Kind::Order) addLayout(kTableBelowTwo);
    if (kind_ != Kind::NoSort) addLayout(kHeader);
    initialize();
}

void ROZavuHDLoadMoreListBase::initialize() {
    isDragging_ = false;
    isLoadingMore_ = false;
    canLoadMore_ = true;
    clearsSelection_ = true;
    // The first-load flags belong to the tabs, so a list without tabs leaves them as they stand.
    if (kind_ == Kind::NoSort) return;
    isFistLoading_ = true;
    isFistLoadingChange_ = false;
    if (kind_ != Kind::GiftList) return;
    // With both flags true, the first press of tab 1 takes the first branch of
    // `headerButton1Pressed` and asks for list 2, not list 1.
    isHeaderButton1Pressed_ = true;
    isValueUp_ = true;
}

std::array<const char*, 3> ROZavuHDLoadMoreListBase::tabTitles() const {
    switch (kind_) {
        case Kind::Sort:
            return {"月排行", "历史排行", "新品排行"};
        case Kind::Order:
            return {"三个月内", "半年内", "一年内"};
        case Kind::GiftList:
            return {"礼品分值", "兑换排行", "上架时间"};
        case Kind::NoSort:
            break;
    }
    // Three nulls, never passed to a button: `viewDidLoad` skips `buildHeader` for `NoSort`.
    return {nullptr, nullptr, nullptr};
}

void ROZavuHDLoadMoreListBase::viewDidLoad() {
    setIfNeedBar(true);
    ROZavuHDBaseViewController::viewDidLoad();
    if (kind_ != Kind::NoSort) buildHeader();

    // The frame is copied here, ahead of the orientation calls below, so the table is sized from
    // the pane as it was before them.
    const ui::Rect pane = detailView()->frame();
    if (kind_ == Kind::Order) {
        if (ui::isLandscape(interfaceOrientation()))
            setLandScapeView();
        else if (ui::isPortrait(interfaceOrientation()))
            setPortraitView();
        tableView_ = std::make_shared<ui::TableView>(
            ui::Rect(0, 0, pane.width(), pane.height() - 44), ui::TableViewStyle::Plain);
    } else {
        tableView_ = part("tableView", std::make_shared<ui::TableView>(
                                           ui::Rect(0, 2, pane.width(), pane.height() - 44),
                                           ui::TableViewStyle::Plain));
        tableView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    }
    tableView_->setBackgroundColor(ui::Color::clear());
    // `shared_from_this` needs a controller already owned by a `shared_ptr`, so this wiring cannot
    // move into the constructor. The table gets weak pointers because the controller owns the
    // table, and strong ones would keep both alive.
    auto self = std::dynamic_pointer_cast<ROZavuHDLoadMoreListBase>(shared_from_this());
    tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    tableView_->setTableDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    detailView()->addSubview(tableView_);
}

void ROZavuHDLoadMoreListBase::buildHeader() {
    headerView_ = part("headerView", std::make_shared<ui::View>());
    headerView_->setBackgroundColor(ui::Color::white());
    const auto titles = tabTitles();
    // These pictures show tab 2 as selected and must agree with the enabled states set at the end
    // of this method.
    const std::array<const char*, 3> pictures = {kLeftOff, kMiddleOn, kRightOff};
    const std::array<void (ROZavuHDLoadMoreListBase::*)(), 3> actions = {
        &ROZavuHDLoadMoreListBase::headerButton1Pressed,
        &ROZavuHDLoadMoreListBase::headerButton2Pressed,
        &ROZavuHDLoadMoreListBase::headerButton3Pressed};
    for (size_t i = 0; i < 3; ++i) {
        auto button = ui::makeButton(ui::Look()
                                         .title(titles[i])
                                         .textColor(ui::Color::black())
                                         .font(ui::Font::systemFont(14))
                                         .background(ui::Picture::plain(pictures[i])),
                                     ui::Rect(86.0 * double(i), 0, 85, 34));
        // A selected tab is a disabled button, so the dimming of disabled buttons is turned off to
        // keep its picture unchanged.
        button->setAdjustsImageWhenDisabled(false);
        // `headerButtons_` owns the button, so an action holding the controller strongly would
        // form a cycle.
        button->addTarget(ui::TouchUpInside, bindWeak(actions[i]));
        headerButtons_[i] = button;
    }
    auto separator = [](double x) {
        return ui::makeImageView(ui::Look().image(ui::Picture::plain(kSeparator)),
                                 ui::Rect(x, 1, 1, 32));
    };
    headerView_->addSubview(headerButtons_[0]);
    headerView_->addSubview(separator(85));
    headerView_->addSubview(headerButtons_[1]);
    headerView_->addSubview(separator(171));
    headerView_->addSubview(headerButtons_[2]);
    bar()->addSubview(headerView_);
    headerView_->setHidden(true);
    headerButtons_[1]->setEnabled(false);
    headerButtons_[2]->setEnabled(true);
    if (kind_ != Kind::GiftList) headerButtons_[0]->setEnabled(true);
}

void ROZavuHDLoadMoreListBase::viewWillAppear(bool animated) {
    ROZavuHDBaseViewController::viewWillAppear(animated);
    if (!clearsSelection_ || !tableView_) return;
    if (auto selected = tableView_->indexPathForSelectedRow())
        tableView_->deselectRow(*selected, animated);
}

void ROZavuHDLoadMoreListBase::setFooterView(ui::ViewPtr footer) {
    // Without a table the footer is not even remembered, so a call before `viewDidLoad` has to be
    // repeated afterwards.
    if (!tableView_) return;
    tableView_->setTableFooterView(nullptr);
    footerView_.reset();
    if (footer) {
        footerView_ = std::move(footer);
        tableView_->setTableFooterView(footerView_);
    }
}

double ROZavuHDLoadMoreListBase::footerLoadMoreHeight() const {
    return footerView_ ? footerView_->frame().height() : kNoFooterLoadMoreHeight;
}

void ROZavuHDLoadMoreListBase::setFooterViewVisibility(bool visible) {
    if (!tableView_) return;
    if (visible) {
        if (tableView_->tableFooterView() != footerView_)
            tableView_->setTableFooterView(footerView_);
    } else {
        // `footerView_` is kept, so a later call with true can put the same footer back.
        // `footerLoadMoreHeight` also goes on using its height while it is hidden.
        tableView_->setTableFooterView(nullptr);
    }
}

bool ROZavuHDLoadMoreListBase::loadMore() {
    if (isLoadingMore_) return false;
    // The hook runs while `isLoadingMore_` is still false; the flag is set only after it returns.
    willBeginLoadingMore();
    isLoadingMore_ = true;
    return true;
}

void ROZavuHDLoadMoreListBase::loadMoreCompleted() {
    isLoadingMore_ = false;
}

void ROZavuHDLoadMoreListBase::allLoadingCompleted() {
    // `canLoadMore_` is not touched here: a subclass with no further pages must clear it itself,
    // or the next scroll to the end asks again.
    if (isLoadingMore_) loadMoreCompleted();
}

void ROZavuHDLoadMoreListBase::scrollViewWillBeginDragging(ui::ScrollView&) {
    isDragging_ = true;
    // Once the user drags, the first page no longer counts as outstanding, so a following tab
    // press does not set `isFistLoadingChange_`.
    if (kind_ != Kind::NoSort) isFistLoading_ = false;
}

void ROZavuHDLoadMoreListBase::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    isDragging_ = false;
    if (isLoadingMore_ || !canLoadMore_) return;
    // For content 1000 high in a frame of 586 at offset 400, this gives 1000 - 586 - 400 + 22 =
    // 36, which is below the 52 used without a footer, so a page is asked for. In that case
    // loading starts with less than 30 points left to scroll. Content shorter than the frame gives
    // a small or negative distance and can trigger it too.
    const double distance = scrollView.contentSize().height - scrollView.frame().height() -
                            scrollView.contentOffset().y + 22;
    if (distance < footerLoadMoreHeight()) loadMore();
}

void ROZavuHDLoadMoreListBase::setTabPictures(const char* one, const char* two, const char* three) {
    headerButtons_[0]->setBackgroundImage(ui::Image::named(one));
    headerButtons_[1]->setBackgroundImage(ui::Image::named(two));
    headerButtons_[2]->setBackgroundImage(ui::Image::named(three));
}

void ROZavuHDLoadMoreListBase::pressPlainTab(int n) {
    // The old value must be tested before the next line sets it, otherwise every press would mark
    // an earlier request as stale.
    if (isFistLoading_) isFistLoadingChange_ = true;
    isFistLoading_ = true;
    // Tabs 1 to 3 ask for lists 2 to 4. On the gift list only tabs 2 and 3 come here, asking for 3
    // and 4, which leaves 1 and 2 to the two directions of tab 1.
    getGiftListByParam(n + 1);
    if (kind_ == Kind::GiftList) isHeaderButton1Pressed_ = false;
    // The request has already gone out; without a header only the new look is skipped. Button 0
    // stands for all three, so they must be set together.
    if (!headerButtons_[0]) return;
    setTabPictures(n == 1 ? kLeftOn3 : kLeftOff, n == 2 ? kMiddleOn : kMiddleOff,
                   n == 3 ? kRightOn : kRightOff);
    if (kind_ == Kind::GiftList) {
        // Tab 1 of the gift list is never disabled; tabs 2 and 3 take turns.
        headerButtons_[1]->setEnabled(n != 2);
        headerButtons_[2]->setEnabled(n != 3);
        return;
    }
    for (int i = 0; i < 3; ++i) headerButtons_[size_t(i)]->setEnabled(i + 1 != n);
}

void ROZavuHDLoadMoreListBase::headerButton1Pressed() {
    if (kind_ != Kind::GiftList) {
        pressPlainTab(1);
        return;
    }
    if (isFistLoading_) isFistLoadingChange_ = true;
    isFistLoading_ = true;
    const char* picture = kLeftOn2;
    // From the starting flags, repeated presses ask for 2, 1, 2, 1 and so on, with the picture
    // following. After tab 2 or 3 the last branch applies, so tab 1 begins again with 2 whatever
    // direction it had before.
    if (isHeaderButton1Pressed_ && isValueUp_) {
        isValueUp_ = false;
        getGiftListByParam(2);
    } else if (isHeaderButton1Pressed_) {
        isValueUp_ = true;
        getGiftListByParam(1);
        picture = kLeftOn1;
    } else {
        isValueUp_ = false;
        getGiftListByParam(2);
        isHeaderButton1Pressed_ = true;
    }
    if (!headerButtons_[0]) return;
    setTabPictures(picture, kMiddleOff, kRightOff);
    headerButtons_[1]->setEnabled(true);
    headerButtons_[2]->setEnabled(true);
}

void ROZavuHDLoadMoreListBase::headerButton2Pressed() {
    pressPlainTab(2);
}

void ROZavuHDLoadMoreListBase::headerButton3Pressed() {
    pressPlainTab(3);
}

void ROZavuHDLoadMoreListBase::headerButton2First() {
    if (kind_ != Kind::GiftList || !headerButtons_[0]) return;
    // The direction flags stay as they are, so the next press of tab 1 carries on from them.
    setTabPictures(kLeftOff, kMiddleOn, kRightOff);
    headerButtons_[1]->setEnabled(false);
    headerButtons_[2]->setEnabled(true);
}

void ROZavuHDLoadMoreListBase::releaseViewComponents() {
    // Only this controller's references are dropped; the table is not removed from `detailView()`.
    // Afterwards the footer methods return early, while the header and its buttons stay
    // referenced.
    footerView_.reset();
    tableView_.reset();
}

}  // namespace mall::frame
