/*
 * Runs the halls or hotspots page: a keyword list, a map and the favourites, as three tabs of
 * which one is in the view tree at a time. initCity fixes the kind and the starting area;
 * viewWillAppear then waits for a position, or goes without one, before requstSearch asks for the
 * list. receiveInfoData appends each accepted answer, and reloadMore fetches the next page when
 * the last row shows. Three arrays feed three tables that share one data source and are told apart
 * by tag. Flags for loading and for the first answer decide what a position, an error or a cancel
 * may start or stop.
 */
#include "places/halls/HallWlanViewController.h"

#include "places/halls/HallWlanDetailViewController.h"
#include "platform/core/Numbers.h"
#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Look.h"
#include "shell/widgets/MoreViewCell.h"
#include "shell/widgets/UICustomTabButton.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace places {

using dataflow::CommonClass;

namespace {

const ui::Color kGrey4{0.4, 0.4, 0.4, 1};
const ui::Color kGrey6{0.6, 0.6, 0.6, 1};
const char* const kClearHistoryRow = "        清空搜索历史";

std::string hallTextOf(const core::Value& v) {
    return v.isNull() ? std::string() : v.toString();
}

// The text without leading and trailing blanks and tabs.
std::string trimmed(const std::string& s) {
    // Blanks alone become an empty text, which searchPressed ignores. Inner blanks stay: "  a b "
    // becomes "a b".
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

// A picture stretched with a left cap of half its width and no top cap.
ui::Picture halfWidthStretched(const std::string& name) {
    const auto pic = ui::Image::named(name);
    // A missing picture gets a cap of 0; one that is 101 wide gets int(50.5) = 50.
    return ui::Picture::stretched(name, pic ? int(pic->size().width / 2) : 0, 0);
}

// Each row names a part and gives its portrait frame, then its landscape frame; the names must
// equal those passed to part(). Places near the lower edge follow the map's height: the locate-me
// button sits at 775 of 843 and at 515 of 583, 68 above the edge both times.
const ui::Layout kHallWlanLayout{
    {"view", {19, 0, 492, 926}, {19, 0, 492, 676}},
    {"total", {0, 20, 482, 895}, {0, 20, 482, 635}},
    {"background", {0, 0, 482, 900}, {0, 0, 482, 640}},
    {"listView", {0, 53, 482, 850}, {0, 53, 482, 590}},
    {"mapView", {0, 53, 482, 850}, {0, 53, 482, 585}},
    {"ownView", {0, 53, 482, 850}, {0, 53, 482, 590}},
    {"keyField", {10, 8, 300, 32}, {10, 8, 300, 32}},
    {"search", {320, 8, 150, 32}, {320, 8, 150, 32}},
    {"province", {10, 46, 225, 32}, {10, 46, 225, 32}},
    {"city", {245, 46, 225, 32}, {245, 46, 225, 32}},
    {"results", {1, 85, 480, 750}, {1, 85, 480, 498}},
    {"history", {1, 85, 480, 700}, {1, 85, 480, 167}},
    {"favourites", {1, 0, 480, 840}, {1, 0, 480, 580}},
    {"map", {1, 0, 480, 843}, {1, 0, 480, 583}},
    {"locateMe", {7, 775, 44, 34}, {7, 515, 44, 34}},
};
// The province and city sheet exists only while it is shown; the rotation hook places it.
// (The map's scale bar is no view: the hook moves it too.)
const ui::LayoutRow kSheet{"sheet", {1, 6, 480, 925}, {1, -254, 480, 925}};

}  // namespace

HallWlanViewController::HallWlanViewController()
    : OverTimeViewController("HallWlanViewController") {
    // Until the first keyword request has been packed.
    setCommonFlag_(-1);
    addLayout(kHallWlanLayout);
}

const ui::Layout& HallWlanViewController::layoutTable() {
    return kHallWlanLayout;
}

std::shared_ptr<HallWlanViewController> HallWlanViewController::self() {
    return std::static_pointer_cast<HallWlanViewController>(shared_from_this());
}

// Reached through setValueForKey under the name initCity. It belongs before the view is loaded,
// because viewDidLoad chooses titles and hints by isHall() once, and before the first search, as
// the request properties include the codes set here.
void HallWlanViewController::initCity(int kind) {
    bussCode_ = kind == 90 ? 90 : 5;
    cityArray_ = CommonClass::getProvinceCityData(!isHall());
    selectProvinceCode_ = CommonClass::getLocCommonDict().string("LocProvince");
    if (CommonClass::isGuest()) {
        // A guest with no province, or with 9999, starts with province 100 and its first city. If
        // the table lacks the province, provinceIndex gives -1 and cityAt answers with its null
        // value.
        if (selectProvinceCode_.empty() || selectProvinceCode_ == "9999")
            selectProvinceCode_ = "100";
        provinceCount_ = provinceIndex(selectProvinceCode_);
        cityCount_ = 0;
        const core::Value& first = cityAt(provinceCount_, 0);
        selectCityCode_ = hallTextOf(first[cityCodeKey()]);
    } else {
        selectCityCode_ = CommonClass::getLocCommonDict().string("LocCity");
        if (!isHall())
            selectCityCode_ = CommonClass::getNewCode(selectCityCode_, selectProvinceCode_);
        // Both indexes start at 0 and are worked out from the codes when the opening answer
        // arrives in receiveInfoData.
        provinceCount_ = 0;
        cityCount_ = 0;
    }
}

// The -1 for an unknown code is a value the callers handle: cityAt returns null for it,
// showProvinceAndCity leaves the buttons alone and changeCity raises it to 0.
int HallWlanViewController::provinceIndex(const std::string& code) const {
    for (size_t i = 0; i < cityArray_.size(); ++i)
        if (hallTextOf(cityArray_[i]["provinceCode"]) == code) return static_cast<int>(i);
    return -1;
}

// The result is a reference, so a miss needs an object that outlives the call: the static null
// value. A reference to a city holds until cityArray_ is replaced. An index past the last city
// gives null as well, which lets cityIndex and the picker walk the list until null comes.
const core::Value& HallWlanViewController::cityAt(int province, int city) const {
    static const core::Value none;
    if (province < 0 || province >= static_cast<int>(cityArray_.size()) || city < 0) return none;
    const core::Value& cities = cityArray_[static_cast<size_t>(province)]["child"];
    if (!cities.isArray() || city >= static_cast<int>(cities.asArray().size())) return none;
    return cities.asArray()[static_cast<size_t>(city)];
}

// With province -1 the first probe is already null, so the result is -1 as for an unknown city.
int HallWlanViewController::cityIndex(int province, const std::string& code) const {
    for (int c = 0; !cityAt(province, c).isNull(); ++c)
        if (hallTextOf(cityAt(province, c)[cityCodeKey()]) == code) return c;
    return -1;
}

// Takes metres. 12000 gives an empty text and 2340 gives "2.3km". From 101 to 1000 the result is
// the next multiple of 50 above the value: 230 gives 4 * 50 + 50 = 250, and 200 gives 250 too.
// Anything below 101 reads "100m".
std::string HallWlanViewController::distanceText(double d) {
    if (d > 10000) return "";
    if (d > 1000) return core::numbers::fixed(d / 1000, 1) + "km";
    if (d >= 101) return std::to_string(static_cast<int>(d / 50) * 50 + 50) + "m";
    return "100m";
}

// A missing entry or one of another type reads as an empty list. The caller gets a copy, so
// personArray_ and historyArray_ have to be read again after the store changes.
core::Array HallWlanViewController::storedList(const std::string& key) const {
    const core::Value v = CommonClass::getCommonDict().get(key);
    return v.isArray() ? v.asArray() : core::Array{};
}

// The page is data source and delegate of all its tables; the tag is how the callbacks know which
// one asks. The caller passes the table to part(), which ties it to a row of the layout.
std::shared_ptr<ui::TableView> HallWlanViewController::makeTable(int tag, const ui::ViewPtr& on) {
    auto table = std::make_shared<ui::TableView>();
    table->setTag(tag);
    table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self()));
    table->setTableDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self()));
    table->setBackgroundColor(ui::Color::clear());
    on->addSubview(table);
    return table;
}

// Builds all three tab contents but puts just the list into totalView_; switchView swaps in the
// others. What is needed later is made first: mapView_ before makeMap, the tables before
// loadMyFavarate.
void HallWlanViewController::viewDidLoad() {
    OverTimeViewController::viewDidLoad();
    keyStr_.clear();
    requestPage_ = 1;
    auto root = part("view", view());
    totalView_ = part("total", ui::View::make());
    root->addSubview(totalView_);
    root->setBackgroundColor(ui::Color::clear());
    totalView_->setBackgroundColor(ui::Color::clear());
    backGroundView_ =
        part("background", ui::makeImageView(ui::Look().image(ui::Picture::centre("hallBkgrd-p9.png"))));
    totalView_->addSubview(backGroundView_);
    // The tab bar's picture, stretched in its middle.
    totalView_->addSubview(ui::makeImageView(
        ui::Look().tag(111).image(halfWidthStretched("hallTab-p9.png")), {1, 5, 480, 44}));

    struct Tab {
        const char* normal;
        const char* pressed;
        std::string title;
    };
    const Tab tabs[3] = {
        {"listicon.png", "listicon_pressed.png", isHall() ? "营业厅列表" : "热点列表"},
        {"mapicon.png", "mapicon_pressed.png", "地图模式"},
        {"favariteicon.png", "favariteicon_pressed.png", "我的收藏"}};
    // Tags run from 1 to 3 and equal those of listView_, mapView_ and ownView_, so switchView can
    // go from a view to its button with tag - 1. The buttons stand at x 1, 161 and 321.
    for (int i = 0; i < 3; ++i) {
        auto b = std::make_shared<shell::UICustomTabButton>(ui::Rect{1.0 + i * 160, 5, 160, 44});
        b->setTag(i + 1);
        b->setBtFrom(1);
        b->initPicName(tabs[i].normal, tabs[i].pressed, tabs[i].title);
        // The outer tabs' selected pictures; the first tab's title in the system font.
        if (i != 1)
            if (auto pic = halfWidthStretched(i == 0 ? "tab-left-selected.png"
                                                     : "tab-right-selected.png")
                               .image())
                b->setImage(pic, ui::StateHighlighted);
        if (i == 0) b->titleLabel()->setFont(ui::Font::systemFont(18));
        b->addTarget(ui::TouchUpInside,
                     std::function<void()>(bindWeak(&HallWlanViewController::switchView, i + 1)));
        totalView_->addSubview(b);
        tabButtons_[i] = b;
    }

    listView_ = part("listView", ui::makeView(ui::Look().tag(1)));
    mapView_ = part("mapView", ui::makeView(ui::Look().tag(2)));
    ownView_ = part("ownView", ui::makeView(ui::Look().tag(3)));

    keyField_ = part("keyField", ui::makeTextField(ui::Look().placeholder(
                                     isHall() ? "请输入营业厅关键字" : "请输入WLAN热点关键字")));
    keyField_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    keyField_->setReturnKeyType(ui::ReturnKeyType::Search);
    keyField_->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self()));
    keyField_->addTarget(ui::EditingChanged, bindWeak(&HallWlanViewController::keywordChanged));
    // The search bar's picture behind the field and its buttons.
    listView_->addSubview(ui::makeImageView(
        ui::Look().tag(101).image(halfWidthStretched("searchInputP9.png")), {0, 0, 482, 85}));
    listView_->addSubview(keyField_);
    const ui::Look blackTitle = ui::Look().textColor(ui::Color::black());
    searchButton_ = part("search", ui::makeButton(blackTitle.title("搜索")));
    searchButton_->addTarget(ui::TouchUpInside, bindWeak(&HallWlanViewController::searchPressed));
    listView_->addSubview(searchButton_);
    provinceButton_ = part("province", ui::makeButton(blackTitle));
    cityButton_ = part("city", ui::makeButton(blackTitle));
    for (const auto& b : {provinceButton_, cityButton_}) {
        b->addTarget(ui::TouchUpInside, bindWeak(&HallWlanViewController::changeCity));
        listView_->addSubview(b);
    }
    // Results and search history share the space below the search bar; one of the two is hidden at
    // a time, switched by keywordChanged and by the end of editing.
    resultTable_ = part("results", makeTable(kResultTable, listView_));
    historyTable_ = part("history", makeTable(kHistoryTable, listView_));
    historyTable_->setHidden(true);
    ownTable_ = part("favourites", makeTable(kFavouritesTable, ownView_));

    makeMap();
    totalView_->addSubview(listView_);
    // currView_ must name the view on show, as that is the one switchView takes out.
    currView_ = listView_;
    tabButtons_[0]->Hilighted();
    loadMyFavarate();

    // An abandoned request delivers nothing: only the loading flag is cleared, so the list
    // can continue.
    observe("cancel_notification", &HallWlanViewController::receivedCancelNotification);
    // The settings page has cleared the stored lists.
    observe("dealCusion", &HallWlanViewController::loadMyFavarate);
}

// While the first list answer is awaited, isListLoading_ stays set, so that the next position does
// not start the search anew; viewWillAppear clears it. A map search still waiting for a position
// is dropped.
void HallWlanViewController::receivedCancelNotification() {
    if (initHidden_value_ == 0) isListLoading_ = false;
    isMapLoading_ = false;
}

void HallWlanViewController::viewWillAppear(bool animated) {
    OverTimeViewController::viewWillAppear(animated);
    const auto status = ui::LocationManager::authorizationStatus();
    // Once the first answer has arrived, no list search starts here. With the general pins loaded,
    // the updates that viewWillDisappear stopped are resumed; with the map tab open and no pins
    // yet, the map search is tried again.
    if (initHidden_value_ != 1) {
        if (isMapSearchOK_)
            startLocating();
        else if (status == ui::AuthorizationStatus::Authorized && currViewTag() == 2)
            requstMapSearch();
        return;
    }
    // The page still lacks its first answer, so a flag left by an abandoned search must not block
    // a new one.
    isListLoading_ = false;
    // The first search waits until the user has decided on the location access.
    if (status == ui::AuthorizationStatus::NotDetermined) return;
    if (status == ui::AuthorizationStatus::Authorized)
        startLocating();  // the first position starts the search
    else
        requstSearch();
}

// Ends what should not go on while the page is off the screen: position updates and an open area
// sheet.
void HallWlanViewController::viewWillDisappear(bool animated) {
    OverTimeViewController::viewWillDisappear(animated);
    if (locationManager_) locationManager_->stopUpdatingLocation();
    dismissActionSheet();
}

// The manager is made once and reused, so later calls just resume the updates.
void HallWlanViewController::startLocating() {
    if (!locationManager_) {
        locationManager_ = ui::LocationManager::create();
        locationManager_->setDelegate(
            std::static_pointer_cast<ui::LocationManagerDelegate>(self()));
        locationManager_->setDesiredAccuracy(ui::LocationManager::kAccuracyBest);
        locationManager_->setDistanceFilter(50);
    }
    locationManager_->startUpdatingLocation();
}

void HallWlanViewController::didUpdateLocation(ui::LocationManager&, const ui::Location& location,
                                               const std::optional<ui::Location>&) {
    // A pair of zeros is not stored, since requstMapSearch takes it for no position.
    if (location.coordinate.latitude != 0 || location.coordinate.longitude != 0)
        CommonClass::myLocationSet(location.coordinate.latitude, location.coordinate.longitude);
    isRightForGPS_ = true;
    // One update starts at most one request, and the first list search goes ahead. requstSearch
    // sets isListLoading_, so a map search that is waiting as well is sent with the next update.
    if (initHidden_value_ == 1 && !isListLoading_) {
        requstSearch();
    } else if (isMapLoading_) {
        isMapLoading_ = false;
        customLocationCenter(storedLocation(), 0);
        sendMapRequest(false);
    }
    if (map_) map_->updateLocationData(location);
}

void HallWlanViewController::didFailWithError(ui::LocationManager&, const ui::LocationError&) {
    // The first search goes out even without a position; later errors just give up a waiting map
    // search. Clearing isRightForGPS_ makes locationMePressed answer with its alert.
    if (initHidden_value_ == 1 && !isListLoading_)
        requstSearch();
    else
        isMapLoading_ = false;
    isRightForGPS_ = false;
}

void HallWlanViewController::willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o,
                                                                       double duration) {
    OverTimeViewController::willAnimateRotationToInterfaceOrientation(o, duration);
    const int n = static_cast<int>(o);
    // The frames cover the four orientations 1 to 4, and before viewDidLoad there is no map to
    // adjust.
    if (n < 1 || n > 4 || !map_) return;
    // Both positions lie 93 above the map's lower edge: 843 - 750 and 583 - 490. changeCity also
    // calls this method, to place a new sheet.
    map_->setScaleBarPosition(ui::isPortrait(o) ? ui::Point{7, 750} : ui::Point{7, 490});
    if (sheet_) sheet_->setFrame(kSheet.frameFor(o));
}

// ---- Keyword search --------------------------------------------------------------------

void HallWlanViewController::searchPressed() {
    const std::string keyword = trimmed(keyField_ ? keyField_->text() : std::string());
    // A field of blanks leaves the last search and its results untouched.
    if (keyword.empty()) return;
    keyStr_ = keyword;
    keyField_->resignFirstResponder();
    requestPage_ = 1;
    // Status 1 here and 2 in pressActionSheet tell receiveInfoData that the user asked for this
    // search, so the answer does not overwrite the selected area.
    searchStatus_ = 1;
    addKeyList(keyword);
    requstSearch();
}

// Fetches page requestPage_ for the current keyword and area, so callers set these first. Page 1
// starts over and empties the table at once; a higher page leaves the rows for receiveInfoData to
// extend.
void HallWlanViewController::requstSearch() {
    isListLoading_ = true;
    // The constructor's -1 is kept here; in other cases 0 undoes the 1 that a map request has set.
    if (commonFlag_() != -1) setCommonFlag_(0);
    if (requestPage_ == 1) {
        CommonClass::showLoading();
        keySearchTotalCount_ = 0;
        keySearchPage_ = 0;
        keySearchArray_.clear();
        if (resultTable_) resultTable_->reloadData();
    }
    request(bussCode_, &HallWlanViewController::receiveInfoData);
}

void HallWlanViewController::receiveInfoData(std::shared_ptr<dataflow::DataStruct> data) {
    // Cleared before the answer is judged, so a refused page can be asked for again:
    // keySearchPage_ has not moved, and reloadMore works out the same page number.
    isListLoading_ = false;
    const core::Value* accepted = acceptAnswer(data);
    if (!accepted) return;
    // From here on the page counts as opened: its appearing, new positions and location errors no
    // longer start the list search.
    initHidden_value_ = 0;
    const core::Value& answer = *accepted;
    // The answer to the opening search names an area. It becomes the selected area, the area
    // handed on for pins in general mode and the first value of the map's single-place codes; the
    // two indexes are then looked up for the buttons and the picker.
    if (searchStatus_ == 0 && requestPage_ == 1) {
        selectProvinceCode_ = locProvinceCode_ = mapProvinceCode_ =
            hallTextOf(answer["ProvinceId"]);
        selectCityCode_ = locCityCode_ = mapCityCode_ = hallTextOf(answer["CityId"]);
        provinceCount_ = provinceIndex(selectProvinceCode_);
        cityCount_ = cityIndex(provinceCount_, selectCityCode_);
        showProvinceAndCity();
    }
    // Taken as the count over all pages, not of this one: reloadMore compares the rows held with
    // it.
    keySearchTotalCount_ = static_cast<int>(answer["TotalCount"].asInteger());
    const core::Value& list = answer["PositionList"];
    if (list.isArray())
        for (const auto& item : list.asArray()) keySearchArray_.push_back(item);
    ++keySearchPage_;
    if (resultTable_) resultTable_->reloadData();
}

void HallWlanViewController::showProvinceAndCity() {
    // A code the table does not hold leaves the buttons as they were.
    if (!provinceButton_ || provinceCount_ < 0) return;
    // The check above also guards this line, as -1 cast to size_t would be a huge index.
    provinceButton_->setTitle(hallTextOf(cityArray_[static_cast<size_t>(provinceCount_)]["name"]));
    const core::Value& city = cityAt(provinceCount_, cityCount_);
    if (!city.isNull()) cityButton_->setTitle(hallTextOf(city["name"]));
}

// With 20 of 45 rows held after one page, keySearchPage_ is 1 and page 2 is asked for; at 45 rows
// it stops. The loading check keeps a repeated display of the last row from asking for the same
// page twice.
void HallWlanViewController::reloadMore() {
    if (isListLoading_) return;
    if (static_cast<int>(keySearchArray_.size()) >= keySearchTotalCount_) return;
    requestPage_ = keySearchPage_ + 1;
    requstSearch();
}

// A known keyword keeps its old place. A new one goes to the end, and beyond kHistoryLimit entries
// the first, oldest one is dropped. The history table shows the list backwards, newest on top.
void HallWlanViewController::addKeyList(const std::string& keyword) {
    core::Array list = storedList(historyKey());
    for (const auto& entry : list)
        if (hallTextOf(entry) == keyword) return;
    list.push_back(keyword);
    if (list.size() > static_cast<size_t>(kHistoryLimit)) list.erase(list.begin());
    CommonClass::setKeyWords(core::Value(list), historyKey());
    // Read back from the store, so that the rows shown are the entries kept.
    historyArray_ = storedList(historyKey());
}

// Runs at load, after the detail page has changed the favourites and after the stored lists were
// cleared. personArray_ is refreshed before the reload because the table's callbacks read it.
void HallWlanViewController::loadMyFavarate() {
    personArray_ = storedList(favouritesKey());
    if (ownTable_) ownTable_->reloadData();
    historyArray_ = storedList(historyKey());
    for (const auto& table : {ownTable_, historyTable_}) {
        if (!table) continue;
        auto footer = std::make_shared<ui::View>();
        footer->setBackgroundColor(ui::Color::clear());
        table->setTableFooterView(footer);
    }
}

void HallWlanViewController::switchView(int tag) {
    // Comparing with currViewTag() stops a tap on the open tab from removing and adding the same
    // view.
    if (tag < 1 || tag > 3 || !totalView_ || currViewTag() == tag) return;
    if (currView_) {
        tabButtons_[currView_->tag() - 1]->unHilighted();
        // The view lives on in its own member, so its contents are still there when the tab is
        // opened again.
        currView_->removeFromSuperview();
    }
    currView_ = tag == 1 ? listView_ : tag == 2 ? mapView_ : ownView_;
    totalView_->addSubview(currView_);
    tabButtons_[tag - 1]->Hilighted();
    if (tag == 2) requstMapSearch();
}

// Counterpart of the setHidden(true) in openDetail; the detail page calls it as it leaves.
void HallWlanViewController::back() {
    if (totalView_) totalView_->setHidden(false);
}

void HallWlanViewController::openPlace(int tableTag, int row) {
    const core::Array& list = tableTag == kFavouritesTable ? personArray_ : keySearchArray_;
    // The row is checked against the list as it is now, and an entry that is no dictionary cannot
    // be opened.
    if (row < 0 || row >= static_cast<int>(list.size()) ||
        !list[static_cast<size_t>(row)].isDictionary())
        return;
    openDetail(list[static_cast<size_t>(row)].asDictionary(), selectProvinceCode_, selectCityCode_);
}

// An earlier detail page is taken off first, so one is open at a time. The kind, codes and data
// have to be in place before detail_->view(), as viewDidLoad reads them. This page owns the detail
// page, which in turn holds it weakly in opener_.
void HallWlanViewController::openDetail(const core::Dictionary& place, const std::string& province,
                                        const std::string& city) {
    if (detail_) {
        if (detail_->isViewLoaded()) detail_->view()->removeFromSuperview();
        detail_->removeFromParentViewController();
    }
    detail_ = std::make_shared<HallWlanDetailViewController>();
    detail_->setSuperViewController(self());
    detail_->setOpeningPage(self());
    totalView_->setHidden(true);
    detail_->setProvinceCode_(province);
    detail_->setCityCode_(city);
    detail_->requstData(isHall() ? 50 : 51, place);
    addChildViewController(detail_);
    view()->addSubview(detail_->view());
    // The appearance is reported by hand here; backView runs the matching disappearing steps.
    detail_->viewWillAppear(false);
}

// ---- Province and city sheet ----------------------------------------------------------

void HallWlanViewController::changeCity() {
    // A sheet still open is taken down first, since sheet_ can name just one.
    dismissActionSheet();
    sheet_ = std::make_shared<ui::View>(ui::Rect{1, -230, 480, 935});
    auto bar = std::make_shared<ui::ImageView>(ui::Image::named("areaTitleBar.png"));
    bar->setFrame({0, 657, 480, 60});
    sheet_->addSubview(bar);
    picker_ = std::make_shared<ui::PickerView>(ui::Rect{0, 697, 480, 216});
    picker_->setDataSource(std::static_pointer_cast<ui::PickerViewDataSource>(self()));
    picker_->setDelegate(std::static_pointer_cast<ui::PickerViewDelegate>(self()));
    picker_->setShowsSelectionIndicator(true);
    picker_->setBackgroundColor(ui::Color::white());
    sheet_->addSubview(picker_);
    // false makes the cancel button on the left, true the confirm button on the right; they differ
    // in frame, title and handler.
    for (bool confirm : {false, true}) {
        auto b = std::make_shared<ui::Button>(
            ui::ButtonType::RoundedRect,
            confirm ? ui::Rect{425, 664, 50, 30} : ui::Rect{5, 664, 50, 30});
        b->setTitle(confirm ? "确定" : "取消");
        b->setTitleColor(ui::Color::black());
        b->setClipsToBounds(true);
        b->addTarget(ui::TouchUpInside,
                     bindWeak(confirm ? &HallWlanViewController::pressActionSheet
                                      : &HallWlanViewController::dismissActionSheet));
        sheet_->addSubview(b);
    }
    // numberOfRows and titleForRow read selectProvinceCount_ for the city wheel, so it is set
    // before the reload. An index of -1 becomes 0, the first row.
    selectProvinceCount_ = std::max(provinceCount_, 0);
    picker_->reloadAllComponents();
    picker_->selectRow(std::max(provinceCount_, 0), 0, true);
    picker_->selectRow(std::max(cityCount_, 0), 1, true);
    view()->addSubview(sheet_);
    // The rotation hook gives the sheet its frame for the present orientation, so sheet_ must be
    // set by now.
    willAnimateRotationToInterfaceOrientation(ui::Application::shared().statusBarOrientation(), 0);
}

// May be called with no sheet open, as viewWillDisappear and changeCity do.
void HallWlanViewController::dismissActionSheet() {
    if (sheet_) sheet_->removeFromSuperview();
    sheet_.reset();
}

void HallWlanViewController::pressActionSheet() {
    if (!picker_) return;
    const int p = picker_->selectedRowInComponent(0);
    const int c = picker_->selectedRowInComponent(1);
    const core::Value& city = cityAt(p, c);
    // A province without cities gives null here; the sheet then stays open and the selection stays
    // as it was.
    if (city.isNull()) return;
    provinceCount_ = p;
    cityCount_ = c;
    showProvinceAndCity();
    selectCityCode_ = hallTextOf(city[cityCodeKey()]);
    selectProvinceCode_ = hallTextOf(cityArray_[static_cast<size_t>(p)]["provinceCode"]);
    // The keyword in the field goes along with the new area, and unlike in searchPressed it may be
    // empty.
    keyStr_ = trimmed(keyField_->text());
    searchStatus_ = 2;
    requestPage_ = 1;
    requstSearch();
    dismissActionSheet();
}

int HallWlanViewController::numberOfRows(ui::PickerView&, int component) {
    if (component == 0) return static_cast<int>(cityArray_.size());
    // Cities are counted until cityAt gives null, so a province index outside the table gives 0
    // rows.
    int n = 0;
    while (!cityAt(selectProvinceCount_, n).isNull()) ++n;
    return n;
}

std::string HallWlanViewController::titleForRow(ui::PickerView&, int row, int component) {
    if (component == 0)
        return row >= 0 && row < static_cast<int>(cityArray_.size())
                   ? hallTextOf(cityArray_[static_cast<size_t>(row)]["name"])
                   : std::string();
    return hallTextOf(cityAt(selectProvinceCount_, row)["name"]);
}

void HallWlanViewController::didSelectRow(ui::PickerView& picker, int row, int component) {
    if (component != 0) return;
    // Just the sheet's own index moves while the wheels turn; provinceCount_ follows in
    // pressActionSheet, so cancelling leaves the selection alone. The city wheel returns to row 0,
    // as the new province may have fewer cities.
    selectProvinceCount_ = row;
    picker.reloadComponent(1);
    picker.selectRow(0, 1);
}

// ---- Keyword field -----------------------------------------------------------------------

void HallWlanViewController::keywordChanged() {
    // An empty field shows the history and any text shows the results. The reload picks up
    // keywords stored since the last time.
    const bool empty = keyField_->text().empty();
    historyTable_->setHidden(!empty);
    resultTable_->setHidden(empty);
    if (empty) historyTable_->reloadData();
}

void HallWlanViewController::textFieldDidBeginEditing(ui::TextField&) {
    keywordChanged();
}

// Whatever the field holds, the results are back once editing ends.
void HallWlanViewController::textFieldDidEndEditing(ui::TextField&) {
    historyTable_->setHidden(true);
    resultTable_->setHidden(false);
}

bool HallWlanViewController::textFieldShouldReturn(ui::TextField&) {
    searchPressed();
    return true;
}

// ---- Tables ------------------------------------------------------------------------------

int HallWlanViewController::numberOfRows(ui::TableView& table, int) {
    switch (table.tag()) {
        case kFavouritesTable:
            return static_cast<int>(personArray_.size());
        case kResultTable:
            return static_cast<int>(keySearchArray_.size());
        default:
            // This is the history table, whose lists are read from the store on each call. One
            // extra row is for clearing: 3 keywords give 4 rows, none give 0.
            personArray_ = storedList(favouritesKey());
            historyArray_ = storedList(historyKey());
            return historyArray_.empty() ? 0 : static_cast<int>(historyArray_.size()) + 1;
    }
}

double HallWlanViewController::heightForRow(ui::TableView& table, const ui::IndexPath&) {
    return table.tag() == kHistoryTable ? 40 : 70;
}

double HallWlanViewController::heightForHeader(ui::TableView& table, int section) {
    // Asking viewForHeader keeps height and view in step: a section without a header view takes no
    // room.
    if (!viewForHeader(table, section)) return 0;
    return table.tag() == kFavouritesTable ? 500 : 30;
}

ui::ViewPtr HallWlanViewController::viewForHeader(ui::TableView& table, int) {
    const double w = table.frame().size.width;
    switch (table.tag()) {
        case kFavouritesTable: {
            if (!personArray_.empty()) return nullptr;
            auto label =
                ui::makeLabel(ui::Look().text("当前无收藏").font(ui::Font::withName("Helvetica", 18)),
                              {0, 200, w, 38});
            label->setTextAlignment(ui::TextAlignment::Center);
            return label;
        }
        case kResultTable:
            // The text for no results needs all three: an answer has arrived, nothing is loading
            // and the list is empty.
            if (!keySearchArray_.empty() || initHidden_value_ != 0 || isListLoading_)
                return nullptr;
            return ui::makeLabel(
                ui::Look().text("  无搜索结果").font(ui::Font::withName("Helvetica", 18)),
                {0, 10, w, 38});
        default:
            if (!historyArray_.empty()) return nullptr;
            return ui::makeLabel(ui::Look().text("  无搜索历史").font(ui::Font::systemFont(16)),
                                 {0, 10, w, 38});
    }
}

std::shared_ptr<ui::TableViewCell> HallWlanViewController::cellForRow(ui::TableView& table,
                                                                      const ui::IndexPath& ip) {
    const auto row = static_cast<size_t>(ip.row);
    if (table.tag() == kHistoryTable) {
        auto cell = table.dequeueReusableCell("BaseCell");
        if (!cell)
            cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Value1, "BaseCell");
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->setBackgroundColor(view()->backgroundColor());
        cell->textLabel()->setTextColor(kGrey6);
        // Newest keyword on top: with 3 keywords row 0 shows index 2 and row 2 shows index 0,
        // while row 3 is the clearing row.
        if (row < historyArray_.size()) {
            cell->textLabel()->setFont(ui::Font::systemFont(15));
            cell->textLabel()->setText(hallTextOf(historyArray_[historyArray_.size() - 1 - row]));
        } else {
            cell->textLabel()->setFont(ui::Font::systemFont(16));
            cell->textLabel()->setText(kClearHistoryRow);
        }
        return cell;
    }
    auto cell =
        std::dynamic_pointer_cast<shell::MoreViewCell>(table.dequeueReusableCell("cellIdentifier"));
    // Frames, fonts and colours are set once for a new cell; a reused one keeps them and gets new
    // texts below.
    if (!cell) {
        cell = shell::MoreViewCell::fromInterfaceFile("cellIdentifier");
        cell->setFrame({0, 0, 480, 70});
        // titleImgView serves as the separating line, 1 high at the foot of the 70 high cell.
        cell->titleImgView()->setFrame({1, 69, 480, 1});
        cell->titleImgView()->setImage(ui::Image::named("Pay_segmentLine.png"));
        cell->titleLabel()->setFrame({20, 10, 355, 25});
        cell->titleLabel()->setTextColor(ui::Color::black());
        cell->titleLabel()->setFont(ui::Font::systemFont(18));
        cell->titleLabel()->setTextAlignment(ui::TextAlignment::Left);
        cell->detailLabel()->setFrame({20, 35, 355, 21});
        cell->detailLabel()->setTextColor(kGrey4);
        cell->detailLabel()->setFont(ui::Font::systemFont(14));
        cell->detailLabel()->setHidden(false);
        cell->middleLable()->setFrame({380, 35, 100, 21});
        cell->middleLable()->setTextColor(kGrey4);
        cell->middleLable()->setFont(ui::Font::systemFont(14));
        cell->middleLable()->setHidden(false);
        cell->detailImgView()->setFrame({445, 30, 15, 15});
        cell->detailImgView()->setImage(ui::Image::named("rightArrow.png"));
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Blue);
    }
    const bool favourite = table.tag() == kFavouritesTable;
    const core::Array& list = favourite ? personArray_ : keySearchArray_;
    // A row past the end gets the cell without new texts, so list[row] stays in range.
    if (row >= list.size()) return cell;
    const core::Value& item = list[row];
    cell->titleLabel()->setText(hallTextOf(item["Name"]));
    cell->detailLabel()->setText(hallTextOf(item["Address"]));
    if (favourite) {
        // A favourite's distance is worked out now from the stored position, as one saved with the
        // entry would age. Results show the Dist text of their answer.
        const CommonClass::Coordinate place{item["Latitude"].asReal(), item["Longitude"].asReal()};
        cell->middleLable()->setText(
            distanceText(CommonClass::getDistancefrom(CommonClass::myLocationing(), place)));
    } else {
        cell->middleLable()->setText(hallTextOf(item["Dist"]));
    }
    return cell;
}

void HallWlanViewController::willDisplayCell(ui::TableView& table, ui::TableViewCell&,
                                             const ui::IndexPath& ip) {
    // Showing the last row asks for the next page: with 20 rows that is row 19.
    if (table.tag() == kResultTable && ip.row + 1 == static_cast<int>(keySearchArray_.size()))
        reloadMore();
}

void HallWlanViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& ip) {
    table.deselectRow(ip, true);
    if (table.tag() != kHistoryTable) {
        openPlace(table.tag(), ip.row);
        return;
    }
    const auto row = static_cast<size_t>(ip.row);
    // A tap on a keyword puts it into the field and brings the results table back; the search
    // itself waits for the search button or the keyboard's key.
    if (row < historyArray_.size()) {
        historyTable_->setHidden(true);
        resultTable_->setHidden(false);
        keyField_->resignFirstResponder();
        keyField_->setText(hallTextOf(historyArray_[historyArray_.size() - 1 - row]));
        return;
    }
    // The clearing row: the store is emptied before the reload, because numberOfRows reads the
    // history from it again.
    CommonClass::setKeyWords(core::Value(core::Array{}), historyKey());
    historyArray_.clear();
    historyTable_->reloadData();
}

// ---- Request properties -----------------------------------------------------------------

core::Value HallWlanViewController::valueForKey(std::string_view key) const {
    if (key == "bussCode") return bussCode_;
    if (key == "keyStr") return keyStr_;
    if (key == "requestPage") return std::to_string(requestPage_);
    if (key == "selectProvinceCode") return selectProvinceCode_;
    if (key == "selectCityCode") return selectCityCode_;
    if (key == "initHidden_") return initHidden_value_;
    if (key == "isSingleSearch") return isSingleSearch_ ? 1 : 0;
    if (key == "singleDetailAnnotation") {
        if (!singlePin_) return {};
        const ui::Coordinate c = singlePin_->coordinate();
        return core::Value::dictionary({{"latitude", c.latitude}, {"longitude", c.longitude}});
    }
    return OverTimeViewController::valueForKey(key);
}

// Setting initCity is an action and not a field: it runs initCity with the kind. initHidden_ is
// reduced to 1 or 0, where 1 means that the first list answer is still to come.
bool HallWlanViewController::setValueForKey(std::string_view key, const core::Value& value) {
    if (key == "initCity") {
        initCity(static_cast<int>(value.asInteger()));
        return true;
    }
    if (key == "initHidden_") {
        initHidden_value_ = value.asBool() ? 1 : 0;
        return true;
    }
    return OverTimeViewController::setValueForKey(key, value);
}

}  // namespace places
