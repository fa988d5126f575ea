/*
 * Shows a subscriber's bill one month at a time, on pages lying side by side in a paging scroll
 * view under a strip of month buttons. A tap or a swipe ends in monthSelect, which requests the
 * month unless it is already loaded. receiveCallBillData turns the answer into rows for the
 * selected page, and fillPage shows them, or showError puts a message there instead. The strip,
 * the pager and the lists share currPage_value_, oldBtn_, numberOfRow_ and the per-page arrays, so
 * these have to change together. In past months a category unfolds into its items.
 */
#include "queries/bills/M3billHistoryViewController.h"

#include "DataFlow/CommonClass.h"
#include "platform/ui/Font.h"
#include "shell/widgets/MoreViewCell.h"

#include <cmath>
#include <cstdio>

namespace queries {

using dataflow::CommonClass;
namespace looks = shell::looks;

namespace {

constexpr double kPageTop = 96;
constexpr double kPageWidth = 492;
constexpr double kPageHeight = 600;
constexpr const char* kBillHistoryCellIdentifier = "Identifier";

// Only a string value counts as text. A number or any other kind gives nullopt and is not
// converted.
std::optional<std::string> billHistoryTextOf(const core::Value& value) {
    if (value.isString()) return value.asString();
    return std::nullopt;
}

// The text of `key` in an answer entry; a missing one is reported and left out.
std::optional<std::string> field(const core::Value& entry, const char* key) {
    auto text = billHistoryTextOf(entry[key]);
    if (!text) std::puts("errDic....");
    return text;
}

// Searches the direct children only and matches on tag and type together. A page's picture and its
// period label both carry tag 1, and the requested type alone tells them apart. A null parent
// gives null, so lookups can be chained.
template <class T>
std::shared_ptr<T> subviewWithTag(const ui::ViewPtr& parent, int tag) {
    if (!parent) return nullptr;
    for (const auto& v : parent->subviews())
        if (v->tag() == tag)
            if (auto typed = std::dynamic_pointer_cast<T>(v)) return typed;
    return nullptr;
}

// The present local time as "yyyy-MM-dd HH:mm".
std::string presentMinute() {
    const std::string full = CommonClass::getCurrentTime();
    // The pattern up to the minute is 16 characters long (10 for the date, a space, 5 for the
    // time), so the cut drops whatever follows. A shorter text comes back whole, because substr
    // from position 0 does not throw.
    return full.substr(0, 16);
}

// The month pages change with the shown page, so their sizes stay with the rotation hook.
const ui::Layout kBillHistoryLayout{
    {"view", {19, 0, 492, 926}, {19, 0, 492, 672}},
    {"goPay", {10, 783, 470, 44}, {10, 530, 470, 44}},
};
// The current month's footnote is made with its rows and placed on every rotation; a
// rotation to neither orientation leaves it.
const ui::LayoutRow kFootnote{"footnote", {15, 718, 470, 50}, {15, 465, 470, 50}};

}  // namespace

M3billHistoryViewController::M3billHistoryViewController()
    : OverTimeViewController("M3billHistoryViewController") {
    addLayout(kBillHistoryLayout);
}

const ui::Layout& M3billHistoryViewController::layoutTable() {
    return kBillHistoryLayout;
}

// Pages run from the oldest month on the left to the current one at kCurrentPage, so the distance
// from kCurrentPage is the number of months to go back. Two pages to the left of it means two
// months back.
std::string M3billHistoryViewController::getSelectMonth() const {
    return getIntString(monthBack(now_, kCurrentPage - currPage_value_));
}

// Makes the selected month readable by name. The value is worked out at the time of the call, so
// it follows currPage_value_; other keys go to the base class.
core::Value M3billHistoryViewController::valueForKey(std::string_view key) const {
    if (key == "getSelectMonth") return core::Value(getSelectMonth());
    return OverTimeViewController::valueForKey(key);
}

// Page views carry tag page + 1, as makePage sets it, so page 0 is found under tag 1. Before the
// pager exists, or after it is released, the result is null.
ui::ViewPtr M3billHistoryViewController::pageView(int page) const {
    return pager_ ? subviewWithTag<ui::View>(pager_, page + 1) : nullptr;
}

// The table has no tag and is found by its type, which works as long as a page holds a single
// TableView.
std::shared_ptr<ui::TableView> M3billHistoryViewController::pageTable(int page) const {
    auto v = pageView(page);
    if (!v) return nullptr;
    for (const auto& sub : v->subviews())
        if (auto table = std::dynamic_pointer_cast<ui::TableView>(sub)) return table;
    return nullptr;
}

std::shared_ptr<ui::Button> M3billHistoryViewController::monthButton(int page) const {
    return page >= 0 && page < kPages ? monthBtns_[static_cast<size_t>(page)] : nullptr;
}

// ---- Building ------------------------------------------------------------------------

ui::ViewPtr M3billHistoryViewController::makePage(int page) const {
    auto v = std::make_shared<ui::View>(ui::Rect(0, kPageTop, kPageWidth, kPageHeight));
    v->setBackgroundColor(ui::Color::clear());
    v->setTag(page + 1);
    v->addSubview(ui::makeImageView(
        ui::Look().image(ui::Picture::stretched("recipe.png", 0, 10)).tag(1), {1, 22, 485, 578}));
    auto period = ui::makeLabel(looks::textLabel(15).textColor(ui::Color::rgb255(102, 102, 102)),
                                ui::Rect{15, 0, 460, 20});
    period->setTag(1);
    v->addSubview(period);
    auto table = std::make_shared<ui::TableView>(ui::Rect(3, 30, 480, 480));
    table->setBackgroundColor(ui::Color::clear());
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    v->addSubview(table);
    return v;
}

void M3billHistoryViewController::loadView() {
    auto root = part("view", std::make_shared<ui::ScrollView>());
    root->setBackgroundColor(ui::Color::clear());
    MonthStrip strip = makeMonthStrip(root, 20);
    numberText_value_ = strip.numberText;
    firstYearView_value_ = strip.firstYear;
    secondYearView_value_ = strip.secondYear;
    segYearView_value_ = strip.separator;
    circleView_value_ = strip.marker;
    monthBtns_ = strip.buttons;
    // The handlers hold weak references. The controller owns the buttons and each button owns its
    // handler, so strong captures would form cycles that keep them alive after the screen is gone.
    std::weak_ptr<ui::ViewController> self = weak_from_this();
    for (const auto& b : monthBtns_) {
        std::weak_ptr<ui::Button> weakButton = b;
        b->addTarget(ui::TouchUpInside, [self, weakButton] {
            auto s = std::dynamic_pointer_cast<M3billHistoryViewController>(self.lock());
            if (auto button = weakButton.lock(); s && button) s->monthSelect(button);
        });
    }
    // This page serves as a template at first: its frame later decides where the pager goes and
    // how wide a page is. bgView_ and timeText_value_ point into it and therefore belong to the
    // current month's page.
    perBillView_ = makePage(kCurrentPage);
    bgView_ = subviewWithTag<ui::ImageView>(perBillView_, 1);
    timeText_value_ = subviewWithTag<ui::Label>(perBillView_, 1);
    root->addSubview(perBillView_);
    setView(root);
}

void M3billHistoryViewController::viewDidLoad() {
    OverTimeViewController::viewDidLoad();
    setTitle("我的账单");
    auto root = view();
    oldBtn_ = monthBtns_[kCurrentPage];
    bgView_->setFrame({1, 22, 485, 578});

    now_ = CurrentDate::fromSession();
    currYear_ = now_.year;
    currMonth_ = now_.month;
    // From June on, the five months before the current one fall in the same year, so one year
    // label is enough. In March, for example, going back three months reaches December, and both
    // years have to be shown.
    if (currMonth_ > 5) {
        firstYearView_value_->setText(std::to_string(currYear_));
        segYearView_value_->setHidden(true);
        secondYearView_value_->setHidden(true);
    } else {
        firstYearView_value_->setText(std::to_string(currYear_ - 1));
        secondYearView_value_->setText(std::to_string(currYear_));
    }
    timeText_value_->setText(
        periodText(currYear_, now_.monthText, currYear_, now_.monthText, now_.dayText));

    // A button's tag is used as its page index here and in monthSelect, while scrollViewDidScroll
    // indexes monthBtns_ by page. Tags and array positions therefore have to agree.
    for (const auto& b : monthBtns_) {
        const int month = monthBack(now_, kCurrentPage - b->tag());
        b->setTitle(std::to_string(month) + "月");
        // The year labels are set around the December button, where the year changes. With that
        // button at x = 100, the earlier year goes to 119, the separator to 173 and the later year
        // to 200. The second label reuses the first one's frame and so takes its height and
        // vertical position too.
        if (currMonth_ <= 5 && month == 12) {
            const double x = b->frame().origin.x;
            ui::Rect first = firstYearView_value_->frame();
            first.origin.x = x + 19;
            firstYearView_value_->setFrame(first);
            first.origin.x = x + 100;
            secondYearView_value_->setFrame(first);
            ui::Rect seg = segYearView_value_->frame();
            seg.origin.x = x + 73;
            segYearView_value_->setFrame(seg);
        }
    }
    numberText_value_->setText(CommonClass::getMainMobileNumber());

    // The pager takes the template's place; the template becomes the current month's page.
    const ui::Rect pageFrame = perBillView_->frame();
    const double w = pageFrame.size.width;
    pager_ = std::make_shared<ui::ScrollView>(pageFrame);
    pager_->setBackgroundColor(ui::Color::clear());
    pager_->setContentSize({kPages * w, pageFrame.size.height});
    pager_->setPagingEnabled(true);
    pager_->setShowsHorizontalScrollIndicator(false);
    perBillView_->removeFromSuperview();
    // Inside the pager, positions count from the pager's own corner, so y becomes 0 and x becomes
    // the page index times the width. Keeping the old frame would push the page down by the
    // strip's height a second time.
    perBillView_->setFrame({kCurrentPage * w, 0, w, pageFrame.size.height});
    pager_->addSubview(perBillView_);
    for (int p = kCurrentPage - 1; p >= 0; --p) {
        auto page = makePage(p);
        const int month = monthBack(now_, kCurrentPage - p);
        const int year = yearBack(now_, kCurrentPage - p);
        // A past month's period runs to the day count returned for that year and month, while the
        // current month's period, set above, ends at the session's day.
        subviewWithTag<ui::Label>(page, 1)->setText(
            periodText(year, getIntString(month), year, getIntString(month),
                       getIntString(CommonClass::theDaysInYear(year, month))));
        page->setFrame({p * w, 0, w, pageFrame.size.height});
        pager_->addSubview(page);
    }
    pager_->setShowsHorizontalScrollIndicator(true);
    root->addSubview(pager_);
    // The pager is moved to the current month before it gets its delegate, so this first
    // positioning does not pass through scrollViewDidScroll.
    pager_->setContentOffset({kCurrentPage * w, 0});
    pager_->setDelegate(std::dynamic_pointer_cast<ui::ScrollViewDelegate>(shared_from_this()));

    goPayBtn_value_ = part("goPay", ui::makeButton(looks::blueButton().title("充值交费")));
    goPayBtn_value_->addTarget(ui::TouchUpInside,
                               bindWeak(&M3billHistoryViewController::payForPage));
    // The button is a child of the current month's page and moves away with it on a swipe. It
    // stays hidden until fillPage or showError has something to show for that month.
    goPayBtn_value_->setHidden(true);
    perBillView_->addSubview(goPayBtn_value_);

    // Replaces the month number that the loop above gave this button. The grey title and the
    // marker match what monthSelect does for a selected button, and oldBtn_ already points to it.
    monthBtns_[kCurrentPage]->setTitle("当月");
    monthBtns_[kCurrentPage]->setTitleColor(ui::Color::rgb255(151, 151, 151));
    circleView_value_->setCenter(monthBtns_[kCurrentPage]->center());
    resetMonthData();
}

// Returns the month state to its starting point: nothing loaded, no rows, current month selected.
// It touches no views, so it can run both at the end of viewDidLoad and after the views have been
// released.
void M3billHistoryViewController::resetMonthData() {
    for (auto& rows : rows_) rows.clear();
    loaded_.fill(false);
    pageRowCounts_.fill(0);
    pageCategoryCounts_.fill(0);
    currPage_value_ = kCurrentPage;
    loadPage_ = kCurrentPage;
    numberOfRow_ = 0;
    isNotCurrentHasData = false;
}

void M3billHistoryViewController::viewDidUnload() {
    // The next load builds every page again with the current month selected and no month
    // loaded, so the month is fetched again when the screen comes back.
    pager_.reset();
    perBillView_.reset();
    bgView_.reset();
    oldBtn_.reset();
    goPayBtn_value_.reset();
    currTextView_value_.reset();
    for (auto& b : monthBtns_) b.reset();
    resetMonthData();
    OverTimeViewController::viewDidUnload();
}

void M3billHistoryViewController::viewWillAppear(bool animated) {
    OverTimeViewController::viewWillAppear(animated);
    // Coming back to a loaded month keeps its rows. A month whose request failed without being
    // marked as loaded is asked for again here.
    if (!loaded_[static_cast<size_t>(currPage_value_)]) requestFeebyTiming(0);
}

// ---- Requests --------------------------------------------------------------------------

void M3billHistoryViewController::requestFeebyTiming(int) {
    CommonClass::showLoading();
    request(1101, &M3billHistoryViewController::receiveCallBillData);
}

// Two rows are put in front whatever the answer holds: the column caption and the total. Each
// entry of B004-A adds one category, with its items kept in sub until the row is unfolded. Without
// that array only the two fixed rows return, which receiveCallBillData recognises as no bill.
std::vector<M3billHistoryViewController::Row> M3billHistoryViewController::initDataArray(
    const core::Value& answer) {
    std::vector<Row> rows;
    rows.push_back(Row{"科目", "金额(元)", {}, 1, false, 0});
    rows.push_back(Row{"账单总额", field(answer, "ToatlBill"), {}, 1, false, 0});
    const core::Value& entries = answer["B004-A"];
    if (!entries.isArray()) return rows;
    for (const core::Value& entry : entries.asArray()) {
        Row row;
        // A category's code is translated into its title through getBossString, whereas an item
        // below uses its B003-B2 text as it is. Without a code the title stays unset and
        // cellForRow shows an empty text.
        if (auto code = field(entry, "B003-B2")) row.title = CommonClass::getBossString(2, *code);
        row.detail = field(entry, "B004-A2");
        const core::Value& items = entry["B004-A4"];
        if (items.isArray())
            for (const core::Value& item : items.asArray())
                row.sub.push_back(
                    Row{field(item, "B003-B2"), field(item, "B004-A2"), {}, 2, false, 0});
        rows.push_back(std::move(row));
    }
    return rows;
}

void M3billHistoryViewController::receiveCallBillData(std::shared_ptr<dataflow::DataStruct> data) {
    // The loading sign goes away before any early return, so it cannot stay up when the answer is
    // null or arrives after the view has been unloaded.
    CommonClass::disappearLoading();
    if (!data || !isViewLoaded() || !pager_) return;
    const int p = currPage_value_;
    const auto index = static_cast<size_t>(p);
    if (data->CusionMess() == 200) {
        // Nothing cached: ask the server once more. Should that answer also report a
        // cache-only miss, the month is left unloaded and the user told, instead of asking
        // again without end.
        if (!resentAfterMiss_) {
            resentAfterMiss_ = true;
            requestFeebyTiming(0);
            return;
        }
        resentAfterMiss_ = false;
        dataflow::DataStruct failed;
        failed.setIntReturn(-4);
        failed.setStrReturnMess("尊敬的用户，您好，目前无法为您查询该月的账单，请您稍后再试");
        showErrorAlert(failed);
        return;
    }
    resentAfterMiss_ = false;
    // A refusal for the page: the month counts as loaded and shows the message in its page.
    const core::Value* accepted =
        acceptAnswer(data, shell::OnFailure::inPage([&](const std::string& message) {
                         loaded_[index] = true;
                         showError(message);
                     }));
    if (!accepted) return;
    const core::Value& answer = *accepted;
    std::vector<Row> rows = initDataArray(answer);
    loaded_[index] = true;
    oprTime_ = billHistoryTextOf(answer["OprTime"]).value_or("");
    // Caption and total are always present, so fewer than three rows means the answer had no
    // categories. The month already counts as loaded and keeps the message.
    if (rows.size() < 3) {
        showError(kNoBillText);
        return;
    }
    // number is the row's place among the categories and decides its look: 0 is the caption, 1 the
    // total, 2 and above the categories. It stays fixed when rows unfold, so the stripes do not
    // shift. Five rows get the numbers 0 to 4.
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].level = 1;
        rows[i].expanded = false;
        rows[i].number = static_cast<int>(i);
    }
    rows_[index] = std::move(rows);
    // Both counts start equal because nothing is unfolded yet. From here on numberOfRow_ follows
    // folding, while the category count stays as it is. They must be set before fillPage, which
    // works out the height from them.
    numberOfRow_ = static_cast<int>(rows_[index].size());
    pageRowCounts_[index] = numberOfRow_;
    pageCategoryCounts_[index] = numberOfRow_;
    fillPage(p);
}

void M3billHistoryViewController::fillPage(int p) {
    auto page = pageView(p);
    auto table = pageTable(p);
    if (!page || !table) return;
    auto self = std::dynamic_pointer_cast<M3billHistoryViewController>(shared_from_this());
    table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    table->setTableDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    ui::Rect tf = table->frame();
    tf.size.height = 480;
    table->setFrame(tf);
    // loadPage_ has to be set before the reload, since pageOf falls back on it when it cannot
    // match a table to a page.
    loadPage_ = p;
    table->reloadData();
    const double h = getTotalHeight();
    if (auto bg = subviewWithTag<ui::ImageView>(page, 1)) {
        ui::Rect bf = bg->frame();
        bf.size.height = 480;
        bg->setFrame(bf);
    }
    setRootContentSize(320, h + 140);
    // addFootnote has to come before the block below, because it points currTextView_value_ at the
    // new note. For the current month it leaves the text empty, to be filled in here.
    addFootnote(p);
    if (p == kCurrentPage) {
        goPayBtn_value_->setHidden(false);
        // The server's time is used only if it has at least 16 characters, enough to reach the
        // minute. Otherwise the present local time stands in.
        const std::string time = oprTime_.size() >= 16 ? oprTime_.substr(0, 16) : presentMinute();
        currTextView_value_->setText("以上信息为澜川用户" + CommonClass::getMainMobileNumber() +
                                     "截止至" + time + "的查询结果，该账单为仅供参考的未出账账单");
        setRootContentSize(470, h + 270);
    }
    loadDirectionView();
}

void M3billHistoryViewController::addFootnote(int p) {
    auto page = pageView(p);
    const double h = getTotalHeight();
    auto note = std::make_shared<ui::TextView>(ui::Rect(15, h + 20, 470, 50));
    note->setUserInteractionEnabled(false);
    note->setEditable(false);
    note->setBackgroundColor(ui::Color::clear());
    note->setFont(ui::Font::systemFont(14));
    note->setTag(kFootnoteTag);
    note->setTextColor(ui::Color(0.6, 0.6, 0.6, 1));
    if (p != kCurrentPage) {
        // Past months keep a note of their own, but it is not shown.
        const int month = monthBack(now_, kCurrentPage - p);
        const int year = yearBack(now_, kCurrentPage - p);
        note->setText("以上信息为澜川用户" + CommonClass::getMainMobileNumber() + "截止至" +
                      std::to_string(year) + "-" + getIntString(month) + "-" +
                      getIntString(CommonClass::theDaysInYear(year, month)) + " 23:59的查询结果");
        note->setHidden(true);
    }
    page->addSubview(note);
    currTextView_value_ = note;
}

void M3billHistoryViewController::setRootContentSize(double width, double height) {
    if (auto root = std::dynamic_pointer_cast<ui::ScrollView>(view())) {
        root->setContentSize({width, height});
        root->setShowsHorizontalScrollIndicator(false);
        root->setShowsVerticalScrollIndicator(false);
    }
}

// Valid for the selected page only, since numberOfRow_ belongs to it. Rows beyond the category
// count are unfolded items. With 5 categories and numberOfRow_ at 8, the result is five category
// heights, three item heights and 20.
double M3billHistoryViewController::getTotalHeight() const {
    const int categories = pageCategoryCounts_[static_cast<size_t>(currPage_value_)];
    return kCategoryRowHeight * categories + kItemRowHeight * (numberOfRow_ - categories) + 20;
}

void M3billHistoryViewController::showError(const std::string& text) {
    const int p = currPage_value_;
    const double w = pager_->frame().size.width;
    auto holder = std::make_shared<ui::View>(ui::Rect(p * w - 6, 60, w, 190));
    holder->setBackgroundColor(ui::Color::clear());
    // The mark ends at 220 and the text lies between 315 and 395, both below the holder's height
    // of 190. Clipping would cut them off.
    holder->setClipsToBounds(false);
    auto mark = std::make_shared<ui::ImageView>(ui::Image::named("ico_exclamationPoint.png"));
    mark->setFrame({203, 150, 70, 70});
    holder->addSubview(mark);
    auto label =
        ui::makeLabel(looks::textLabel(18).textColor(ui::Color::rgb255(102, 102, 102)).text(text),
                      ui::Rect{13, 315, 455, 80});
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setNumberOfLines(0);
    label->setLineBreakMode(ui::LineBreakMode::WordWrap);
    holder->addSubview(label);
    pager_->addSubview(holder);
    // For the current month the flag records that a message stands in place of a bill, so
    // monthSelect later picks the smaller scroll height. The recharge button is still offered,
    // moved below the message.
    if (p == kCurrentPage) {
        isNotCurrentHasData = true;
        goPayBtn_value_->setHidden(false);
        goPayBtn_value_->setFrame({10, 590, 470, 44});
    }
}

// ---- Months --------------------------------------------------------------------------

void M3billHistoryViewController::monthSelect(const std::shared_ptr<ui::Button>& button) {
    if (!button || button == oldBtn_ || !pager_) return;
    if (oldBtn_) oldBtn_->setTitleColor(ui::Color::rgb255(51, 51, 51));
    button->setTitleColor(ui::Color::rgb255(151, 151, 151));
    circleView_value_->setCenter(button->center());
    const int tag = button->tag();
    // numberOfRow_ serves one page at a time, so it is stored for the month being left and then
    // loaded for the new one. A month left with 9 rows, some of them unfolded, has 9 again on
    // return, matching its kept rows.
    if (oldBtn_) pageRowCounts_[static_cast<size_t>(oldBtn_->tag())] = numberOfRow_;
    numberOfRow_ = pageRowCounts_[static_cast<size_t>(tag)];
    // Set before the pager scrolls, so that a scrollViewDidScroll for the new page finds its
    // button already selected and returns instead of starting a second selection.
    oldBtn_ = button;
    const double w = pager_->frame().size.width;
    if (currPage_value_ != tag) {
        currPage_value_ = tag;
        pager_->scrollRectToVisible({tag * w, 0, w, pager_->frame().size.height}, false);
    }
    loadPage_ = currPage_value_;
    if (auto root = std::dynamic_pointer_cast<ui::ScrollView>(view()))
        root->setContentOffset({0, 0});
    if (!loaded_[static_cast<size_t>(currPage_value_)]) {
        requestFeebyTiming(0);
    } else {
        if (auto page = pageView(currPage_value_))
            if (auto note = subviewWithTag<ui::TextView>(page, kFootnoteTag))
                currTextView_value_ = note;
        // The current month with a bill needs more room for its note and button. A height of 300
        // gives 560 there and 450 for a past month or a message.
        const double h = getTotalHeight();
        setRootContentSize(
            320, currPage_value_ == kCurrentPage && !isNotCurrentHasData ? h + 260 : h + 150);
    }
    loadDirectionView();
}

void M3billHistoryViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (&scrollView != pager_.get()) return;
    const double w = pager_->frame().size.width;
    if (w <= 0) return;
    // The page changes once half of the next one is in view. With a width of 492, an offset of 245
    // still gives page 0 and 246 gives page 1. Overshooting at either end is caught by the range
    // check below.
    const int page = static_cast<int>(std::floor((scrollView.contentOffset().x - w / 2) / w)) + 1;
    if (page < 0 || page >= kPages) return;
    if (auto b = monthBtns_[static_cast<size_t>(page)]) {
        if (b == oldBtn_) return;
        // Set before monthSelect so that it sees the page as already reached and does not scroll
        // the pager while the user is still dragging it.
        currPage_value_ = page;
        monthSelect(b);
    }
}

void M3billHistoryViewController::payForPage() {
    openRechargeSection();
}

// ---- Layout --------------------------------------------------------------------------

void M3billHistoryViewController::willAnimateRotationToInterfaceOrientation(
    ui::InterfaceOrientation o, double) {
    if (!isViewLoaded() || !pager_) return;
    const bool landscape = ui::isLandscape(o);
    // Portrait adds 253 to the landscape heights. For the current month in portrait the table
    // becomes 658 high, the picture 703 and the page 853; in landscape they are 405, 450 and 600.
    // Only the selected page is resized.
    const double d = landscape ? 0 : 253;
    auto root = view();
    if (ui::isPortrait(o) || landscape)
        if (auto note = subviewWithTag<ui::TextView>(perBillView_, kFootnoteTag))
            note->setFrame(kFootnote.frameFor(o));
    const bool current = currPage_value_ == kCurrentPage;
    if (auto page = pageView(currPage_value_)) {
        if (auto table = pageTable(currPage_value_)) {
            ui::Rect tf = table->frame();
            tf.size.height = d + (current ? 405 : 550);
            table->setFrame(tf);
        }
        if (auto bg = subviewWithTag<ui::ImageView>(page, 1)) {
            ui::Rect bf = bg->frame();
            bf.size.height = d + (current ? 450 : 580);
            bg->setFrame(bf);
            ui::Rect pf = page->frame();
            pf.size = {bf.size.width, bf.size.height + 150};
            page->setFrame(pf);
        }
    }
    ui::Rect pagerFrame = pager_->frame();
    pagerFrame.size.height = root->frame().size.height;
    pager_->setFrame(pagerFrame);
}

// ---- Lists ---------------------------------------------------------------------------

int M3billHistoryViewController::pageOf(const ui::TableView& table) const {
    for (int p = 0; p < kPages; ++p)
        if (pageTable(p).get() == &table) return p;
    return loadPage_;
}

int M3billHistoryViewController::numberOfRows(ui::TableView& table, int) {
    return static_cast<int>(rows_[static_cast<size_t>(pageOf(table))].size());
}

double M3billHistoryViewController::heightForRow(ui::TableView& table, const ui::IndexPath& ip) {
    const auto& rows = rows_[static_cast<size_t>(pageOf(table))];
    const auto r = static_cast<size_t>(ip.row);
    // A row index past the end gets the item height instead of reading outside the vector.
    return r < rows.size() && rows[r].level == 1 ? kCategoryRowHeight : kItemRowHeight;
}

std::shared_ptr<ui::TableViewCell> M3billHistoryViewController::cellForRow(
    ui::TableView& table, const ui::IndexPath& ip) {
    auto cell = std::dynamic_pointer_cast<shell::MoreViewCell>(
        table.dequeueReusableCell(kBillHistoryCellIdentifier));
    if (!cell) {
        cell = shell::MoreViewCell::fromInterfaceFile(kBillHistoryCellIdentifier);
        cell->detailImgView()->setHidden(true);
        cell->titleImgView()->setFrame({10, 20, 15, 15});
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        // Amounts and the column caption stay whole in their narrow column.
        cell->detailLabel()->setAdjustsFontSizeToFitWidth(true);
    }
    const auto& rows = rows_[static_cast<size_t>(pageOf(table))];
    const auto r = static_cast<size_t>(ip.row);
    if (r >= rows.size()) return cell;
    const Row& row = rows[r];
    if (row.number % 2 == 1) {
        auto stripe = std::make_shared<ui::ImageView>(ui::Image::named("alt_line_bg.png"));
        stripe->setContentMode(ui::ContentMode::ScaleToFill);
        cell->setBackgroundView(stripe);
    } else {
        // Reused cells keep what their former row had, so the stripe is cleared here, and the
        // arrow below, before the row's own look is applied.
        cell->setBackgroundView(nullptr);
    }
    cell->setIndentationLevel(row.level == 1 ? 0 : 4);
    auto& title = *cell->titleLabel();
    auto& detail = *cell->detailLabel();
    title.setText(row.title.value_or(""));
    detail.setText(row.detail.value_or(""));
    const ui::Color grey2 = CommonClass::changeTextColor(2);
    const ui::Color grey3 = CommonClass::changeTextColor(3);
    const ui::Color grey4 = CommonClass::changeTextColor(4);
    cell->titleImgView()->setImage(nullptr);
    // Sets frame, font and colour of both labels in one go, so no branch below can leave part of a
    // former row's look on a reused cell.
    auto style = [&](ui::Rect tf, double ts, ui::Color tc, ui::Rect df, double ds, ui::Color dc) {
        title.setFrame(tf);
        title.setFont(ui::Font::systemFont(ts));
        title.setTextColor(tc);
        detail.setFrame(df);
        detail.setFont(ui::Font::systemFont(ds));
        detail.setTextColor(dc);
    };
    // Items are tested first because they carry their category's number, and without this they
    // would be drawn as categories. That shared number also gives them the same stripe as their
    // category.
    if (row.level != 1) {
        style({50, 8, 280, 15}, 15, grey2, {390, 8, 70, 15}, 15, grey2);
    } else if (row.number == 0) {
        style({18, 18, 170, 21}, 18, grey3, {385, 18, 70, 21}, 20, grey3);
    } else if (row.number == 1) {
        style({18, 18, 170, 21}, 20, grey4, {385, 18, 70, 21}, 20, ui::Color::rgb255(113, 171, 31));
    } else {
        style({40, 18, 180, 21}, 18, grey4, {385, 18, 70, 21}, 18, grey4);
        cell->titleImgView()->setImage(
            ui::Image::named(row.expanded ? "arrow_down_zd.png" : "grid_upArrow_bill.png"));
    }
    return cell;
}

// Folds or unfolds a category by adding or removing its item rows right after it in the page's
// list. The items also stay in sub, so a category can be opened any number of times. Caption and
// total have no items and drop out at the check below.
void M3billHistoryViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& ip) {
    const int p = pageOf(table);
    if (p == kCurrentPage) return;  // the current month's categories do not unfold
    auto& rows = rows_[static_cast<size_t>(p)];
    const auto r = static_cast<size_t>(ip.row);
    if (r >= rows.size() || rows[r].level != 1 || rows[r].sub.empty()) return;
    Row& row = rows[r];
    const auto count = static_cast<std::ptrdiff_t>(row.sub.size());
    if (!row.expanded) {
        std::vector<Row> items;
        for (Row item : row.sub) {
            item.level = 2;
            item.number = row.number;
            items.push_back(std::move(item));
        }
        // The flag is set before the insert, because growing the vector may move its rows and
        // leave the reference row dangling. For the same reason count was read beforehand and row
        // is not used afterwards.
        row.expanded = true;
        rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(r) + 1, items.begin(), items.end());
        numberOfRow_ += static_cast<int>(count);
    } else {
        row.expanded = false;
        // Removes exactly as many rows as were inserted. For a category at index 3 with two items,
        // the rows at 4 and 5 go and numberOfRow_ drops by 2.
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(r) + 1,
                   rows.begin() + static_cast<std::ptrdiff_t>(r) + 1 + count);
        numberOfRow_ -= static_cast<int>(count);
    }
    // Runs after numberOfRow_ has changed, so the outer scroll area grows or shrinks with the
    // unfolded items.
    if (subviewWithTag<ui::ImageView>(pageView(p), 1))
        setRootContentSize(470, getTotalHeight() + 150);
    loadPage_ = p;
    table.reloadData();
}

}  // namespace queries
