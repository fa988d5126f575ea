/*
 * Fetches six months of payments and lists them as one table, newest month first, under a caption
 * row. loadView makes the views, viewDidLoad fills in dates and captions, and the first appearance
 * sends the request. receivePayBillData sorts the answer into slots_ through sortIntoSlots, then
 * either reloads the table or calls showNodata. The row methods read slots_ through currPage_, so
 * both must be set before the table is reloaded.
 */
#include "queries/bills/M3PayHistoryViewController.h"

#include "DataFlow/CommonClass.h"
#include "platform/ui/Font.h"
#include "queries/bills/HistoryCustomCell.h"

#include <cmath>

namespace queries {

using dataflow::CommonClass;
namespace looks = shell::looks;

namespace {

constexpr const char* kPayHistoryCellIdentifier = "CustomeCell";

const ui::Layout kPayHistoryLayout{{"view", {19, 0, 492, 926}, {19, 0, 492, 672}}};

std::string payHistoryTextOf(const core::Value& value) {
    return value.isString() ? value.asString() : std::string();
}

// The month number of an entry (1-12), or 0 when the text is not such a number.
int monthNumber(const std::string& text) {
    // The length limit keeps value at 99 or less, so it cannot overflow; "07" gives 7 and "13"
    // gives 0.
    if (text.empty() || text.size() > 2) return 0;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= 12 ? value : 0;
}

}  // namespace

M3PayHistoryViewController::M3PayHistoryViewController()
    : OverTimeViewController("M3PayHistoryViewController") {
    addLayout(kPayHistoryLayout);
}

const ui::Layout& M3PayHistoryViewController::layoutTable() {
    return kPayHistoryLayout;
}

std::shared_ptr<ui::Button> M3PayHistoryViewController::monthButton(int tag) const {
    return tag >= 0 && tag < kSlots ? monthBtns_[static_cast<size_t>(tag)] : nullptr;
}

// Slot 0 is the current month and slot 5 the month five before it. The effect marks mean: "-1" no
// entry came for the month, "1" an entry without payments, "0" an entry with payments. Slot 0 ends
// by also taking in the lists of the older slots.
M3PayHistoryViewController::Slots M3PayHistoryViewController::sortIntoSlots(
    const core::Value& monthEntries, int currentMonth) {
    Slots slots;
    slots.effect.fill("-1");
    if (monthEntries.isArray()) {
        for (const core::Value& entry : monthEntries.asArray()) {
            const int month = monthNumber(payHistoryTextOf(entry["B005-A1"]));
            if (month == 0) continue;  // not a month: nothing to file it under
            // Counts months back across the turn of the year: with current month 2, month 11 gives
            // -9, then 3, and is filed in slot 3. Month 8 gives -6, then 6, and is dropped because
            // the slots end at 5.
            int s = currentMonth - month;
            if (s < 0) s += 12;
            if (s > 5) continue;
            const auto slot = static_cast<size_t>(s);
            const core::Value& list = entry["B004-A4"];
            if (!list.isArray() || list.empty()) {
                slots.effect[slot] = "1";
                continue;
            }
            for (const core::Value& payment : list.asArray()) {
                const std::string when = payHistoryTextOf(payment["B005-A2"]);
                Payment p;
                // The first ten characters are the date, the eleventh is skipped as the gap, and
                // the rest is the time. Shorter texts give what date there is and an empty time.
                p.date = when.substr(0, std::min<size_t>(10, when.size()));
                p.time = when.size() >= 11 ? when.substr(11) : std::string();
                p.amount = payHistoryTextOf(payment["B005-A5"]);
                p.channel = CommonClass::getBossString(3, payHistoryTextOf(payment["B005-A3"]));
                slots.payments[slot].push_back(std::move(p));
            }
            slots.effect[slot] = "0";
        }
    }
    // Set even when no entry came for the current month, because the table shows slot 0 and
    // slotShown hides it for any other mark.
    slots.effect[0] = "0";
    for (size_t s = 1; s < kSlots; ++s) {
        if (slots.effect[s] == "1") continue;
        auto& all = slots.payments[0];
        // Appending in slot order keeps newer months ahead of older ones. Months marked "-1" have
        // empty lists and add nothing; slots 1 to 5 keep their own copies.
        all.insert(all.end(), slots.payments[s].begin(), slots.payments[s].end());
    }
    return slots;
}

// ---- Building ------------------------------------------------------------------------

void M3PayHistoryViewController::loadView() {
    auto root = part("view", std::make_shared<ui::ScrollView>());
    root->setBackgroundColor(ui::Color::clear());
    // The separator starts at x 0 because viewDidLoad adds the December button's position to it.
    MonthStrip strip = makeMonthStrip(root, 0);
    numberText_ = strip.numberText;
    firstYearView_value_ = strip.firstYear;
    secondYearView_value_ = strip.secondYear;
    segYearView_value_ = strip.separator;
    circleView_ = strip.marker;
    monthBtns_ = strip.buttons;
    // Captions only: the payment history has no month selection.
    for (const auto& b : monthBtns_) b->setUserInteractionEnabled(false);
    const ui::Color yearColour = ui::Color::rgb255(102, 102, 102);
    timeText_value_ =
        ui::makeLabel(looks::textLabel(15).textColor(yearColour), ui::Rect{20, 94, 460, 20});
    root->addSubview(timeText_value_);
    bgView_ = std::make_shared<ui::ImageView>(nullptr);
    bgView_->setFrame({1, 118, 485, 440});
    root->addSubview(bgView_);
    perBillView_ = std::make_shared<ui::View>(ui::Rect(0, 118, 492, 540));
    // receivePayBillData works out the page and slot from this tag: page 6 - 1 = 5 and slot 6 - 6
    // = 0.
    perBillView_->setTag(6);
    perBillView_->setBackgroundColor(ui::Color::clear());
    auto band = std::make_shared<ui::ImageView>(nullptr);
    // Tag 10 is how receivePayBillData finds the band again; no member holds it.
    band->setTag(10);
    band->setFrame({0, 12, 480, 93});
    perBillView_->addSubview(band);
    table_ = std::make_shared<ui::TableView>(ui::Rect(8, 15, 460, 400));
    table_->setBackgroundColor(ui::Color::clear());
    table_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table_->setScrollEnabled(false);
    perBillView_->addSubview(table_);
    root->addSubview(perBillView_);
    setView(root);
}

void M3PayHistoryViewController::viewDidLoad() {
    OverTimeViewController::viewDidLoad();
    setTitle("交费历史");
    auto root = view();
    bgView_->setImage(ui::Picture::stretched("recipe.png", 0, 10).image());
    now_ = CurrentDate::fromSession();
    const int month = now_.month;
    // In month 1 the five earlier months belong to last year, so one label for that year is shown.
    // Months 2 to 5 split the strip between two years and need both labels and the separator. From
    // month 6 on, all six months share the current year.
    if (month == 1) {
        firstYearView_value_->setText(std::to_string(now_.year - 1));
        segYearView_value_->setHidden(true);
        secondYearView_value_->setHidden(true);
    } else if (month <= 5) {
        firstYearView_value_->setText(std::to_string(now_.year - 1));
        secondYearView_value_->setText(std::to_string(now_.year));
    } else {
        firstYearView_value_->setText(std::to_string(now_.year));
        segYearView_value_->setHidden(true);
        secondYearView_value_->setHidden(true);
    }
    const int first = monthBack(now_, 5);
    timeText_value_->setText(periodText(yearBack(now_, 5), getIntString(first), now_.year,
                                        getIntString(month), now_.dayText));
    for (const auto& b : monthBtns_) {
        const int m = monthBack(now_, 5 - b->tag());
        b->setTitle(std::to_string(m) + "月");
        // The year labels are placed by the December button. In month 3 it has tag 2 and x 156, so
        // the first year goes to 159, the second to 209 and the separator to 200.
        if (month <= 5 && m == 12) {
            const double x = b->frame().origin.x;
            ui::Rect f = firstYearView_value_->frame();
            f.origin.x = x + 3;
            firstYearView_value_->setFrame(f);
            if (month != 1) {
                f.origin.x += 50;
                secondYearView_value_->setFrame(f);
                ui::Rect seg = segYearView_value_->frame();
                seg.origin.x = x + 44 + seg.origin.x;
                segYearView_value_->setFrame(seg);
            }
        }
    }
    numberText_->setText(CommonClass::getMainMobileNumber());

    // The list page goes into a container of its own size.
    const ui::Rect pageFrame = perBillView_->frame();
    scrollView_ = std::make_shared<ui::ScrollView>(pageFrame);
    scrollView_->setBackgroundColor(ui::Color::clear());
    scrollView_->setContentSize({0, pageFrame.size.height});
    perBillView_->removeFromSuperview();
    // A frame is relative to the parent, so the origin becomes 0, 0 once the container has taken
    // over the old place at y 118; the height goes from 540 to 440.
    perBillView_->setFrame({0, 0, pageFrame.size.width, pageFrame.size.height - 100});
    scrollView_->addSubview(perBillView_);
    root->addSubview(scrollView_);
    for (auto& list : slots_.payments) list.clear();

    goPayBtn_value_ = ui::makeButton(looks::blueButton().title("充值交费"));
    goPayBtn_value_->addTarget(ui::TouchUpInside,
                               bindWeak(&M3PayHistoryViewController::payForPage));
    infoTextView_value_ = std::make_shared<ui::TextView>();
    infoTextView_value_->setBackgroundColor(ui::Color::clear());
    infoTextView_value_->setTextColor(ui::Color(0.6, 0.6, 0.6, 1));
    infoTextView_value_->setFont(ui::Font::systemFont(14));
    infoTextView_value_->setEditable(false);
    infoTextView_value_->setUserInteractionEnabled(false);
    const std::string time = endTime_.size() >= 16 ? endTime_.substr(0, 16)
                                                   : CommonClass::getCurrentTime().substr(0, 16);
    infoTextView_value_->setText("以上信息为澜川用户" + CommonClass::getMainMobileNumber() +
                                 "截止至" + time + "的查询结果");
    // Must follow the loop above, which would otherwise overwrite it with the month number.
    monthBtns_[kSlots - 1]->setTitle("当月");
}

void M3PayHistoryViewController::viewDidUnload() {
    // A rebuilt view starts empty, so it fetches the history again rather than staying blank.
    isFirstLoading_ = 0;
    slots_ = Slots{};
    // Dropping table_ also makes receivePayBillData turn away an answer that arrives before the
    // view is rebuilt.
    scrollView_.reset();
    perBillView_.reset();
    table_.reset();
    bgView_.reset();
    oldBtn_.reset();
    goPayBtn_value_.reset();
    infoTextView_value_.reset();
    noDataView_.reset();
    for (auto& b : monthBtns_) b.reset();
    OverTimeViewController::viewDidUnload();
}

void M3PayHistoryViewController::viewWillAppear(bool animated) {
    OverTimeViewController::viewWillAppear(animated);
    // The flag is raised only by an accepted answer, so after a failed request the next appearance
    // asks again. The page stays hidden until then.
    if (isFirstLoading_ == 0) {
        view()->setHidden(true);
        payBillRequest();
    }
}

// ---- Requests --------------------------------------------------------------------------

void M3PayHistoryViewController::payBillRequest() {
    CommonClass::showLoading();
    request(1301, &M3PayHistoryViewController::receivePayBillData);
}

void M3PayHistoryViewController::receivePayBillData(std::shared_ptr<dataflow::DataStruct> data) {
    // The answer can come after viewDidUnload has released the views used below.
    if (!isViewLoaded() || !table_) {
        answerForGoneScreen();
        return;
    }
    const core::Value* accepted = acceptAnswer(data);
    if (!accepted) return;
    view()->setHidden(false);
    isFirstLoading_ = 1;
    const core::Value& answer = *accepted;
    endTime_ = payHistoryTextOf(answer["OprTime"]);
    const core::Value& months = answer["B005-A"];
    if (!months.isArray() || months.empty()) {
        showNodata();
        return;
    }
    slots_ = sortIntoSlots(months, now_.month);
    const auto& shown = slots_.payments[0];
    // Slot 0 already holds the older months too, so empty means that none of the six has a payment
    // to show.
    if (shown.empty()) {
        showNodata();
        return;
    }
    auto self = std::dynamic_pointer_cast<M3PayHistoryViewController>(shared_from_this());
    table_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    table_->setTableDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    const int tag = perBillView_->tag();
    currPage_ = tag - 1;
    // With tag 6 this tests slot 0. The band takes 65 a payment plus 93, so two payments give 223.
    if (slots_.effect[static_cast<size_t>(6 - tag)] == "0")
        if (auto band = std::dynamic_pointer_cast<ui::ImageView>(perBillView_->viewWithTag(10)))
            band->setFrame({0, 12, 480, 65.0 * static_cast<double>(shown.size()) + 40 + 53});
    // Page 5 stands for slot 0, the merged list; the row methods count on it during reloadData.
    currPage_ = 5;
    table_->reloadData();
    const ui::Rect bg = bgView_->frame();
    const double bottom = std::floor(bg.origin.y + bg.size.height);
    infoTextView_value_->setFrame({10, bottom + 5, 470, 44});
    goPayBtn_value_->setFrame({10, bottom + 5 + 44, 470, 44});
    // The list is as tall as its rows, so the page itself scrolls rather than the list.
    const double listHeight = table_->rectForSection(0).maxY();
    // The height was measured after reloadData because the rows are only known from then on; the
    // width is 485 - 25 = 460.
    table_->setFrame({8, 15, bg.size.width - 25, listHeight});
    if (auto root = std::dynamic_pointer_cast<ui::ScrollView>(view()))
        root->setContentSize({0, listHeight + 40 + 150});
    view()->addSubview(infoTextView_value_);
    view()->addSubview(goPayBtn_value_);
    oldBtn_ = monthBtns_[kSlots - 1];
    scrollView_->setScrollEnabled(true);
}

void M3PayHistoryViewController::showNodata() {
    noDataView_ = std::make_shared<ui::View>(ui::Rect(0, 0, 477, 673));
    noDataView_->setBackgroundColor(ui::Color::clear());
    auto mark = std::make_shared<ui::ImageView>(ui::Image::named("ico_exclamationPoint.png"));
    mark->setFrame({203, 180, 70, 70});
    noDataView_->addSubview(mark);
    auto label = ui::makeLabel(
        looks::textLabel(18).textColor(ui::Color(0.4, 0.4, 0.4, 1)).text(kNoPaymentText),
        ui::Rect{10, 340, 460, 46});
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setNumberOfLines(0);
    label->setLineBreakMode(ui::LineBreakMode::WordWrap);
    noDataView_->addSubview(label);
    goPayBtn_value_->setFrame({10, 400, 470, 44});
    // The one payment button is used on both pages; here its frame is relative to noDataView_,
    // just below the text that ends at 386.
    noDataView_->addSubview(goPayBtn_value_);
    view()->addSubview(noDataView_);
    scrollView_->removeFromSuperview();
    bgView_->removeFromSuperview();
}

void M3PayHistoryViewController::payForPage() {
    openRechargeSection();
}

// ---- List ----------------------------------------------------------------------------

bool M3PayHistoryViewController::slotShown() const {
    // Pages count upwards to the current month and slots downwards from it: page 5 is slot 0, page
    // 0 is slot 5. currPage_ must stay within 0 to 5.
    return slots_.effect[static_cast<size_t>(5 - currPage_)] == "0";
}

int M3PayHistoryViewController::numberOfRows(ui::TableView& table, int) {
    if (!slotShown()) {
        // An unshown slot also hides the table itself, so the caption row does not stand alone.
        table.setHidden(true);
        return 0;
    }
    table.setHidden(false);
    // One more than the payments, for the caption row at the top.
    return static_cast<int>(slots_.payments[static_cast<size_t>(5 - currPage_)].size()) + 1;
}

double M3PayHistoryViewController::heightForRow(ui::TableView&, const ui::IndexPath&) {
    return HistoryCustomCell::kRowHeight;
}

std::shared_ptr<ui::TableViewCell> M3PayHistoryViewController::cellForRow(ui::TableView& table,
                                                                          const ui::IndexPath& ip) {
    auto cell = std::dynamic_pointer_cast<HistoryCustomCell>(
        table.dequeueReusableCell(kPayHistoryCellIdentifier));
    if (!cell) {
        cell = HistoryCustomCell::fromInterfaceFile(kPayHistoryCellIdentifier);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    }
    if (ip.row % 2 == 1) {
        auto stripe = std::make_shared<ui::ImageView>(ui::Image::named("alt_line_bg.png"));
        stripe->setContentMode(ui::ContentMode::ScaleToFill);
        cell->setBackgroundView(stripe);
    } else {
        // Cleared explicitly, since a reused cell may bring the stripe of an odd row.
        cell->setBackgroundView(nullptr);
    }
    // A reused cell may have been the header: each row sets what it shows.
    cell->resetToPaymentRow();
    if (ip.row == 0) {
        const ui::Color grey(0.6, 0.6, 0.6, 1);
        cell->payTimeLable_()->setHidden(false);
        cell->payTimeLable_()->setText("交费时间");
        cell->payTimeLable_()->setTextColor(grey);
        cell->dateLable_()->setHidden(true);
        cell->timeLable_()->setHidden(true);
        cell->modeleLable_()->setText("交费渠道");
        cell->modeleLable_()->setTextColor(grey);
        cell->rightLable_()->setText("交费金额(元)");
        cell->rightLable_()->setTextColor(grey);
        return cell;
    }
    const auto& list = slots_.payments[static_cast<size_t>(5 - currPage_)];
    const auto index = static_cast<size_t>(ip.row - 1);
    if (index >= list.size()) return cell;
    const Payment& p = list[index];
    cell->dateLable_()->setText(p.date);
    cell->timeLable_()->setText(p.time);
    cell->modeleLable_()->setText(p.channel);
    cell->rightLable_()->setText(p.amount);
    return cell;
}

}  // namespace queries
