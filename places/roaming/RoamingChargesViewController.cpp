/*
 * Shows the roaming prices of one country in three tables behind tabs, with tips for before and
 * after the journey below them. RoamingChargesRequest hides the view and sends request 75; the
 * answer fills the labels, the tips and receiveArray_, which all three tables read. The tables do
 * not scroll themselves but lie at full height in one scroll view, so the layout follows the
 * number of entries. chooseTouch sizes the chosen table and puts the tips area under it, and
 * showTips then works out the scrollable height, so a fresh answer runs them in that order.
 */
#include "places/roaming/RoamingChargesViewController.h"

#include "DataFlow/CommonClass.h"
#include "places/PagedList.h"
#include "places/roaming/RoamingCustomCell.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Look.h"
#include "shell/widgets/Looks.h"

namespace places::roaming {

using dataflow::CommonClass;

namespace {

const ui::Color kTextGrey = ui::Color::white(0.2, 1);

// "温馨提示：" and the tips, whose lines the server separates with "#".
std::string tipsText(std::string tips) {
    // Works on the by-value copy, so the caller's string is unchanged: "a#b" becomes two lines
    // under the heading.
    for (char& c : tips)
        if (c == '#') c = '\n';
    return "温馨提示：\n" + tips;
}

// Arrival and departure share type, duration and key; only the direction and the timing curve
// differ.
ui::Transition chargesFade(const char* subtype, const char* timing) {
    ui::Transition t;
    t.type = ui::Transition::kFade;
    t.subtype = subtype;
    t.duration = 0.4;
    t.key = "animation";
    t.timingFunction = timing;
    return t;
}

// A text in grey 0.2 in the system font of `size`.
ui::Look label(double size, ui::TextAlignment align = ui::TextAlignment::Left) {
    return shell::looks::textLabel(size).textColor(kTextGrey).alignment(align);
}

// A row of column heads over a table.
std::shared_ptr<ui::View> heads(const std::vector<std::pair<double, double>>& columns,
                                const std::vector<const char*>& titles) {
    // The bar runs from 110 to 165, which is where the tables are created and where chooseTouch
    // puts the voice and message tables.
    auto v = std::make_shared<ui::View>(ui::Rect{0, 110, 500, 55});
    v->setBackgroundColor(ui::Color::white(0.93, 1));
    // Each title takes the pair at its own index as left edge and width, so columns needs a pair
    // for every title.
    for (size_t i = 0; i < titles.size(); ++i) {
        auto l = ui::makeLabel(label(15, ui::TextAlignment::Center),
                               {columns[i].first, 0, columns[i].second, 55});
        l->setNumberOfLines(2);
        l->setText(titles[i]);
        v->addSubview(l);
    }
    return v;
}

// Makes the label visible again because some kinds of row hide the labels they don't need. The
// height of 55 is the row height that chooseTouch counts with.
void place(RoamingCustomCell& cell, int n, double x, double width, const std::string& text) {
    auto& l = cell.pubLabel(n);
    l->setHidden(false);
    l->setFrame({x, 0, width, 55});
    l->setText(text);
}

void separators(RoamingCustomCell& cell, const std::vector<std::pair<int, double>>& shown) {
    for (int n = 1; n <= 5; ++n) cell.lineView(n)->setHidden(true);
    for (auto [n, x] : shown) {
        cell.lineView(n)->setHidden(false);
        cell.lineView(n)->setFrame({x, 0, 1, 55});
    }
}

}  // namespace

// The handler captures a plain this, so cancelObserver_ must stop it before the controller is
// gone.
RoamingChargesViewController::RoamingChargesViewController()
    : shell::OverTimeViewController("RoamingChargesViewController") {
    // The busy indicator closed during the query abandons the page.
    cancelObserver_ = core::NotificationCenter::defaultCenter().addObserver(
        "cancel_notification", nullptr,
        [this](const core::Notification&) { receivedCancelNotification(); });
}

void RoamingChargesViewController::loadView() {
    // The handlers are stored in buttons that the controller owns; a strong pointer in them would
    // keep the controller alive for good.
    std::weak_ptr<RoamingChargesViewController> weak =
        std::static_pointer_cast<RoamingChargesViewController>(shared_from_this());
    auto page = std::make_shared<ui::View>(ui::Rect{0, 3, 500, 660});
    auto choose = [weak](const std::shared_ptr<ui::Button>& b) {
        // Weak as well, since the handler lives inside this very button and would otherwise hold
        // its own owner.
        std::weak_ptr<ui::Button> button = b;
        b->addTarget(ui::TouchUpInside, [weak, button] {
            auto self = weak.lock();
            auto sender = button.lock();
            if (self && sender) self->chooseTouch(*sender);
        });
    };

    back_ = ui::Button::create(ui::ButtonType::Custom, {5, 10, 60, 40});
    back_->setTag(kBackTag);
    back_->setTitle("返回");
    back_->setTitleColor(kTextGrey);
    choose(back_);
    page->addSubview(back_);
    titleAbroadLabel_ = ui::makeLabel(label(20, ui::TextAlignment::Center), {70, 10, 360, 40});
    page->addSubview(titleAbroadLabel_);

    // The back button and the title stay outside the scroll view and so remain in place. It starts
    // at 62, just below the dividing line at 60, and its 598 points reach the page's end at 660.
    scroll_ = std::make_shared<ui::ScrollView>(ui::Rect{0, 62, 500, 598});
    page->addSubview(scroll_);
    abroadLabel_ = ui::makeLabel(label(18), {10, 5, 480, 30});
    countryCode_ = ui::makeLabel(label(15), {10, 35, 235, 25});
    crownLabel_ = ui::makeLabel(label(15), {255, 35, 235, 25});
    for (auto& l : {abroadLabel_, countryCode_, crownLabel_}) scroll_->addSubview(l);

    const char* titles[] = {"语音", "短信", "数据流量"};
    for (int i = 0; i < 3; ++i) {
        // The tags 1 to 3 tie a tab to its table, since chooseTouch uses tag - 1 as the index. A
        // step of 167 with a width of 166 leaves a gap of one point and ends at 500.
        tabs_[i] = ui::makeButton(shell::looks::tabButton().title(titles[i]).tag(i + 1),
                                  {i * 167.0, 65, 166, 40});
        choose(tabs_[i]);
        scroll_->addSubview(tabs_[i]);
    }
    // These left edges are repeated in cellForRow for the labels and lines of the rows, so a
    // column can only be moved in both places. The last one ends at 382 + 118 = 500.
    topView_ = heads({{0, 83}, {83, 104}, {187, 95}, {282, 100}, {382, 118}},
                     {"运营商", "拨打中国大陆", "接听", "拨打当地", "拨打其他国家"});
    messageView_ = heads({{0, 83}, {83, 126}, {209, 140}, {349, 151}},
                         {"运营商", "发送至中国大陆", "发送至其他国家", "发送至当地"});
    scroll_->addSubview(topView_);
    scroll_->addSubview(messageView_);
    for (int i = 0; i < 3; ++i) {
        // Height 0 until chooseTouch knows the number of rows.
        tables_[i] = std::make_shared<ui::TableView>(ui::Rect{0, 165, 500, 0});
        // Consecutive tags in tab order, by which numberOfRows and cellForRow tell the tables
        // apart.
        tables_[i]->setTag(kVoiceTableTag + i);
        tables_[i]->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
        // The surrounding scroll view moves the whole content, so the tables must not take the
        // drag themselves.
        tables_[i]->setScrollEnabled(false);
        scroll_->addSubview(tables_[i]);
    }

    bottomView_ = std::make_shared<ui::View>(ui::Rect{0, 175, 500, 44});
    beforeGoBtn_ = ui::makeButton(shell::looks::tabButton().title("出行前"), {0, 0, 250, 44});
    arrivalBtn_ = ui::makeButton(shell::looks::tabButton().title("抵达后"), {250, 0, 250, 44});
    beforeGoBtn_->addTarget(ui::TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->beforeGo();
    });
    arrivalBtn_->addTarget(ui::TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->arriveBt();
    });
    // Both texts occupy the same place under the two buttons; showTips shows one and hides the
    // other.
    beforeText_ = std::make_shared<ui::TextView>(ui::Rect{0, 48, 500, 300});
    arrivalText_ = std::make_shared<ui::TextView>(ui::Rect{0, 48, 500, 300});
    for (auto& t : {beforeText_, arrivalText_}) {
        t->setEditable(false);
        t->setFont(ui::Font::systemFont(15));
        t->setTextColor(kTextGrey);
        t->setBackgroundColor(ui::Color::clear());
    }
    for (const ui::ViewPtr& v : std::initializer_list<ui::ViewPtr>{beforeGoBtn_, arrivalBtn_,
                                                                   beforeText_, arrivalText_})
        bottomView_->addSubview(v);
    scroll_->addSubview(bottomView_);
    setView(page);
}

void RoamingChargesViewController::viewDidLoad() {
    shell::OverTimeViewController::viewDidLoad();
    auto self = std::static_pointer_cast<RoamingChargesViewController>(shared_from_this());
    setTitle("国际及港澳台漫游");
    view()->setBackgroundColor(ui::Color(250.0 / 255, 250.0 / 255, 250.0 / 255, 1));
    segmentLineImg_ = std::make_shared<ui::ImageView>(ui::Rect{0, 60, 496, 2});
    segmentLineImg_->setImage(ui::Image::named("news_segmentLine.png"));
    view()->addSubview(segmentLineImg_);
    scroll_->setShowsVerticalScrollIndicator(false);
    for (auto& t : tables_) {
        t->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
        t->setTableDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    }
    // Matches the selected first tab, so the page is consistent before any answer or touch.
    tables_[0]->setHidden(false);
    tables_[1]->setHidden(true);
    tables_[2]->setHidden(true);
    tabs_[0]->setSelected(true);
    currentCount_value_ = 1;
}

void RoamingChargesViewController::RoamingChargesRequest() {
    // Set before the request goes out, so that a cancel notification during the query is
    // recognised as meant for this page.
    isLoading_value_ = 1;
    // The page stays hidden until the answer has come, so it does not show empty labels and
    // tables.
    view()->setHidden(true);
    CommonClass::showLoading();
    CommonClass::dataRequest(
        75, std::static_pointer_cast<RoamingChargesViewController>(shared_from_this()),
        &RoamingChargesViewController::receiveRoamingChargesData);
}

void RoamingChargesViewController::receiveRoamingChargesData(
    std::shared_ptr<dataflow::DataStruct> result) {
    // Cleared on every outcome, so a cancel notification that comes after the answer no longer
    // removes the page.
    isLoading_value_ = 0;
    CommonClass::disappearLoading();
    if (!result) return;
    if (result->intReturn() != 0) {
        auto alert = ui::AlertView::create(
            "", result->strReturnMess().value_or(""),
            std::weak_ptr<ui::AlertViewDelegate>(
                std::static_pointer_cast<RoamingChargesViewController>(shared_from_this())),
            "确定");
        // A return of -3 keeps its own tag, so closing that alert does not remove the view here.
        // Any other failure gets the tag that does.
        alert->setTag(result->intReturn() == -3 ? -3 : kFailureAlertTag);
        alert->show();
        return;
    }
    // Attached before the view is unhidden, so that the fade covers its appearance.
    view()->addTransition(chargesFade(ui::Transition::kFromRight, "easeInEaseOut"));
    view()->setHidden(false);
    const core::Value& data = result->arrayReturnData();
    crownLabel_->setText(textOf(data, "CountryLN"));
    arrivalText_->setText(tipsText(textOf(data, "AfterArrival")));
    beforeText_->setText(tipsText(textOf(data, "Departure")));
    // Both texts get a fixed height of 300, which showTips later reads for the tips area and the
    // content size.
    arrivalText_->setFrame({0, 48, 500, 300});
    beforeText_->setFrame({0, 48, 500, 300});
    // The name comes from countryName_, which must be set before the answer arrives; the answer
    // supplies only the code and the other label.
    abroadLabel_->setText(countryName_);
    titleAbroadLabel_->setText(countryName_);
    countryCode_->setText(textOf(data, "CountryCode"));
    // The answer is the complete list, so it replaces the old entries instead of extending them.
    receiveArray_.clear();
    const core::Value& list = data["RoamList"];
    if (list.isArray())
        for (const core::Value& entry : list.asArray()) receiveArray_.push_back(entry);
    for (auto& t : tables_) t->reloadData();
    // Goes back to the first tab after each answer. The entries must be stored by now because the
    // table height is counted from them, and beforeGo must come afterwards because it reads the
    // frames set here.
    chooseTouch(*tabs_[0]);
    beforeGo();
}

// Serves the back button, the three tabs and the call after an answer alike; the sender's tag
// alone decides.
void RoamingChargesViewController::chooseTouch(const ui::View& sender) {
    const int tag = sender.tag();
    if (tag == kBackTag) {
        goBack();
        return;
    }
    // Other tags are ignored, which keeps tag - 1 inside the three tables.
    if (tag < kVoiceTag || tag > kTrafficTag) return;
    currentCount_value_ = tag;
    for (int i = 0; i < 3; ++i) {
        tabs_[i]->setSelected(i + 1 == tag);
        tables_[i]->setHidden(i + 1 != tag);
    }
    // The traffic tab hides both head bars, because its table carries the heads in its own first
    // row.
    topView_->setHidden(tag != kVoiceTag);
    messageView_->setHidden(tag != kMessageTag);
    const ui::Rect top = topView_->frame();
    const ui::Rect message = messageView_->frame();
    // Voice and message tables start under their head bar at 165, the traffic table at 110, where
    // the bar would have been.
    const double t = tag == kVoiceTag     ? top.y() + top.height()
                     : tag == kMessageTag ? message.y() + message.height()
                                          : top.y();
    auto& table = tables_[tag - 1];
    // Four entries give the voice table 4 * 55 = 220 points, so the tips start at 165 + 220 + 10 =
    // 395. The traffic table has one row more, 275 points, and 110 + 275 + 10 is 395 again.
    const double h = numberOfRows(*table, 0) * 55.0;
    table->setFrame({0, t, 500, h});
    bottomView_->setFrame({0, t + h + 10, 500, 44});
}

std::shared_ptr<ui::TableView> RoamingChargesViewController::selectedTable() const {
    for (int i = 0; i < 3; ++i)
        if (tabs_[i]->isSelected()) return tables_[i];
    // Without a selected tab there is no table, and showTips then leaves the content size alone.
    return nullptr;
}

void RoamingChargesViewController::showTips(bool before) {
    beforeText_->setHidden(!before);
    arrivalText_->setHidden(before);
    beforeGoBtn_->setSelected(before);
    arrivalBtn_->setSelected(!before);
    const auto& shown = before ? beforeText_ : arrivalText_;
    // Only the vertical position set by chooseTouch is kept; the height follows the shown text.
    const ui::Rect b = bottomView_->frame();
    // The before-departure area keeps 10 points under its text; the after-arrival one none.
    bottomView_->setFrame({0, b.y(), 500, shown->frame().height() + (before ? 10 : 0)});
    auto table = selectedTable();
    if (!table) return;
    // Covers what the scroll view holds besides the text and the table. With four entries the
    // voice tab gets 300 + 220 + 345 = 865 points and the traffic tab, with its extra row, 300 +
    // 275 + 325 = 900.
    const double extra = table == tables_[2] ? 325 : 345;
    scroll_->setContentSize({0, shown->frame().height() + table->frame().height() + extra});
}

void RoamingChargesViewController::beforeGo() { showTips(true); }

void RoamingChargesViewController::arriveBt() { showTips(false); }

void RoamingChargesViewController::goBack() {
    // The superview has to be fetched before the removal below. It carries the fade because this
    // view is itself the one that disappears.
    if (auto parent = view()->superview()) {
        parent->addTransition(chargesFade(ui::Transition::kFromLeft, ""));
    }
    view()->removeFromSuperview();
    removeFromParentViewController();
}

void RoamingChargesViewController::receivedCancelNotification() {
    // The notification is a general one, so it counts only while this page's own request is
    // running. isViewLoaded is asked before view() is touched.
    if (isLoading_value_ == 1 && isViewLoaded()) view()->removeFromSuperview();
}

void RoamingChargesViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    shell::OverTimeViewController::alertViewClickedButtonAtIndex(alert, index);
    // Whichever button closes a failure alert, the page goes, as it has no data to show.
    if (alert.tag() == kFailureAlertTag) view()->removeFromSuperview();
}

core::Value RoamingChargesViewController::valueForKey(std::string_view key) const {
    if (key == "productId") return core::Value(productId_);
    return shell::OverTimeViewController::valueForKey(key);
}

int RoamingChargesViewController::numberOfRows(ui::TableView& table, int) {
    // The extra row holds the column heads, so the traffic table has one row even without entries.
    return int(receiveArray_.size()) + (table.tag() == kTrafficTableTag ? 1 : 0);
}

std::shared_ptr<ui::TableViewCell> RoamingChargesViewController::cellForRow(
    ui::TableView& table, const ui::IndexPath& ip) {
    auto cell = std::dynamic_pointer_cast<RoamingCustomCell>(
        table.dequeueReusableCell("cellIdentifier"));
    if (!cell) cell = RoamingCustomCell::make("cellIdentifier");
    // Sets the look shared by all tables; the branches below place and fill only the labels they
    // need.
    for (int n = 1; n <= 5; ++n) {
        auto& l = cell->pubLabel(n);
        l->setFont(ui::Font::systemFont(16));
        l->setTextColor(kTextGrey);
        l->setTextAlignment(ui::TextAlignment::Center);
    }
    cell->pubLabel(1)->setLineBreakMode(ui::LineBreakMode::TruncateTail);
    cell->pubLabel(1)->setNumberOfLines(0);
    // The rule takes the last point of the 55-point row and is shown in all three tables.
    cell->lineView(6)->setFrame({0, 54, 500, 1});
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);

    const int tag = table.tag();
    // In the traffic table row 0 is the head and gives -1, which the range test turns into the
    // null entry; row 1 is entry 0.
    const int index = tag == kTrafficTableTag ? ip.row - 1 : ip.row;
    const core::Value& entry = index >= 0 && size_t(index) < receiveArray_.size()
                                   ? receiveArray_[size_t(index)]
                                   : core::Value::null();
    if (tag == kVoiceTableTag) {
        place(*cell, 1, 0, 83, textOf(entry, "SPName"));
        // An operator name too long for the 83-point column is shrunk instead of cut.
        cell->pubLabel(1)->setAdjustsFontSizeToFitWidth(true);
        cell->pubLabel(1)->setMinimumFontSize(1);
        place(*cell, 2, 83, 96, textOf(entry, "CChina"));
        place(*cell, 3, 187, 96, textOf(entry, "RoamL"));
        place(*cell, 4, 282, 100, textOf(entry, "CRoam"));
        place(*cell, 5, 382, 96, textOf(entry, "COther"));
        // Pairs of line number and left edge, at the same edges as the columns in topView_.
        separators(*cell, {{2, 83}, {3, 187}, {4, 282}, {5, 382}});
    } else if (tag == kMessageTableTag) {
        place(*cell, 1, 0, 83, textOf(entry, "SPName"));
        place(*cell, 2, 83, 98, textOf(entry, "SSMSC"));
        place(*cell, 3, 209, 92, textOf(entry, "SSMSO"));
        place(*cell, 4, 349, 66, textOf(entry, "RSMS"));
        // place only ever shows labels, so a column this table does not have must be hidden here.
        cell->pubLabel(5)->setHidden(true);
        separators(*cell, {{2, 83}, {3, 209}, {4, 349}});
    } else {
        const bool head = ip.row == 0;
        // The head row takes fixed texts and does not read the entry, which is null for it.
        place(*cell, 1, 0, 158, head ? "运营商" : textOf(entry, "SPName"));
        place(*cell, 2, 159, 316, head ? "数据流量 (元/KB)" : textOf(entry, "GPRS"));
        for (int n : {3, 4, 5}) cell->pubLabel(n)->setHidden(true);
        separators(*cell, {{2, 158}});
    }
    return cell;
}

}  // namespace places::roaming
