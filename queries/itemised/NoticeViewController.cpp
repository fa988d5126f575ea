/*
 * Builds a row of month buttons above a list of record types and keeps the selected month ready
 * for whichever type is chosen. viewDidLoad works out the months from the current date, and taps
 * and swipes both pass through dobutton, which moves the marker and records the month. The list
 * stays empty until dialogResponseData delivers the types; didSelectRow then hands the chosen one
 * and the month to a new detail controller. The swipes are taken off while that detail is open and
 * come back through a notification. haveDataflag_ and noticeTabPressed_ together decide whether
 * viewWillAppear puts the access dialog up.
 */
#include "queries/itemised/NoticeViewController.h"

#include "DataFlow/CommonClass.h"
#include "platform/ui/Image.h"
#include "queries/itemised/ItemisedShell.h"
#include "queries/itemised/NoticeCell.h"

#include <cstdlib>

namespace queries {

using dataflow::CommonClass;

namespace {

// Year and month of a time text "yyyy-MM-dd…"; false when it does not start that way.
bool readYearMonth(const std::string& text, int& year, int& month) {
    // Seven characters are the least that hold "yyyy-MM", so the indexes and both substr calls
    // below stay inside the text.
    if (text.size() < 7 || text[4] != '-') return false;
    // Index 4 is the dash and is left out. "2024-1-05" fails here because index 6 is a dash, so a
    // month without its leading zero is refused.
    for (int i : {0, 1, 2, 3, 5, 6})
        if (text[i] < '0' || text[i] > '9') return false;
    year = std::atoi(text.substr(0, 4).c_str());
    month = std::atoi(text.substr(5, 2).c_str());
    // year and month are already written when the range test fails: "2024-13" leaves 13 in month
    // and returns false. A caller must not use them after false.
    return month >= 1 && month <= 12;
}

}  // namespace

namespace {

// The page is 3 (8) points higher than the query section's panel of 925 (672) that shows it.
// The paper picture behind the type list ends at the panel's foot, its lower edge in sight:
// as high as its holder, it ran past the panel by as much.
const ui::Layout kNoticeLayout{
    {"view", {19, 0, 480, 928}, {19, 0, 480, 680}},
    {"back", {0, 100, 480, 828}, {0, 100, 480, 580}},
    {"picture", {0, 0, 480, 825}, {0, 0, 480, 572}},
    {"table", {8, 2, 465, 808}, {8, 2, 465, 560}},
};

}  // namespace

NoticeViewController::NoticeViewController()
    : shell::OverTimeViewController("NoticeViewController") {
    addLayout(kNoticeLayout);
}

const ui::Layout& NoticeViewController::layoutTable() {
    return kNoticeLayout;
}

// The dialog's view may hang in the overlay host, outside this page's own view tree, so it would
// stay on screen after the page is gone. billDetail_ is null when viewDidLoad has not run.
NoticeViewController::~NoticeViewController() {
    if (billDetail_) {
        if (billDetail_->isViewLoaded()) billDetail_->view()->removeFromSuperview();
        billDetail_->setSelDelegate({});
    }
}

// shared_from_this needs a shared_ptr that already owns the controller, so this cannot be called
// from the constructor or the destructor. That is why the callbacks are wired in viewDidLoad.
std::shared_ptr<NoticeViewController> NoticeViewController::self() {
    return std::static_pointer_cast<NoticeViewController>(shared_from_this());
}

void NoticeViewController::viewDidLoad() {
    shell::OverTimeViewController::viewDidLoad();
    const auto& root = part("view", view());

    viewBack = part("back", ui::View::make());
    viewBack->setUserInteractionEnabled(true);
    viewBack->setClipsToBounds(true);
    viewBack->setBackgroundColor(ui::Color::clear());
    root->addSubview(viewBack);
    imagess = part("picture", std::make_shared<ui::ImageView>());
    if (auto picture = ui::Image::named("recipe.png"))
        imagess->setImage(picture->stretchableImage(0, 10));
    viewBack->addSubview(imagess);

    YearView_ = std::make_shared<ui::Label>(ui::Rect{190, 20, 100, 30});
    YearView_->setTextAlignment(ui::TextAlignment::Center);
    YearView_->setFont(ui::Font::withName("arial", 14));
    YearView_->setTextColor(ui::Color::white(0.6, 1));
    YearView_->setBackgroundColor(ui::Color::clear());
    root->addSubview(YearView_);
    Yearimage = std::make_shared<ui::ImageView>(ui::Rect{239, 30, 2, 50});
    // The divider's middle, 239 + 1, matches the middle of the year label, 190 + 50, so it falls
    // in the gap between two years.
    Yearimage->setImage(ui::Image::named("LoginView_SegmentLine.png"));

    // The server's time of the client start; the device's when none came.
    std::string now = CommonClass::getLocCommonDict().string("CurTime");
    if (!readYearMonth(now, currYear_, currMonth_))
        readYearMonth(CommonClass::getCurrentTime(), currYear_, currMonth_);
    // The row covers this month and the five before it. In June that reaches back to January, so
    // one year is enough; in May it reaches December, so both years are shown with the divider
    // between them.
    if (currMonth_ > 5) {
        YearView_->setText(std::to_string(currYear_));
        YearView_->setFrame({20, 20, 100, 30});
        YearView_->setTextAlignment(ui::TextAlignment::Left);
        Yearimage->removeFromSuperview();
    } else {
        YearView_->setText(std::to_string(currYear_ - 1) + "     " + std::to_string(currYear_));
        root->addSubview(Yearimage);
    }

    Montharray_.clear();
    // The farthest month goes in first and the current month last, so an entry's index is also its
    // button's place from the left.
    for (int n = kMonths - 1; n >= 1; --n)
        Montharray_.push_back(CommonClass::getLastMonth(currMonth_, n));
    Montharray_.push_back(currMonth_);

    // The marker lies behind the month titles.
    circleImageView = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 53, 39});
    circleImageView->setImage(ui::Image::named("circle.png"));
    root->addSubview(circleImageView);
    // The page's view owns the buttons and the buttons own their handlers. A strong pointer in a
    // handler would close that circle and keep the page alive.
    std::weak_ptr<NoticeViewController> weak = self();
    std::shared_ptr<ui::Button> current;
    for (int i = 0; i < static_cast<int>(Montharray_.size()); ++i) {
        // Buttons stand 80 points apart: the first starts at 10 and the sixth at 410, ending at
        // 470 inside the page's width of 480.
        auto b = ui::Button::create(ui::ButtonType::Custom, {10 + 80.0 * i, 50, 60, 40});
        b->titleLabel()->setFont(ui::Font::withName("arial", 20));
        b->setTitleColor(ui::Color::black());
        // Tags run from 111 to 116. dobutton and handleSwipeFrom turn a tag back into an index of
        // Montharray_ by subtracting kFirstMonthTag.
        b->setTag(kFirstMonthTag + i);
        b->addTarget(ui::TouchDown, [weak](ui::Control& sender) {
            if (auto s = weak.lock()) s->dobutton(static_cast<ui::Button&>(sender));
        });
        if (Montharray_[i] == currMonth_) {
            b->setTitle("当月");
            current = b;
        } else {
            b->setTitle(std::to_string(Montharray_[i]) + "月");
        }
        root->addSubview(b);
    }
    // The first selection takes the same path as a tap, so marker, tag and month start out
    // agreeing. circleImageView has to exist by now, since dobutton moves it.
    if (current) {
        selectMonthTag_ = current->tag();
        dobutton(*current);
    }

    TableView_ = part("table", std::make_shared<ui::TableView>());
    TableView_->setBackgroundColor(ui::Color::clear());
    TableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    // The same 55 is returned by heightForRow and given to new cells. With scrolling off, the
    // table shows what fits: 808 / 55 leaves 14 whole rows in the taller layout and 560 / 55
    // leaves 10 in the other.
    TableView_->setRowHeight(55);
    TableView_->setScrollEnabled(false);
    TableView_->setScrollsToTop(false);
    TableView_->setDataSource(weak);
    TableView_->setTableDelegate(weak);
    viewBack->addSubview(TableView_);

    addGesture();
    gestureObserver_ = core::NotificationCenter::defaultCenter().addObserver(
        NoticeDetailViewController::kAddParentGesture, nullptr, [weak](const core::Notification&) {
            if (auto s = weak.lock()) s->addGesture();
        });
    // The delegate is set after the table exists, because dialogResponseData reloads TableView_.
    billDetail_ = std::make_shared<BillDetailDialogViewController>();
    billDetail_->setSelDelegate(weak);
}

void NoticeViewController::addGesture() {
    // Repeated calls must not stack recognizers: two for one direction would move the selection by
    // two months on a single swipe.
    removeGestures();
    std::weak_ptr<NoticeViewController> weak = self();
    leftGesture_ = view()->addSwipeRecognizer(ui::SwipeDirection::Left, [weak](ui::View&) {
        if (auto s = weak.lock()) s->handleSwipeFrom(ui::SwipeDirection::Left);
    });
    rightGesture_ = view()->addSwipeRecognizer(ui::SwipeDirection::Right, [weak](ui::View&) {
        if (auto s = weak.lock()) s->handleSwipeFrom(ui::SwipeDirection::Right);
    });
}

void NoticeViewController::removeGestures() {
    if (leftGesture_) view()->removeRecognizer(leftGesture_);
    if (rightGesture_) view()->removeRecognizer(rightGesture_);
    // Zero means that no recognizer is attached. hasSwipes relies on it, and it makes a second
    // removal do nothing.
    leftGesture_ = rightGesture_ = 0;
}

std::shared_ptr<ui::Button> NoticeViewController::monthButton(int tag) {
    // Gives null when no view carries the tag or the view is not a button; callers test for that.
    return std::dynamic_pointer_cast<ui::Button>(view()->viewWithTag(tag));
}

void NoticeViewController::dobutton(ui::Button& b) {
    const ui::Rect f = b.frame();
    // The marker is 53 wide on a button of 60, so an offset of 4 centres it to within half a
    // point.
    circleImageView->setFrame({f.origin.x + 4, f.origin.y, 53, 39});
    b.setSelected(true);
    const int count = static_cast<int>(Montharray_.size());
    for (int tag = kFirstMonthTag; tag <= kFirstMonthTag - 1 + count; ++tag)
        if (tag != b.tag())
            if (auto other = monthButton(tag)) other->setSelected(false);
    selectMonthTag_ = b.tag();
    const int index = selectMonthTag_ - kFirstMonthTag;
    // Tag 113 gives index 2, the third month from the left. A tag outside the row leaves
    // selectMonth_ as it was.
    if (index >= 0 && index < count) selectMonth_ = Montharray_[index];
}

void NoticeViewController::handleSwipeFrom(ui::SwipeDirection direction) {
    // The list is about to slide 200 points sideways and must not be drawn beyond the page's
    // edges.
    view()->setClipsToBounds(true);
    const int count = static_cast<int>(Montharray_.size());
    int tag = selectMonthTag_;
    double step = 0;
    if (direction == ui::SwipeDirection::Left) {
        // Both directions wrap round: left from tag 116 goes to 111, and right from 111 goes to
        // 116.
        tag = tag + 1 >= kFirstMonthTag + count ? kFirstMonthTag : tag + 1;
        step = 200;
    } else if (direction == ui::SwipeDirection::Right) {
        tag = tag - 1 <= kFirstMonthTag - 1 ? kFirstMonthTag - 1 + count : tag - 1;
        step = -200;
    } else {
        return;
    }
    nextBt = monthButton(tag);
    if (nextBt) dobutton(*nextBt);

    // A wobble of the type list and its picture: out, across, back to where they were.
    const ui::Rect list = TableView_->frame();
    const ui::Rect picture = imagess->frame();
    auto shift = [this, list, picture](double dx) {
        return [this, list, picture, dx] {
            TableView_->setFrame(
                {list.origin.x + dx, list.origin.y, list.size.width, list.size.height});
            imagess->setFrame(
                {picture.origin.x + dx, picture.origin.y, picture.size.width, picture.size.height});
        };
    };
    ui::View::animate(0.3, shift(step));
    ui::View::animate(0.1, shift(-step));
    ui::View::animate(0.3, shift(0));
}

void NoticeViewController::viewWillAppear(bool animated) {
    shell::OverTimeViewController::viewWillAppear(animated);
    // The dialog comes up when the menu opened the page and no list has arrived yet. Without an
    // overlay host it is left out.
    if (haveDataflag_ == 0 && noticeTabPressed_ == 1)
        if (auto host = itemised::overlayHost()) host->addSubview(billDetail_->view());
}

void NoticeViewController::viewWillDisappear(bool animated) {
    shell::OverTimeViewController::viewWillDisappear(animated);
    loadDirectionView();
    // The menu has to set the flag again for the next showing; otherwise any later appearance
    // without data would bring the dialog back.
    noticeTabPressed_ = 0;
}

// Null means that no list came: the dialog stays up and the rows are kept. Any other value that is
// not an array counts as success with an empty list, and the dialog is taken down.
void NoticeViewController::dialogResponseData(const core::Value& list) {
    if (list.isNull()) {
        haveDataflag_ = 0;
        return;
    }
    tableArray_ = list.isArray() ? list : core::Value::array();
    if (billDetail_->isViewLoaded()) billDetail_->view()->removeFromSuperview();
    haveDataflag_ = 1;
    TableView_->reloadData();
}

int NoticeViewController::numberOfRows(ui::TableView&, int) {
    return static_cast<int>(tableArray_.size());
}

std::shared_ptr<ui::TableViewCell> NoticeViewController::cellForRow(ui::TableView& table,
                                                                    const ui::IndexPath& ip) {
    auto cell = std::dynamic_pointer_cast<NoticeCell>(
        table.dequeueReusableCell(NoticeCell::kTypeListIdentifier));
    if (!cell)
        cell = std::make_shared<NoticeCell>(ui::TableViewCellStyle::Default,
                                            NoticeCell::kTypeListIdentifier, 55);
    cell->label->setText(tableArray_[static_cast<std::size_t>(ip.row)]["Name"].toString());
    cell->nightimage->setImage(ui::Image::named("rightArrow.png"));
    cell->downimage->setImage(ui::Image::named("Pay_segmentLine.png"));
    // Even rows are cleared explicitly, because a reused cell may still have the grey of an odd
    // row.
    cell->backgimage->setBackgroundColor(ip.row % 2 == 1 ? ui::Color::white(0.95, 1)
                                                         : ui::Color::clear());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    return cell;
}

void NoticeViewController::didSelectRow(ui::TableView&, const ui::IndexPath& ip) {
    // The swipes go first, so the month cannot change behind the open records page.
    removeGestures();
    // The month is passed as two digits: 3 becomes "03" and 11 stays "11".
    const std::string month =
        selectMonth_ > 9 ? std::to_string(selectMonth_) : "0" + std::to_string(selectMonth_);
    notice_ = std::make_shared<NoticeDetailViewController>();
    // The order counts: the record comes first, the month second.
    notice_->setLittview(
        core::Value::array({tableArray_[static_cast<std::size_t>(ip.row)], month}));
    notice_->enterFromFather(self());
}

core::Value NoticeViewController::valueForKey(std::string_view key) const {
    if (key == "noticeTabPressed_") return noticeTabPressed_;
    return shell::OverTimeViewController::valueForKey(key);
}

bool NoticeViewController::setValueForKey(std::string_view key, const core::Value& value) {
    if (key == "noticeTabPressed_") {
        noticeTabPressed_ = static_cast<int>(value.asInteger());
        return true;
    }
    return shell::OverTimeViewController::setValueForKey(key, value);
}

}  // namespace queries
