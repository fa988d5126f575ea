/*
 * Runs the search overlay that lies over the whole window: a field at the top right with a type
 * pop-up and a result pop-up below it. What the table shows is not stored but derived by `mode()`
 * from the field's text at each call, so a change of text or lists must be followed by a table
 * reload. A search runs from `searchAction` through `searchRequest` to `reciveListData`, joining
 * function names matched locally with three lists from the server, which grow page by page as the
 * user scrolls. Choosing a result first closes the overlay, then opens a function by its grid
 * number or a detail page.
 */
#include "shell/search/SearchViewController.h"

#include "platform/ui/Look.h"

#include "DataFlow/CommonClass.h"
#include "platform/core/Codec.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Look.h"
#include "shell/start/AppDelegate.h"
#include "shell/FeatureScreens.h"
#include "shell/more/MoreViewController.h"
#include "shell/Placeholders.h"
#include "shell/start/RootViewController.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace shell {

using dataflow::CommonClass;

namespace {

const ui::Color kSearchGrey2(0.2, 0.2, 0.2, 1);
const ui::Color kSearchGrey6(0.6, 0.6, 0.6, 1);
// Indexed by table section: 0 holds the local matches, 1 to 3 the server lists in the order
// `serverList` gives them.
const char* const kSearchSectionTitles[4] = {"功能", "业务", "活动", "公告"};
// Indexed by row, as `kNoResultGrids` is when such a row is chosen in `didSelectRow`: the two must
// keep the same order, and `numberOfRows` counts on five entries.
const char* const kNoResultTitles[5] = {"优惠信息", "澜川公告", "充值交费", "套餐办理", "我的账单"};

std::string lower(std::string s) {
    // Works byte by byte. The lambda takes an unsigned char because `std::tolower` is undefined
    // for negative values, which the bytes of UTF-8 Chinese text would be where char is signed.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// `key` begins with `t`, exactly or ignoring case.
bool beginsWith(const std::string& key, const std::string& t) {
    // An empty `t` matches here with any key.
    if (key.rfind(t, 0) == 0) return true;
    // The head is cut in UTF-16 units, not bytes, so that a multi-byte character is not split by a
    // byte count. For key "Abcd" and `t` "aB" the length is 2, the head "Ab", and both sides
    // become "ab".
    const std::string head = core::Codec::utf16Prefix(key, core::Codec::utf16Length(t));
    return lower(head) == lower(t);
}

// Null until the application and its root controller exist, so callers test the result before
// using it.
std::shared_ptr<SidePanel> searchSidePanel() {
    auto app = AppDelegate::current();
    return app && app->appRootViewContoller()
               ? app->appRootViewContoller()->landScapeViewController()
               : nullptr;
}

std::shared_ptr<SectionContainer> sections() {
    auto app = AppDelegate::current();
    return app && app->appRootViewContoller() ? app->appRootViewContoller()->detailViewController()
                                              : nullptr;
}

void setRootCoverHidden(bool hidden) {
    auto app = AppDelegate::current();
    if (app && app->appRootViewContoller()) app->appRootViewContoller()->setCoverHidden(hidden);
}

// The screen of a section as type `T`; null when there is no container or when the section holds a
// screen of another type.
template <class T>
std::shared_ptr<T> sectionScreen(int section) {
    auto c = sections();
    return c ? std::dynamic_pointer_cast<T>(c->sectionController(section)) : nullptr;
}

// The overlay over the whole window, its tap area, and the search field at the top right.
const ui::Layout kSearchLayout{
    {"view", {0, 0, 768, 1024}, {0, 0, 1024, 768}},
    {"touchView", {0, 0, 768, 1024}, {0, 0, 1024, 768}},
    {"backgroundImgView", {500, 27, 249, 29}, {749, 27, 249, 29}},
    {"backgroundView", {500, 27, 280, 29}, {749, 27, 280, 29}},
};
// In the field's box: the search button ends 5 points inside the right end of the field's
// picture (249 wide), so its title stands within the field; the text field ends at x 224.
const ui::Rect kSearchButtonFrame{194, 0, 50, 29};
// The right end of the text field, from the same x 8 and width 216 as its frame in `viewDidLoad`;
// change them together.
constexpr double kFieldEnd = 8 + 216;

}  // namespace

// The observers are registered before the view is loaded, so both handlers can run without any
// subviews and check `isViewLoaded` first.
SearchViewController::SearchViewController() {
    setLayout(kSearchLayout);
    observe("cancel_notification", &SearchViewController::receivedCancelNotification);
    observe("RotationHappen", &SearchViewController::rotationHappen);
}

const ui::Layout& SearchViewController::layoutTable() {
    return kSearchLayout;
}

void SearchViewController::rotationHappen(const core::Notification& n) {
    // The direction comes either as the user info itself or under its "key" entry; any other text
    // leaves the layout as it is.
    const std::string key =
        n.userInfo.isString() ? n.userInfo.asString() : n.userInfo["key"].toString();
    if (!isViewLoaded()) return;
    if (key == "LEFT OR RIGHT")
        layoutFor(true);
    else if (key == "UP OR DOWN")
        layoutFor(false);
}

void SearchViewController::loadView() {
    setView(part("view", ui::makeView(ui::Look().backgroundColor(ui::Color::clear()))));
}

void SearchViewController::viewDidLoad() {
    OverTimeViewController::viewDidLoad();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The closures below are held by views this controller owns. They take a weak pointer, since a
    // strong one would form a cycle and keep the controller alive, and do nothing once it is gone.
    auto self = [weak] { return std::dynamic_pointer_cast<SearchViewController>(weak.lock()); };
    touchView_ = part("touchView", ui::View::make());
    touchView_->setBackgroundColor(ui::Color::clear());
    // Added before the field and the pop-ups and thus beneath them: it gets the taps beside them,
    // and such a tap closes the search.
    touchView_->addTapRecognizer([self](ui::View&) {
        if (auto s = self()) s->bgSwipeUp();
    });
    view()->addSubview(touchView_);

    backgroundImgView_ = part("backgroundImgView", std::make_shared<ui::ImageView>());
    if (auto p = ui::Image::named("search_textField.png"))
        backgroundImgView_->setImage(p->stretchableImage(15, 10));
    else
        backgroundImgView_->setBackgroundColor(ui::Color::white());
    view()->addSubview(backgroundImgView_);
    backgroundView_ =
        part("backgroundView", ui::makeView(ui::Look().backgroundColor(ui::Color::clear())));
    view()->addSubview(backgroundView_);

    inputFild_ = std::make_shared<ui::TextField>(ui::Rect(8, 0, 216, 30));
    inputFild_->setBackgroundColor(ui::Color::clear());
    inputFild_->setDelegate(std::dynamic_pointer_cast<ui::TextFieldDelegate>(shared_from_this()));
    inputFild_->setReturnKeyType(ui::ReturnKeyType::Search);
    inputFild_->setFont(ui::Font::systemFont(15));
    inputFild_->setPlaceholder("搜索功能、业务、活动");
    // The type button lies over the field's left end, the search button over its right end:
    // the text runs between them.
    inputFild_->setLeftView(std::make_shared<ui::View>(ui::Rect(0, 0, 48, 30)));
    inputFild_->setLeftViewMode(ui::TextFieldViewMode::Always);
    // The button starts at x 194 and the field ends at 224, so this empty view is 30 wide and the
    // typed text stops before the button's title.
    inputFild_->setRightView(std::make_shared<ui::View>(
        ui::Rect(0, 0, kFieldEnd - kSearchButtonFrame.x(), kSearchButtonFrame.height())));
    inputFild_->setRightViewMode(ui::TextFieldViewMode::Always);
    inputFild_->addTarget(ui::EditingChanged, [self] {
        if (auto s = self()) s->textFieldDidChange();
    });
    backgroundView_->addSubview(inputFild_);
    typeBtn1_ = ui::Button::create(ui::ButtonType::Custom, ui::Rect(4, 3, 45, 27));
    typeBtn1_->setTitleColor(kSearchGrey2);
    typeBtn1_->titleLabel()->setFont(ui::Font::systemFont(14));
    typeBtn1_->addTarget(ui::TouchUpInside, [self] {
        if (auto s = self()) s->changeSearchType();
    });
    typeBtn2_ = ui::Button::create(ui::ButtonType::Custom, ui::Rect(44, 14, 13, 8));
    typeBtn2_->setBackgroundImage(ui::Image::named("search_ triangle.png"), ui::StateNormal);
    typeBtn2_->setBackgroundImage(ui::Image::named("search_ triangle.png"), ui::StateHighlighted);
    typeBtn2_->addTarget(ui::TouchUpInside, [self] {
        if (auto s = self()) s->changeSearchType();
    });
    searchBtn_ = ui::Button::create(ui::ButtonType::Custom, kSearchButtonFrame);
    searchBtn_->setTitle("搜索");
    searchBtn_->setTitleColor(ui::Color(0, 0.4, 0.792, 1));
    searchBtn_->titleLabel()->setFont(ui::Font::boldSystemFont(15));
    searchBtn_->addTarget(ui::TouchUpInside, [self] {
        if (auto s = self()) s->searchAction();
    });
    backgroundView_->addSubview(searchBtn_);

    // One picture serves as the background of both pop-ups. Whichever of `setupTypeViewFrame` and
    // `setupResultViewFrame` runs last decides its frame, so the order of these calls matters
    // wherever both are made.
    smallWindowImgView_ = std::make_shared<ui::ImageView>();
    if (auto p = ui::Image::named("search_resultWindow.png"))
        smallWindowImgView_->setImage(p->stretchableImage(80, 45));
    else
        smallWindowImgView_->setBackgroundColor(ui::Color::white());
    view()->addSubview(smallWindowImgView_);
    typeView_ = std::make_shared<ui::View>();
    for (int tag : {101, 102}) {
        // Tag 101 gives y 0 and tag 102 gives y 48. `changeTypeBtn` turns the same tags into the
        // search type.
        auto b = ui::Button::create(ui::ButtonType::Custom, ui::Rect(0, (tag - 101) * 48, 146, 44));
        b->setTitle(tag == 101 ? "业务" : "活动");
        b->setTitleColor(kSearchGrey2);
        b->setTag(tag);
        b->addTarget(ui::TouchUpInside, [self, tag] {
            if (auto s = self()) s->changeTypeBtn(tag);
        });
        typeView_->addSubview(b);
    }
    view()->addSubview(typeView_);
    resultView_ = std::make_shared<ui::View>();
    labelOnTop_ = std::make_shared<ui::Label>();
    labelOnTop_->setFont(ui::Font::systemFont(14));
    labelOnTop_->setTextColor(kSearchGrey6);
    labelOnTop_->setBackgroundColor(ui::Color::clear());
    resultView_->addSubview(labelOnTop_);
    table_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, 240, 255), ui::TableViewStyle::Plain);
    table_->setBackgroundColor(ui::Color::clear());
    table_->setTableFooterView(std::make_shared<ui::View>());
    auto me = std::dynamic_pointer_cast<SearchViewController>(shared_from_this());
    table_->setDataSource(me);
    table_->setTableDelegate(me);
    resultView_->addSubview(table_);
    view()->addSubview(resultView_);
    // Buttons over the field so that they take their taps.
    backgroundView_->addSubview(typeBtn1_);
    backgroundView_->addSubview(typeBtn2_);
    typeBtn1_->setTitle(searchType_value_ != 0 ? "活动" : "业务");
    // Must stay at the end: laying out touches the type view, the result view, the label, the
    // table and the field, which all have to exist by now.
    layoutFor(!ui::isPortrait(interfaceOrientation()));
}

void SearchViewController::willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o,
                                                                     double) {
    // A rotation can arrive before the view is loaded; `viewDidLoad` then lays out for the
    // orientation of that moment.
    if (isViewLoaded() && backgroundView_) layoutFor(!ui::isPortrait(o));
}

void SearchViewController::layoutFor(bool landscape) {
    // The table's parts for the orientation asked; the pop-up windows below the field follow.
    applyLayout(landscape ? ui::InterfaceOrientation::LandscapeRight
                          : ui::InterfaceOrientation::Portrait);
    // Used as the left edge of both pop-ups, 10 points left of the field's box: 739 against 749 in
    // landscape, 490 against 500 in portrait.
    const double y = landscape ? 739 : 490;
    typeViewFrame_ = ui::Rect(y, 44, 180, 150);
    resultViewFrame_ = ui::Rect(y, 44, 275, 320);
    if (!isHiddenTypeWindow_) setupTypeViewFrame(false);
    setupResultViewFrame(isHiddenResultWindow_);
    if (isHiddenTypeWindow_) typeView_->setHidden(true);
}

// Places the type window and records whether it is hidden. This also moves the shared background
// picture to the type window's frame, so a caller that leaves the result window open has to call
// `setupResultViewFrame` afterwards.
void SearchViewController::setupTypeViewFrame(bool hidden) {
    isHiddenTypeWindow_ = hidden;
    const ui::Rect& r = typeViewFrame_;
    smallWindowImgView_->setFrame(r);
    // The picture stays while the result window still needs it and goes when both windows are
    // hidden.
    smallWindowImgView_->setHidden(hidden && isHiddenResultWindow_);
    // Insets the content within the picture's border: the 180 by 150 window leaves 145 by 96,
    // enough for the two buttons, which end at y 92.
    typeView_->setFrame(ui::Rect(r.x() + 17, r.y() + 36, r.width() - 35, r.height() - 54));
    typeView_->setHidden(hidden);
    typeView_->setBackgroundColor(ui::Color::clear());
}

// Places the result window and records whether it is hidden. Unlike `setupTypeViewFrame` it shows
// or hides the shared picture without regard to the other window, so it has to run before the type
// window is opened.
void SearchViewController::setupResultViewFrame(bool hidden) {
    isHiddenResultWindow_ = hidden;
    const ui::Rect& r = resultViewFrame_;
    smallWindowImgView_->setFrame(r);
    smallWindowImgView_->setHidden(hidden);
    // The 275 by 320 window leaves 240 by 266, the width the label and the table are given.
    resultView_->setFrame(ui::Rect(r.x() + 17, r.y() + 36, r.width() - 35, r.height() - 54));
    resultView_->setHidden(hidden);
    resultView_->setBackgroundColor(ui::Color::clear());
    // With text in the field the table moves down 32 points to make room for the count line; the
    // history has no such line and starts at the top. Blanks count as text here.
    if (!inputFild_->text().empty()) {
        labelOnTop_->setHidden(false);
        labelOnTop_->setFrame(ui::Rect(0, 0, 240, 24));
        table_->setFrame(ui::Rect(0, 32, 240, 235));
    } else {
        labelOnTop_->setHidden(true);
        table_->setFrame(ui::Rect(0, 0, 240, 255));
    }
    // Lists of different lengths share this table, so showing the window starts again at the first
    // row.
    if (!hidden) table_->setContentOffset({0, 0});
}

std::string SearchViewController::trimmedText() const {
    const std::string& t = inputFild_->text();
    // Strips spaces and tabs only; other blanks, such as the full-width space, are kept. For "  ab
    // " `first` is 2 and the last kept index 3, which gives a length of 2 and "ab". Text made of
    // blanks alone gives an empty string.
    const auto first = t.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return t.substr(first, t.find_last_not_of(" \t") - first + 1);
}

std::string SearchViewController::displayForm(const std::string& text) {
    // Counted in UTF-16 units: 19 units are returned unchanged, from 20 on the first 20 are
    // followed by dots.
    if (core::Codec::utf16Length(text) < 20) return text;
    return core::Codec::utf16Prefix(text, 20) + "...";
}

// Decides what the table holds, and the order of the tests matters: no text means history, blanks
// alone mean no rows, the text of the last answered search means its results, and anything else
// means suggestions. Data source and delegate methods ask again each time, so editing one
// character after a search already leaves the results, and restoring it brings them back without a
// new request.
SearchViewController::Mode SearchViewController::mode() const {
    if (inputFild_->text().empty()) return Mode::History;
    const std::string t = trimmedText();
    if (t.empty()) return Mode::Empty;
    return t == searchOldBussiness_ ? Mode::Results : Mode::Suggestions;
}

void SearchViewController::focusInput() {
    // Called for its effect: it loads the view, and with it creates the field used on the next
    // line.
    view();
    inputFild_->becomeFirstResponder();
}

core::Value SearchViewController::valueForKey(std::string_view key) const {
    // Before the view is loaded there is no field, and the text reads as empty.
    if (key == "inputFild") return inputFild_ ? trimmedText() : "";
    if (key == "searchPage") return core::Value(std::int64_t(searchPage_));
    if (key == "searchType_") return core::Value(std::int64_t(searchType_value_));
    return OverTimeViewController::valueForKey(key);
}

bool SearchViewController::getSearchNoteArray(const std::string& t) {
    const core::Value keys = CommonClass::getLocCommonDict().get("keyList");
    // Returns before the clearing below, so earlier suggestions stay in the array. The return
    // value, not the array, tells whether there is something to show, and `textFieldDidChange`
    // hides the window on false.
    if (!keys.isArray() || keys.empty()) return false;
    recomandKeyListArray_.clear();
    for (const auto& k : keys.asArray())
        if (beginsWith(k.toString(), t)) recomandKeyListArray_.push_back(k);
    return !recomandKeyListArray_.empty();
}

void SearchViewController::textFieldDidBeginEditing(ui::TextField&) {
    // Typing and choosing a type exclude each other, so the type window closes as soon as the
    // field gets the focus; the result window is then set up anew for the text already there.
    setupTypeViewFrame(true);
    textFieldDidChange();
}

// Brings the count line and the result window in line with the field's text. Code that sets the
// text itself calls this too, as `didSelectRow` does. The cases mirror those of `mode()`, and a
// change to one has to be made in the other.
void SearchViewController::textFieldDidChange() {
    setupTypeViewFrame(true);
    const std::string t = trimmedText();
    if (inputFild_->text().empty()) {
        labelOnTop_->setText("");
        setupResultViewFrame(false);
    } else if (haveServerLists_ && t == searchOldBussiness_) {
        // Counts the local matches together with the server's total over all pages, not just the
        // rows loaded: 3 local and 12 on the server give 15.
        labelOnTop_->setText("'" + displayForm(searchOldBussiness_) + "'共搜到" +
                             std::to_string(int(localResultArray_.size()) + totalNum_) + "条结果");
        setupResultViewFrame(false);
    } else if (!t.empty() && getSearchNoteArray(t)) {
        labelOnTop_->setText("");
        setupResultViewFrame(false);
    } else {
        // Blanks alone, or a text no stored key begins with: there is nothing to offer, so the
        // window closes.
        setupResultViewFrame(true);
    }
    // Needed in all cases, even with the window hidden, because the new text may have changed
    // `mode()` and with it the sections and rows.
    table_->reloadData();
}

bool SearchViewController::textFieldShouldReturn(ui::TextField&) {
    searchAction();
    return true;
}

void SearchViewController::searchAction() {
    const std::string t = trimmedText();
    // Blanks alone start no search and leave the windows and the history untouched.
    if (t.empty()) return;
    if (!isHiddenTypeWindow_) setupTypeViewFrame(true);
    // Set before `searchRequest`, which takes a page above 1 as the continuation of a list and
    // would then neither match locally nor show the loading sign.
    searchPage_ = 1;
    isResultFrameShow_ = false;
    setupResultViewFrame(true);
    searchRequest();
    // Stored without waiting for the answer, so a search that fails is in the history as well.
    addKeyList(t);
    inputFild_->resignFirstResponder();
}

// Finds the app's own functions by name, without the server. The grid number is stored as text
// under "code", and `didSelectRow` turns it back into the number for `enterCertainGrid`.
core::Array SearchViewController::insideSearchKeyWords(const std::string& t) {
    core::Array matches;
    for (int g = 1; g <= 35; ++g) {
        const std::string name = CommonClass::getGridString(g);
        if (name.empty()) continue;
        // The text may stand anywhere in the name if the case agrees, but only at its start if it
        // doesn't: the name "Abc" is found by "bc" and "ab", not by "BC".
        if (name.find(t) != std::string::npos || beginsWith(name, t))
            matches.push_back(
                core::Value::dictionary({{"code", std::to_string(g)}, {"key", name}}));
    }
    return matches;
}

void SearchViewController::searchRequest() {
    const std::string t = trimmedText();
    if (t.empty()) return;
    // Holds back further pages until `reciveListData` or a cancel notification clears it; without
    // it, scrolling could ask for several pages at once.
    reloading_ = true;
    // Local matches are complete at once and belong to page 1. Later pages keep them as they are.
    if (searchPage_ <= 1) {
        localResultArray_ = insideSearchKeyWords(t);
        labelOnTop_->setText("共搜到" + std::to_string(localResultArray_.size()) + "条结果");
        labelOnTop_->setTextColor(kSearchGrey6);
    }
    table_->reloadData();
    // Only a new search shows the loading sign; further pages load while the user goes on reading.
    if (searchPage_ <= 1) {
        setRootCoverHidden(true);
        CommonClass::showLoading();
    }
    CommonClass::dataRequest(80, std::static_pointer_cast<SearchViewController>(shared_from_this()),
                             &SearchViewController::reciveListData);
}

// Takes the answer for a first or a further page. The page number tells them apart: a failed first
// page closes the search, a failed further page keeps the rows held, and a good answer replaces or
// extends the three server lists.
void SearchViewController::reciveListData(std::shared_ptr<dataflow::DataStruct> result) {
    CommonClass::disappearLoading();
    // Cleared before the result is looked at, so that a failure doesn't block later pages.
    reloading_ = false;
    isResultFrameShow_ = true;
    // Opens the window for success and failure alike; the failure branches that end the search
    // close it again through `bgSwipeUp`.
    setupResultViewFrame(false);
    setRootCoverHidden(false);
    if (!result || result->intReturn() != 0) {
        const bool firstPage = searchPage_ <= 1;
        // This code ends the search on any page and leaves the message to `showErrorAlert`; other
        // failures show the server's message here, and only for page 1.
        if (result && result->intReturn() == -3) {
            bgSwipeUp();
            showErrorAlert(*result);
            // Takes back the step made by `reloadTableViewDataSource`: if page 3 failed the number
            // returns to 2, and the next attempt asks for page 3 again.
            if (!firstPage) --searchPage_;
        } else if (firstPage) {
            bgSwipeUp();
            ui::AlertView::create("", result ? result->strReturnMess().value_or("") : "", {},
                                  "确定")
                ->show();
        } else {
            --searchPage_;  // the results held stay
        }
        return;
    }
    const core::Value& data = result->arrayReturnData();
    // Marks the text these lists belong to: while the field holds it, `mode()` gives the results.
    searchOldBussiness_ = trimmedText();
    // The server's count over all pages, which tells `reloadTableViewDataSource` when to stop.
    totalNum_ = int(data["TotalCount"].asInteger());
    // A list that is absent or not an array counts as empty, so one missing kind of result doesn't
    // spoil the others.
    auto listOf = [&](const char* key) {
        const core::Value& v = data[key];
        return v.isArray() ? v.asArray() : core::Array{};
    };
    if (searchPage_ <= 1) {
        labelOnTop_->setText("共搜到" + std::to_string(totalNum_ + int(localResultArray_.size())) +
                             "条结果");
        labelOnTop_->setTextColor(kSearchGrey6);
        bussinessArray_ = listOf("businessList");
        promotionArray_ = listOf("movableList");
        newsArray_ = listOf("announcementList");
        searchOld_ = displayForm(inputFild_->text());
    } else {
        // Further pages are appended to each list, so rows already shown keep their index within
        // their section.
        for (auto& v : listOf("businessList")) bussinessArray_.push_back(v);
        for (auto& v : listOf("movableList")) promotionArray_.push_back(v);
        for (auto& v : listOf("announcementList")) newsArray_.push_back(v);
    }
    haveServerLists_ = true;
    // Server rows held so far, without the local matches, so that it can be compared with
    // `totalNum_`.
    searchCount_ = int(bussinessArray_.size() + promotionArray_.size() + newsArray_.size());
    table_->reloadData();
}

void SearchViewController::addKeyList(const std::string& t) {
    const core::Value saved = CommonClass::getCommonDict().get("searchKeyList");
    core::Array list = saved.isArray() ? saved.asArray() : core::Array{};
    // A text already in the history keeps its place; it is neither repeated nor moved to the
    // front.
    for (const auto& v : list)
        if (v.toString() == t) return;
    // The newest entry comes first, so cutting at the end drops the oldest.
    list.insert(list.begin(), core::Value(t));
    while (list.size() > size_t(kHistoryLength)) list.pop_back();
    CommonClass::setKeyWords(core::Value(list), "searchKeyList");
}

// Closes the search from a tap beside it, a failure or a chosen result. The text and the lists
// stay, which `requestInfo` relies on when it reads the chosen row after the closing;
// `resetSearch` is what empties them.
void SearchViewController::bgSwipeUp() {
    CommonClass::getLocCommonDict().set("searchType", std::to_string(searchType_value_));
    if (inputFild_) inputFild_->resignFirstResponder();
    isResultFrameShow_ = false;
    if (isViewLoaded()) setupResultViewFrame(true);
    if (isViewLoaded()) view()->removeFromSuperview();
    core::NotificationCenter::defaultCenter().post("CancelLogin");
}

// Forgets the last search but not the stored history. Clearing `searchOldBussiness_` together with
// the lists matters: with it empty, no text can count as already answered, so `mode()` can't show
// results that are gone.
void SearchViewController::resetSearch() {
    searchOldBussiness_.clear();
    searchOld_.clear();
    haveServerLists_ = false;
    bussinessArray_.clear();
    promotionArray_.clear();
    newsArray_.clear();
    localResultArray_.clear();
    totalNum_ = searchCount_ = 0;
    // The data is cleared in any case; the field, label and table exist only once the view is
    // loaded.
    if (!isViewLoaded()) return;
    inputFild_->setText("");
    labelOnTop_->setText("");
    table_->reloadData();
}

void SearchViewController::receivedCancelNotification() {
    // A cancelled request must not keep blocking further pages.
    reloading_ = false;
    isResultFrameShow_ = false;
    if (!isViewLoaded()) return;
    setupResultViewFrame(true);
    // The field takes the keyboard back only while the search is on the screen.
    if (view()->superview()) inputFild_->becomeFirstResponder();
}

// Opens the type window, or closes it if it is open. Closing also restores what the opening hid:
// the results if an answer had been shown, or the history if the field is empty.
void SearchViewController::changeSearchType() {
    if (!isHiddenTypeWindow_) {
        inputFild_->becomeFirstResponder();
        setupTypeViewFrame(true);
        if (isResultFrameShow_) setupResultViewFrame(false);
        if (inputFild_->text().empty()) {
            labelOnTop_->setText("");
            setupResultViewFrame(false);
            table_->reloadData();
        }
        return;
    }
    inputFild_->resignFirstResponder();
    // The result window has to be hidden first: its setup hides the shared background picture, and
    // the type window's setup then shows it again at its own frame. In reverse order the type
    // window would stand without a background.
    setupResultViewFrame(true);
    setupTypeViewFrame(false);
}

// Tag 101 selects type 0, any other tag type 1. Choosing a type starts no request; the new value
// takes effect with the next search.
void SearchViewController::changeTypeBtn(int tag) {
    const bool business = tag == 101;
    typeBtn1_->setTitle(business ? "业务" : "活动");
    typeBtn1_->setTitle(business ? "业务" : "活动", ui::StateHighlighted);
    searchType_value_ = business ? 0 : 1;
    setupTypeViewFrame(true);
    inputFild_->becomeFirstResponder();
    if (inputFild_->text().empty()) {
        labelOnTop_->setText("");
        setupResultViewFrame(false);
        table_->reloadData();
    } else if (business && !localResultArray_.empty() &&
               searchOldBussiness_.rfind(inputFild_->text(), 0) == 0) {
        labelOnTop_->setText("'" + displayForm(searchOldBussiness_) + "'共搜到" +
                             std::to_string(localResultArray_.size()) + "条结果");
        table_->reloadData();
        setupResultViewFrame(false);
    } else {
        setupResultViewFrame(true);
    }
}

// Valid for sections 1 to 3. Section 0, the local matches, gives null, and callers use the result
// without a test, so they must deal with section 0 first.
const core::Array* SearchViewController::serverList(int section) const {
    switch (section) {
        case 1:
            return &bussinessArray_;
        case 2:
            return &promotionArray_;
        case 3:
            return &newsArray_;
        default:
            return nullptr;
    }
}

// `serverCount` is the number of server rows held, not the total the server announced.
static bool nothingFound(const core::Array& local, int serverCount) {
    return local.empty() && serverCount == 0;
}

int SearchViewController::numberOfSections(ui::TableView&) {
    // Results have four sections even when some are empty, so that a section number keeps its
    // meaning; with nothing found, a single section holds the recommended functions.
    if (mode() == Mode::Results && !nothingFound(localResultArray_, searchCount_)) return 4;
    return 1;
}

int SearchViewController::numberOfRows(ui::TableView&, int section) {
    switch (mode()) {
        case Mode::History: {
            const core::Value h = CommonClass::getCommonDict().get("searchKeyList");
            // One row more than the history has, for the line that clears it or says there is
            // none.
            return int(h.isArray() ? h.size() : 0) + 1;
        }
        case Mode::Empty:
            return 0;
        case Mode::Suggestions:
            return int(recomandKeyListArray_.size());
        case Mode::Results:
            if (nothingFound(localResultArray_, searchCount_)) return 5;
            if (section == 0) return int(localResultArray_.size());
            return int(serverList(section)->size());
    }
    return 0;
}

std::shared_ptr<ui::TableViewCell> SearchViewController::cellForRow(ui::TableView& table,
                                                                    const ui::IndexPath& ip) {
    auto cell = table.dequeueReusableCell("Cell");
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "Cell");
    // A reused cell may come from another mode, for instance the small grey line that clears the
    // history, so font, colour and accessory are set afresh before the mode adds its own.
    cell->setBackgroundColor(ui::Color::clear());
    cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    auto label = cell->textLabel();
    label->setFont(ui::Font::systemFont(16));
    label->setTextColor(kSearchGrey2);
    switch (mode()) {
        case Mode::History: {
            const core::Value h = CommonClass::getCommonDict().get("searchKeyList");
            const size_t n = h.isArray() ? h.size() : 0;
            // With 3 entries, rows 0 to 2 show them and row 3 offers to clear them; with none, row
            // 0 says so. `didSelectRow` divides the rows the same way.
            if (size_t(ip.row) < n) {
                label->setText(h[size_t(ip.row)].toString());
            } else if (n > 0) {
                label->setText("               清空搜索历史");
                label->setFont(ui::Font::systemFont(13));
                label->setTextColor(kSearchGrey6);
            } else {
                label->setText("                 无搜索历史");
                label->setFont(ui::Font::systemFont(15));
            }
            break;
        }
        case Mode::Suggestions:
            label->setText(recomandKeyListArray_[size_t(ip.row)].toString());
            break;
        case Mode::Results:
            cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
            if (nothingFound(localResultArray_, searchCount_))
                label->setText(kNoResultTitles[ip.row]);
            else if (ip.section == 0)
                label->setText(localResultArray_[size_t(ip.row)]["key"].toString());
            else
                label->setText((*serverList(ip.section))[size_t(ip.row)]["Title"].toString());
            break;
        case Mode::Empty:
            break;
    }
    return cell;
}

double SearchViewController::heightForHeader(ui::TableView& table, int section) {
    if (mode() != Mode::Results) return 0;
    if (nothingFound(localResultArray_, searchCount_)) return 40;
    // A section without rows gets no header, so its title doesn't stand alone; `viewForHeader`
    // goes by this height.
    return numberOfRows(table, section) > 0 ? 40 : 0;
}

ui::ViewPtr SearchViewController::viewForHeader(ui::TableView& table, int section) {
    if (heightForHeader(table, section) <= 0) return nullptr;
    auto label = std::make_shared<ui::Label>();
    label->setFrame(ui::Rect(0, 10, table.bounds().width(), 38));
    label->setFont(ui::Font::withName("Helvetica", 16));
    label->setTextColor(ui::Color(0, 0.4, 0.792, 1));
    label->setBackgroundColor(ui::Color::white());
    label->setText(nothingFound(localResultArray_, searchCount_) ? "推荐您使用功能"
                                                                 : kSearchSectionTitles[section]);
    return label;
}

void SearchViewController::willDisplayCell(ui::TableView& table, ui::TableViewCell&,
                                           const ui::IndexPath& ip) {
    // The other modes and the recommended functions are complete as they stand and have no further
    // pages.
    if (mode() != Mode::Results || nothingFound(localResultArray_, searchCount_)) return;
    // The last non-empty server section decides where more is asked for.
    int last = !newsArray_.empty() ? 3 : !promotionArray_.empty() ? 2 : 1;
    // With 4 promotions and no news, section 2 is the last and row 3 asks for more. If all server
    // lists are empty, section 1 is taken and the row compared with is -1, so local matches alone
    // never trigger a request.
    if (ip.section == last && ip.row == numberOfRows(table, last) - 1) reloadTableViewDataSource();
}

void SearchViewController::reloadTableViewDataSource() {
    // With 45 announced and 20 held another page is due; once 45 are held, or while a request
    // runs, nothing happens.
    if (searchCount_ >= totalNum_ || reloading_) return;
    // Raised before the request, so that `searchRequest` and `reciveListData` treat it as a
    // continuation.
    ++searchPage_;
    searchRequest();
}

void SearchViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& ip) {
    table.deselectRow(ip, true);
    switch (mode()) {
        case Mode::History: {
            const core::Value h = CommonClass::getCommonDict().get("searchKeyList");
            const size_t n = h.isArray() ? h.size() : 0;
            if (size_t(ip.row) < n) {
                // Puts the old text back into the field but does not search for it; the user still
                // has to press search.
                inputFild_->setText(h[size_t(ip.row)].toString());
                textFieldDidChange();
            } else if (n > 0) {
                CommonClass::setKeyWords(core::Value::array(), "searchKeyList");
                table_->reloadData();
            }
            return;
        }
        case Mode::Suggestions: {
            // A copy, because `textFieldDidChange` rebuilds the array of suggestions it comes
            // from.
            const std::string key = recomandKeyListArray_[size_t(ip.row)].toString();
            inputFild_->setText(key);
            textFieldDidChange();
            // The chosen key begins with itself, so the call above may open the window again to
            // suggest it. This closes it, except for the text of the last answered search, whose
            // results stay on show.
            setupResultViewFrame(key != searchOldBussiness_);
            return;
        }
        case Mode::Results: {
            const bool none = nothingFound(localResultArray_, searchCount_);
            // Taken by value before the search closes, so the choice doesn't depend on what the
            // closing sets off.
            core::Value code = ip.section == 0 && !none ? localResultArray_[size_t(ip.row)]["code"]
                                                        : core::Value();
            bgSwipeUp();
            if (none)
                enterCertainGrid(kNoResultGrids[ip.row]);
            else if (ip.section == 0)
                enterCertainGrid(std::atoi(code.toString().c_str()));
            else
                requestInfo(ip.section, ip.row);
            return;
        }
        case Mode::Empty:
            return;
    }
}

// Opens the detail page for a server row over the section container. The page is made and tagged,
// given its parent and the row's values, and only then told which request to make.
void SearchViewController::requestInfo(int section, int row) {
    auto container = sections();
    if (!container) return;
    const core::Value& item = (*serverList(section))[size_t(row)];
    auto parent = container->controller();
    // A page from an earlier search carries the same tag and is taken away, so that result pages
    // don't pile up.
    if (auto old = parent->view()->viewWithTag(kResultPageTag)) old->removeFromSuperview();
    auto page = FeatureScreens::make("DetailPresentViewController");
    // Without a page from the factory, a placeholder with the row's title is shown in its place.
    if (!page) page = std::make_shared<PlaceholderScreen>(item["Title"].toString());
    page->view()->setTag(kResultPageTag);
    const std::string type = item["SeachType"].toString();
    auto detail = std::dynamic_pointer_cast<OverTimeViewController>(page);
    if (detail) detail->setSuperViewController(parent);
    // A page that takes no named properties, as the placeholder may be, is shown without them.
    if (auto props = std::dynamic_pointer_cast<dataflow::NamedProperties>(page)) {
        props->setValueForKey("bussinessDirCode_", item["Product_id"]);
        props->setValueForKey("mainTitle_", item["Title"]);
        props->setValueForKey("searchCode_", item["SeachType"]);
        props->setValueForKey("manageBtnHidden", type != "0");
    }
    if (type == "0") CommonClass::getLocCommonDict().set("bussinessDirCode", item["Product_id"]);
    // The detail page shows itself over its super controller, the section container, with
    // its fade and asks for its code; a page of another kind is put there as it is.
    if (!detail) {
        page->view()->setFrame(ui::Rect(0, 0, 1000, 1000));
        parent->view()->addSubview(page->view());
        parent->addChildViewController(page);
    }
    // Comes after the page has its properties and its parent, because the request is made from
    // them. The number depends on the row's type: 70 for "0", 33 for any other.
    if (auto props = std::dynamic_pointer_cast<dataflow::NamedProperties>(page))
        props->setValueForKey("requestDataByCode",
                              core::Value(std::int64_t(type == "0" ? 70 : 33)));
}

// Takes the user to the function with this grid number: through the table, to a tab of section 2,
// or through the switch, to another section or one of its pages. Grid 3, for example, opens tab
// 10, while a number in neither, such as 12, does nothing.
void SearchViewController::enterCertainGrid(int grid) {
    static const std::map<int, int> queryTabs = {{1, 8},   {2, 7},   {3, 10},  {4, 11}, {5, 13},
                                                 {6, 6},   {7, 5},   {20, 12}, {24, 1}, {25, 9},
                                                 {26, 15}, {27, 14}, {28, 3},  {29, 2}, {35, 4}};
    auto panel = searchSidePanel();
    if (!panel) return;
    if (auto tab = queryTabs.find(grid); tab != queryTabs.end()) {
        // Only grid 20 leads to tab 12. For a user who is no guest and whose "loginType" is "2",
        // the press on the side panel is left out and the tab alone is pressed.
        const bool secondLogin = !CommonClass::isGuest() && tab->second == 12 &&
                                 CommonClass::getLocCommonDict().string("loginType") == "2";
        if (!secondLogin) panel->guestPressed(2);
        if (auto query = sectionScreen<SectionScreen>(2)) query->tabPressed(tab->second);
        return;
    }
    switch (grid) {
        case 8:
        case 9:
            core::NotificationCenter::defaultCenter().post("MainPageBackToRoot");
            panel->guestPressed(1);
            if (auto home = sectionScreen<SectionScreen>(1))
                grid == 8 ? home->promotinPressed() : home->news_Site();
            return;
        // `insideSearchKeyWords` gives numbers from 1 to 35, so this one can't come from a local
        // match.
        case -1:
            panel->guestPressed(3);
            return;
        case 10:
            panel->guestPressed(4);
            return;
        case 11:
        case 30:
        case 34: {
            // For a guest the side panel isn't pressed, but the section's screen is still asked to
            // open the page.
            if (!CommonClass::isGuest()) panel->guestPressed(6);
            auto more = sectionScreen<MoreViewController>(6);
            if (!more) return;
            if (grid == 11)
                more->chagePswd();
            else if (grid == 30)
                more->enterMessageCenter();
            else
                more->serviceChannelGuide();
            return;
        }
        default:
            return;
    }
}

}  // namespace shell
