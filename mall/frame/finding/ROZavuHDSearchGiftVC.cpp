/*
 * Builds the gift search form and, below it, a looping strip of recommended gifts. viewDidLoad
 * places the form and asks for the recommendations; the first accepted answer that holds gifts
 * fills pushArray_ with three copies of them, and the strip, the tile taps and the page dots all
 * work from that array or its size. The form keeps its state in its views: the hidden flag of
 * xianshi_ is the verdict on the name, and the texts of the two choice labels are the keys that
 * toSearch turns into request values. The pager arithmetic sits in free functions that touch no
 * view.
 */
#include "mall/frame/finding/ROZavuHDSearchGiftVC.h"

#include "mall/frame/protocol/ROZavuHDUtil.h"

#include "mall/frame/MallTextPattern.h"
#include "mall/frame/base/MallGiftDetailInput.h"
#include "mall/frame/home/MallGiftPrice.h"
#include "mall/frame/home/ROZavuHDDetailViewController.h"
#include "mall/frame/lists/MallGiftRow.h"
#include "platform/core/Config.h"
#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Look.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/TextMetrics.h"
#include "shell/FeatureScreens.h"

#include <cmath>
#include <utility>

namespace mall::frame {

namespace {

// Each row: the part, its portrait frame, its landscape frame (in the content pane).
const ui::Layout kSearchLayout{
    {"nameBox", {291, 30, 280, 37}, {291, 20, 280, 37}},
    // The tap-catcher behind the form covers the pane.
    {"tapCatcher", {0, 0, 742, 883}, {0, 0, 742, 630}},
    {"nameCaption", {171, 33, 150, 30}, {171, 23, 150, 30}},
    {"searchName", {291, 30, 265, 37}, {291, 20, 265, 37}},
    {"xianshi", {476, 67, 170, 20}, {361, 57, 170, 20}},
    {"brandCaption", {171, 103, 150, 30}, {171, 93, 150, 30}},
    {"searchBrand", {291, 100, 280, 37}, {291, 90, 280, 37}},
    {"brandButton", {291, 100, 280, 37}, {291, 90, 280, 37}},
    {"valueCaption", {171, 173, 120, 30}, {171, 163, 120, 30}},
    {"searchValue", {291, 170, 280, 37}, {291, 160, 280, 37}},
    {"valueButton", {291, 170, 280, 37}, {291, 160, 280, 37}},
    {"searchButton", {291, 243, 280, 44}, {291, 225, 280, 44}},
    {"heading", {0, 323, 742, 37}, {0, 290, 742, 37}},
    {"strip", {91, 380, 560, 290}, {91, 320, 560, 290}},
    {"pageDots", {221, 650, 300, 20}, {221, 578, 300, 20}},
};

const ui::Color kGreyBorder(196 / 255.0, 196 / 255.0, 196 / 255.0, 1);
const ui::Color kCaptionText(51 / 255.0, 51 / 255.0, 51 / 255.0, 1);
// The choices' texts: a grey that reads on white at more than 5 to 1.
const ui::Color kFieldText(102 / 255.0, 102 / 255.0, 102 / 255.0, 1);
const ui::Color kNameText(17 / 255.0, 17 / 255.0, 17 / 255.0, 1);
const ui::Color kPagerPriceBlue(37 / 255.0, 96 / 255.0, 156 / 255.0, 1);
const ui::Color kHeadingGrey(238 / 255.0, 238 / 255.0, 238 / 255.0, 1);

// One pick-list row: the text shown to the user, which is also the lookup key, and the value sent
// for it.
struct Choice {
    const char* row;
    const char* value;
};
// The leading blanks are part of the key, because the label's text is compared whole: "  四方行"
// gives "1", the same text without its blanks matches no row.
const Choice kBrandChoices[] = {{"  恒星通", "0"},
                          {"  四方行", "1"},
                          {"  律动空间", "2"},
                          {ROZavuHDSearchGiftVC::kAnyBrand, ""}};
// The order here is the order in the pick list, while the value sent comes from the second column,
// so "  2000~3000" sends "3" wherever the row stands.
const Choice kValues[] = {{"  0~1000", "1"},       {"  1000~2000", "2"},
                          {"  2000~3000", "3"},    {"  3000~5000", "4"},
                          {"  5000~10000", "5"},   {"  10000~20000", "6"},
                          {"  20000~999999", "7"}, {ROZavuHDSearchGiftVC::kAnyValue, ""}};

// Takes the table by reference so that its length comes from the type; a row added to a table is
// then searched here and offered by viewDidLoad with no count to update.
template <size_t N>
std::string valueOf(const Choice (&table)[N], const std::string& row) {
    for (const auto& c : table)
        if (row == c.row) return c.value;
    return "";
}

ui::Look caption(const char* text) {
    return ui::Look()
        .text(text)
        .backgroundColor(ui::Color::clear())
        .font(ui::Font::systemFont(16))
        .textColor(kCaptionText);
}

// A white box with the grey border of the form.
template <class V>
std::shared_ptr<V> boxed(std::shared_ptr<V> view) {
    view->setBorderWidth(1);
    view->setBorderColor(kGreyBorder);
    view->setCornerRadius(2);
    // Without clipping, the view's content could paint over the rounded corners.
    view->setClipsToBounds(true);
    return view;
}

}  // namespace

// Trimming serves the check alone: toSearch sends the text as it stands in the field.
bool mallGiftNameAcceptable(const std::string& text) {
    const std::string trimmed = mallTrimBlanks(text);
    return trimmed.empty() || mallMatchesWhole(kMallGiftNamePattern, trimmed);
}

// Looks only at where the edit starts. A long paste at offset 5 is let through and can pass twenty
// characters; the pattern's {0,20} then rejects the name in checkName.
bool mallGiftNameEditAllowed(ui::TextRange range) {
    return range.location < 20;
}

std::string mallSearchBrandValue(const std::string& row) {
    return valueOf(kBrandChoices, row);
}

std::string mallSearchValueLevel(const std::string& row) {
    return valueOf(kValues, row);
}

// Three copies of n gifts make 3n entries, which fill exactly n pages of three even when n is no
// multiple of three. With n = 5, page 2 holds entries 3, 4, 5, which are gifts 3, 4 and 0, and
// page 5 holds 12, 13, 14, which are gifts 2, 3 and 4. Needs n of at least 1, or the leading copy
// would start at -3.
std::array<int, 3> mallPagerEntries(int page, int n) {
    // With n = 5, page 0 starts at 12 like page 5, and page 6 starts at 0 like page 1. This
    // equality is what makes the jump between a copy and its page invisible.
    const int first = page <= 0 ? 3 * n - 3 : page > n ? 0 : 3 * (page - 1);
    return {first, first + 1, first + 2};
}

// Moves the strip from a copy to the real page with the same tiles. With n = 5, stopping at 0
// gives 2800 (page 5), stopping at 3360 gives 560 (page 1), and 1680 gives no jump.
std::optional<double> mallPagerStopJump(double x, int n) {
    // The page nearest to x, the halfway point counting as the later page: x = 3360 gives
    // floor(5.5) + 1 = 6, x = 0 gives floor(-0.5) + 1 = 0. It must be floor, since truncation
    // would turn -0.5 into 0 and miss the leading copy.
    const int p = int(std::floor((x - kMallPagerPageWidth / 2) / kMallPagerPageWidth)) + 1;
    if (p == 0) return kMallPagerPageWidth * n;
    if (p == n + 1) return kMallPagerPageWidth;
    return std::nullopt;
}

int mallPagerDot(double x, int n) {
    // Subtracts the leading copy, so page 1 at 560 is dot 0. Going forward the dot changes only on
    // arrival: 1100 still gives 0, 1120 gives 1.
    const int d = int(std::trunc(x / kMallPagerPageWidth - 1));
    // The trailing copy shows the first page, so it takes the first dot: with n = 5, x = 3360
    // gives 5 and becomes 0.
    return d == n ? 0 : d;
}

ROZavuHDSearchGiftVC::ROZavuHDSearchGiftVC() {
    // Each name later given to part() in this class is a row of this table, so a renamed row must
    // be renamed there too.
    addLayout(kSearchLayout);
}

ROZavuHDSearchGiftVC::~ROZavuHDSearchGiftVC() {
    // A recommendation answer after the screen has gone reaches nobody.
    if (user_) user_->setRequestDelegatNil();
    // Either pointer is null until its pick list has been opened once. The dismissal is not
    // animated, as the screen the popover points at is going away.
    for (auto* pop : {&brandPop_, &valuePop_})
        if (*pop && (*pop)->isPopoverVisible()) (*pop)->dismiss(false);
}

// Made afresh for each answer; the failure tag is derived from the class name, so renaming the
// class changes what is passed to mallFailureTag.
MallAnswerHandler ROZavuHDSearchGiftVC::handler() const {
    return MallAnswerHandler(MallAnswerHandling::publicScreen(mallFailureTag(className())));
}

void ROZavuHDSearchGiftVC::viewDidLoad() {
    setIfNeedBar(true);
    ROZavuHDBaseViewController::viewDidLoad();
    setROZavuTitle("搜索礼品");
    setTitle("搜索礼品");
    isCheck_ = false;
    user_ = std::make_shared<ROZavuHDUserAuthentication>();
    // Emptied first so that loading the view again does not list the choices twice.
    option1_.clear();
    option2_.clear();
    for (const auto& c : kBrandChoices) option1_.push_back(c.row);
    for (const auto& c : kValues) option2_.push_back(c.row);

    const ui::ViewPtr& pane = detailView();
    // The border belongs to this label; the text field over it is borderless and 15 points
    // narrower, so the text ends short of the box's right edge.
    pane->addSubview(part(
        "nameBox", boxed(ui::makeLabel(ui::Look().backgroundColor(ui::Color::white()).tag(1)))));
    // Added before the fields and buttons, so those lie above it and keep their own touches; a tap
    // anywhere else on it ends editing through backgroundclick.
    auto tapCatcher =
        part("tapCatcher", ui::makeButton(ui::Look().backgroundColor(ui::Color::clear()).tag(2)));
    tapCatcher->addTarget(ui::TouchUpInside, bindWeak(&ROZavuHDSearchGiftVC::backgroundclick));
    pane->addSubview(tapCatcher);
    pane->addSubview(part("nameCaption", ui::makeLabel(caption("商品名称搜索").tag(3))));
    searchName_ = part("searchName", ui::makeTextField(ui::Look()
                                                           .placeholder("请输入商品名称")
                                                           .text("")
                                                           .font(ui::Font::systemFont(16))
                                                           .textColor(kFieldText)
                                                           .backgroundColor(ui::Color::clear())
                                                           .alignment(ui::TextAlignment::Left)));
    searchName_->setBorderStyle(ui::TextBorderStyle::None);
    searchName_->setAutocorrectionType(ui::AutocorrectionType::No);
    searchName_->setAutocapitalizationType(ui::AutocapitalizationType::None);
    searchName_->setReturnKeyType(ui::ReturnKeyType::Done);
    searchName_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    searchName_->setDelegate(weakSelf<ui::TextFieldDelegate>());
    pane->addSubview(searchName_);
    // More than a message: toSearch reads its hidden flag as the result of the name check, so
    // nothing but the check and the start of editing may change it.
    xianshi_ = part("xianshi", ui::makeLabel(ui::Look()
                                                 .text("您输入非法字符，请重新输入")
                                                 .backgroundColor(ui::Color::clear())
                                                 .font(ui::Font::systemFont(12))
                                                 .textColor(kFieldText)
                                                 .tag(4)
                                                 .hidden(true)));
    pane->addSubview(xianshi_);
    pane->addSubview(part("brandCaption", ui::makeLabel(caption("选择用户品牌").tag(5))));
    auto choiceLook = [](const char* text, int tag) {
        return ui::Look()
            .text(text)
            .backgroundColor(ui::Color::white())
            .alignment(ui::TextAlignment::Left)
            .font(ui::Font::systemFont(16))
            .textColor(kFieldText)
            .tag(tag);
    };
    // Starts with a text that is itself a row of kBrandChoices, so a search without a choice goes
    // through the same lookup as any other.
    searchBrand_ = part("searchBrand", boxed(ui::makeLabel(choiceLook(kAnyBrand, 6))));
    pane->addSubview(searchBrand_);
    // A clear button with the same frame as the label above which it lies; it takes the tap that
    // opens the pick list.
    auto brandButton =
        part("brandButton", ui::makeButton(ui::Look().backgroundColor(ui::Color::clear()).tag(7)));
    brandButton->addTarget(ui::TouchUpInside, bindWeak(&ROZavuHDSearchGiftVC::selected1));
    pane->addSubview(brandButton);
    pane->addSubview(part("valueCaption", ui::makeLabel(caption("选择积分范围").tag(8))));
    searchValue_ = part("searchValue", boxed(ui::makeLabel(choiceLook(kAnyValue, 9))));
    pane->addSubview(searchValue_);
    auto valueButton =
        part("valueButton", ui::makeButton(ui::Look().backgroundColor(ui::Color::clear()).tag(10)));
    valueButton->addTarget(ui::TouchUpInside, bindWeak(&ROZavuHDSearchGiftVC::selected2));
    pane->addSubview(valueButton);
    auto search = part(
        "searchButton",
        ui::makeButton(
            ui::Look()
                .title("立即搜索")
                .background(ui::Picture::stretched("rozavuHD_button_p9.png", 5, 5))
                .pressedBackground(ui::Picture::stretched("rozavuHD_button_pressed_p9.png", 5, 5))
                .tag(11)));
    search->addTarget(ui::TouchUpInside, bindWeak(&ROZavuHDSearchGiftVC::toSearch));
    pane->addSubview(search);
    pane->addSubview(part("heading", ui::makeLabel(ui::Look()
                                                       .text("         您可能喜欢的商品")
                                                       .backgroundColor(kHeadingGrey)
                                                       .textColor(kCaptionText)
                                                       .tag(12))));
    // Frames come from the layout by orientation, so this runs once the form's parts exist. The
    // strip and dots come later and get theirs at the end of buildPages.
    layoutByOrientation();
    grabURLInBackground();
}

// Applies the layout on each appearance, as the orientation may have changed while a pushed screen
// covered this one.
void ROZavuHDSearchGiftVC::viewWillAppear(bool animated) {
    ROZavuHDBaseViewController::viewWillAppear(animated);
    layoutByOrientation();
}

// The four orientation methods keep size_ in step with the screen: 650 high in landscape, 903 in
// portrait.
void ROZavuHDSearchGiftVC::setInitLandScapeView() {
    ROZavuHDBaseViewController::setInitLandScapeView();
    size_ = ui::Size(742, 650);
}

void ROZavuHDSearchGiftVC::setInitPortraitView() {
    ROZavuHDBaseViewController::setInitPortraitView();
    size_ = ui::Size(742, 903);
}

void ROZavuHDSearchGiftVC::setLandScapeView() {
    ROZavuHDBaseViewController::setLandScapeView();
    size_ = ui::Size(742, 650);
}

void ROZavuHDSearchGiftVC::setPortraitView() {
    ROZavuHDBaseViewController::setPortraitView();
    size_ = ui::Size(742, 903);
}

// An open pick list is presented again because its anchor has moved: the brand label, for one,
// lies at 100 in portrait and at 90 in landscape. The rectangle is the label's own bounds, so it
// needs no conversion.
void ROZavuHDSearchGiftVC::didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) {
    ROZavuHDBaseViewController::didRotateFromInterfaceOrientation(from);
    if (brandPop_ && brandPop_->isPopoverVisible())
        brandPop_->presentFromRect(searchBrand_->bounds(), searchBrand_,
                                   ui::ArrowUp | ui::ArrowDown, true);
    else if (valuePop_ && valuePop_->isPopoverVisible())
        valuePop_->presentFromRect(searchValue_->bounds(), searchValue_,
                                   ui::ArrowUp | ui::ArrowDown, false);
}

// ---- The form ----

bool ROZavuHDSearchGiftVC::shouldChangeCharactersInRange(ui::TextField&, ui::TextRange range,
                                                         const std::string&) {
    return mallGiftNameEditAllowed(range);
}

// Withdraws the last verdict: the message goes, and isCheck_ = false makes toSearch check again if
// the button is tapped while the field is still being edited.
void ROZavuHDSearchGiftVC::textFieldDidBeginEditing(ui::TextField&) {
    xianshi_->setHidden(true);
    isCheck_ = false;
}

// Leaves isCheck_ alone, so a check made by toSearch during editing does not count as final and
// the next tap checks the changed text again.
void ROZavuHDSearchGiftVC::checkName() {
    xianshi_->setHidden(mallGiftNameAcceptable(searchName_->text()));
}

void ROZavuHDSearchGiftVC::textFieldDidEndEditing(ui::TextField&) {
    isCheck_ = true;
    checkName();
}

bool ROZavuHDSearchGiftVC::textFieldShouldReturn(ui::TextField& field) {
    // Giving up the focus ends editing, and that leads to the name check in
    // textFieldDidEndEditing.
    field.resignFirstResponder();
    return true;
}

void ROZavuHDSearchGiftVC::backgroundclick() {
    searchName_->resignFirstResponder();
}

// Builds a new list and popover on each call and leaves the popover in brandPop_ or valuePop_.
// Later calls tell which field is being chosen from which of the two is visible.
void ROZavuHDSearchGiftVC::showPickList(bool brand, bool animated) {
    searchName_->resignFirstResponder();
    // A reference to the member, so the assignment below replaces the stored popover; the old one
    // must be dismissed before that, while it can still be reached.
    std::shared_ptr<ui::Popover>& pop = brand ? brandPop_ : valuePop_;
    if (pop && pop->isPopoverVisible()) pop->dismiss(true);
    auto list = std::make_shared<ROZavuHDSelectTableViewController>();
    list->setSelectArray(brand ? option1_ : option2_);
    list->setSelectStr(brand ? "选择用户品牌" : "选择分值范围");
    list->setDelegate(weakSelf<ROZavuHDSelectTableViewControllerDelegate>());
    list->view()->setFrame(ui::Rect(0, 0, 250, 250));
    list->setContentSizeForViewInPopover(ui::Size(250, 250));
    pop = std::make_shared<ui::Popover>(list);
    list->setPopoverController(pop);
    pop->setDelegate(weakSelf<ui::PopoverDelegate>());
    pop->setPopoverContentSize(ui::Size(250, 250));
    const auto& anchor = brand ? searchBrand_ : searchValue_;
    pop->presentFromRect(anchor->bounds(), anchor, ui::ArrowUp | ui::ArrowDown, animated);
}

void ROZavuHDSearchGiftVC::selected1() {
    showPickList(true, false);
}

void ROZavuHDSearchGiftVC::selected2() {
    showPickList(false, false);
}

// The visible popover decides which label gets the text, so a choice has to arrive before
// killPopoversOnSight closes it; with neither visible the choice is dropped.
void ROZavuHDSearchGiftVC::selectName(const std::string& name) {
    if (brandPop_ && brandPop_->isPopoverVisible())
        searchBrand_->setText(name);
    else if (valuePop_ && valuePop_->isPopoverVisible())
        searchValue_->setText(name);
}

// Also runs after a popover was dismissed by a touch outside, through popoverDidDismiss; the
// visibility tests make it harmless when nothing is open.
void ROZavuHDSearchGiftVC::killPopoversOnSight() {
    if (brandPop_ && brandPop_->isPopoverVisible())
        brandPop_->dismiss(true);
    else if (valuePop_ && valuePop_->isPopoverVisible())
        valuePop_->dismiss(true);
}

// The tag only marks the alert: this class does nothing when the alert's button is pressed.
void ROZavuHDSearchGiftVC::showAlert(int tag, const std::string& text) {
    lastAlert_ = ui::AlertView::create("", text, weakSelf<ui::AlertViewDelegate>(), "确认");
    lastAlert_->setTag(tag);
    lastAlert_->show();
}

// Stops at a rejected name. Otherwise it turns the labels' texts into values and pushes the gift
// list; with no navigation controller or no such screen it does nothing.
void ROZavuHDSearchGiftVC::toSearch() {
    if (!isCheck_) checkName();  // editing goes on
    if (!xianshi_->isHidden()) {
        showAlert(0, "您输入非法字符，请重新输入!");
        return;
    }
    const core::Value query =
        core::Value::dictionary({{"sortColumn", "SALE_AMOUNT"},
                                 {"sortWay", "DESC"},
                                 {"wareName", searchName_->text()},
                                 {"wareBrand", mallSearchBrandValue(searchBrand_->text())},
                                 {"valueLevel", mallSearchValueLevel(searchValue_->text())},
                                 {"interfaceName", "lpssjk"},
                                 {"smallKindName", "搜索礼品"}});
    auto nav = navigationController();
    if (!nav) return;
    ui::ViewController::Ptr list = shell::FeatureScreens::make("ROZavuHDGiftListVC");
    if (!list) return;
    // The query is handed over before the push, so the list has it by the time its view comes up.
    if (auto in = std::dynamic_pointer_cast<MallGiftListInput>(list))
        in->setSmallWareListInDict(query);
    nav->pushViewController(list, true);
}

// ---- The recommended gifts ----

void ROZavuHDSearchGiftVC::grabURLInBackground() {
    const MallRequestBean bean = user_->getHttpPostParamData("lptj");
    user_->getRequest("lptj", mall::frame::mallBeanText(bean),
                      weakSelf<MallRequestReceiver>().lock());
}

// Shows the outcome the handler decided on: a payload becomes the strip, anything else an alert.
// The loading sign is taken down on both ways.
void ROZavuHDSearchGiftVC::requestFinished(const MallFinishedRequest& request) {
    const MallAnswerOutcome outcome = handler().finished(*user_, request);
    if (outcome.action == MallAnswerAction::Payload) {
        std::vector<nlohmann::json> gifts;
        // Entries that are not objects are dropped, and a payload that is no array counts as no
        // gifts, so the page builder gets only records it can read.
        if (outcome.retInfo.is_array())
            for (const auto& g : outcome.retInfo)
                if (g.is_object()) gifts.push_back(g);
        if (strip_ || dots_) {
            // The strip is built once per loading of the screen.
        } else if (outcome.answer.retCode == "0001" || gifts.empty()) {
            // Nothing recommended: an empty strip, no pages and no dots.
            strip_ = std::make_shared<ui::ScrollView>(ui::Rect());
            // This strip has no layout name and keeps its empty frame. pushArray_ stays empty too,
            // so giftCount() is 0 and the scroll methods return at once.
            strip_->setDelegate(weakSelf<ui::ScrollViewDelegate>());
            strip_->setCanCancelContentTouches(true);
            strip_->setDelaysContentTouches(false);
            strip_->setIndicatorStyle(ui::ScrollIndicatorStyle::White);
            strip_->setClipsToBounds(true);
            strip_->setScrollEnabled(true);
            strip_->setPagingEnabled(true);
            strip_->setShowsHorizontalScrollIndicator(false);
            detailView()->addSubview(strip_);
        } else {
            buildPages(gifts);
        }
    } else {
        showAlert(outcome.alert.tag, outcome.alert.text);
    }
    vaVazoLoadingdismiss();
}

void ROZavuHDSearchGiftVC::requestFailed(const MallFinishedRequest&) {
    vaVazoLoadingdismiss();
    // Only the tag is taken from the handler's outcome; the text is the standard one whatever the
    // failure was.
    showAlert(handler().failed(*user_).alert.tag, kMallStandardText);
}

// Needs at least one gift, which requestFinished ensures by sending an empty list down the other
// branch. Runs once per loaded screen, as strip_ is set from then on.
void ROZavuHDSearchGiftVC::buildPages(const std::vector<nlohmann::json>& gifts) {
    const int n = int(gifts.size());
    strip_ = part("strip", std::make_shared<ui::ScrollView>());
    strip_->setDelegate(weakSelf<ui::ScrollViewDelegate>());
    strip_->setCanCancelContentTouches(true);
    strip_->setDelaysContentTouches(true);
    strip_->setIndicatorStyle(ui::ScrollIndicatorStyle::White);
    strip_->setClipsToBounds(true);
    strip_->setScrollEnabled(true);
    // Paging moves by the strip's own width, so the width of the "strip" row in both layouts must
    // stay equal to kMallPagerPageWidth, 560; otherwise stops would fall between pages.
    strip_->setPagingEnabled(true);
    strip_->setShowsHorizontalScrollIndicator(false);
    strip_->setBounces(true);
    strip_->setUserInteractionEnabled(true);
    // Filled before the page loop, because setTempView reads its gift from this array.
    pushArray_.clear();
    for (int copy = 0; copy < 3; ++copy)
        pushArray_.insert(pushArray_.end(), gifts.begin(), gifts.end());
    // n pages plus a copy at either end: 4 gifts give pages 0 to 5 and a content width of 3360.
    for (int page = 0; page <= n + 1; ++page) {
        auto view = ui::makeView(ui::Look(), ui::Rect(kMallPagerPageWidth * page, 0, 560, 260));
        for (int entry : mallPagerEntries(page, n)) view->addSubview(setTempView(entry));
        strip_->addSubview(view);
    }
    strip_->setContentSize(ui::Size(kMallPagerPageWidth * (n + 2), 260));
    strip_->setContentOffset(ui::Point(0, 0));
    detailView()->addSubview(strip_);
    // Starts on page 1, the first real page, with the leading copy to its left. dots_ is still
    // null here, so a scroll report caused by this is ignored.
    strip_->setContentOffset(ui::Point(kMallPagerPageWidth, 0), false);
    dots_ = part("pageDots", std::make_shared<ui::PageControl>());
    dots_->setTag(kPageControlTag);
    dots_->setNumberOfPages(n);
    dots_->setCurrentPage(0);
    dots_->addTarget(ui::ValueChanged, bindWeak(&ROZavuHDSearchGiftVC::changePage));
    dots_->setBackgroundColor(kHeadingGrey);
    detailView()->addSubview(dots_);
    // Gives the strip and the dots, which were made after the form was laid out, their frames.
    layoutByOrientation();
}

// Builds the tile for one entry of pushArray_; the index is not checked and must lie within 0 to
// 3n - 1, as mallPagerEntries gives it.
ui::ViewPtr ROZavuHDSearchGiftVC::setTempView(int index) {
    const nlohmann::json& gift = pushArray_[size_t(index)];
    // Each page's entries start at a multiple of three, so the remainder is the column: entry 7 is
    // column 1 at x = 195. Three tiles fill 25 to 535, leaving 25 on either side of the 560.
    auto tile =
        ui::makeView(ui::Look().tag(kTileTag), ui::Rect(25 + 170.0 * (index % 3), 15, 170, 260));
    auto picture = ui::makeImageView(ui::Look(), ui::Rect(5, 10, 160, 160));
    picture->setBorderWidth(1);
    picture->setBorderColor(ui::Color(204 / 255.0, 204 / 255.0, 204 / 255.0, 0.75));
    picture->setCornerRadius(5);
    picture->setClipsToBounds(true);
    ui::RemoteImage::setImage(picture,
                              mallPictureURL("ware", mallGiftText(gift, "mainPicFile"), "_240"),
                              ui::Image::named("rozavuHD_no_image.png"));
    tile->addSubview(picture);
    // A clear button over the picture alone, so the name and price take no taps. Its tag carries
    // the entry: 107 for entry 7, which among 5 gifts is gift 2.
    auto button =
        ui::makeButton(ui::Look().backgroundColor(ui::Color::clear()).tag(kTileButtonTag + index),
                       ui::Rect(5, 10, 160, 160));
    button->addTarget(ui::TouchUpInside,
                      bindWeak(&ROZavuHDSearchGiftVC::imageViewPress, kTileButtonTag + index));
    tile->addSubview(button);
    tile->addSubview(ui::makeLabel(ui::Look()
                                       .text(mallGiftText(gift, "wareName"))
                                       .alignment(ui::TextAlignment::Center)
                                       .font(ui::Font::systemFont(16))
                                       .textColor(kNameText),
                                   ui::Rect(5, 185, 160, 30)));
    const ui::Font font = ui::Font::systemFont(16);
    const MallGiftPrice price = mallGiftPrice(gift);
    if (!price.reduced) {
        tile->addSubview(ui::makeLabel(
            ui::Look().text(std::to_string(price.value)).font(font).textColor(kPagerPriceBlue),
            ui::Rect(30, 215, 85, 30)));
    } else {
        tile->addSubview(ui::makeLabel(ui::Look()
                                           .text(price.oldText)
                                           .font(font)
                                           .textColor(kPagerPriceBlue)
                                           .backgroundColor(ui::Color::clear()),
                                       ui::Rect(30, 215, 85, 30)));
        // The old price is struck through by a thin view as long as the measured text: a width of
        // 40 gives a line of 41 from x = 30. At y = 230 it crosses the middle of the label, which
        // runs from 215 to 245.
        const double w = ui::TextMetrics::current()
                             .measure(price.oldText, font, 300, ui::LineBreakMode::WordWrap)
                             .width;
        tile->addSubview(
            ui::makeView(ui::Look().backgroundColor(kPagerPriceBlue), ui::Rect(30, 230, w + 1, 1)));
        tile->addSubview(ui::makeLabel(ui::Look()
                                           .text(std::to_string(price.current))
                                           .font(font)
                                           .textColor(ui::Color(1, 0, 0, 1)),
                                       ui::Rect(103, 215, 85, 30)));
    }
    return tile;
}

// Undoes the tag offset and checks the range before reading pushArray_. A tile on a copy page has
// the same entry as its original and opens the same gift.
void ROZavuHDSearchGiftVC::imageViewPress(int tag) {
    const int index = tag - kTileButtonTag;
    if (index < 0 || size_t(index) >= pushArray_.size()) return;
    auto nav = navigationController();
    if (!nav) return;
    ui::ViewController::Ptr detail = shell::FeatureScreens::make("ROZavuHDGiftDetialVC");
    if (!detail) return;
    if (auto in = std::dynamic_pointer_cast<MallGiftDetailInput>(detail))
        in->setGiftInfoDict(mallGiftRecordValue(pushArray_[size_t(index)]));
    nav->pushViewController(detail, true);
}

void ROZavuHDSearchGiftVC::scrollViewDidEndDecelerating(ui::ScrollView& strip) {
    const int n = giftCount();
    if (n == 0) return;
    // The jump is not animated, so the swap from the copy to the equal page is not seen. Stops on
    // real pages give no value and leave the strip where it is.
    if (auto x = mallPagerStopJump(strip.contentOffset().x, n))
        strip.setContentOffset(ui::Point(*x, 0), false);
}

void ROZavuHDSearchGiftVC::scrollViewDidScroll(ui::ScrollView& strip) {
    const int n = giftCount();
    // dots_ is missing while buildPages sets the first offsets, and with no gifts there is nothing
    // to mark.
    if (n == 0 || !dots_) return;
    dots_->setCurrentPage(mallPagerDot(strip.contentOffset().x, n));
}

void ROZavuHDSearchGiftVC::changePage() {
    if (!strip_ || !dots_) return;
    // The reverse of mallPagerDot: the added 1 skips the leading copy, so dot 2 scrolls to 1680,
    // and 1680 gives dot 2 again.
    strip_->setContentOffset(ui::Point(kMallPagerPageWidth * (dots_->currentPage() + 1), 0), false);
}

}  // namespace mall::frame
