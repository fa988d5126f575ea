/*
 * Lists the after-sales points of a chosen city and kind, and opens a detail page for a tapped
 * one. A tab or a confirmed picker choice sets the type or place codes, resets page_ to 1 and
 * calls requestData; showing the last row asks for a further page instead. Requests and answers
 * are matched through askedPages_, a queue that relies on answers coming back in the order asked.
 * Data may arrive before the view is loaded, so the receiving code checks listview_ and
 * viewDidLoad catches up with what is already there. Province and city are held both as codes and
 * as positions in arraypick_.
 */
#include "places/afterpoints/AfterpointViewController.h"

#include "DataFlow/CommonClass.h"
#include "places/afterpoints/AfterpointDetailViewController.h"
#include "places/afterpoints/Aftercell.h"
#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace places {

using dataflow::CommonClass;

namespace {

const ui::Color kBlue{0, 0.4, 0.8, 1};
const ui::Color kAfterpointGrey{0.4, 0.4, 0.4, 1};

// Null becomes an empty string here, so a field missing from an entry shows as blank text.
std::string afterpointTextOf(const core::Value& v) {
    return v.isNull() ? std::string() : v.toString();
}

// Each part has a portrait frame, then a landscape one. Only heights differ: the list, for
// example, shrinks from 792 to 546.
const ui::Layout kAfterpointLayout{
    {"view", {19, 0, 480, 908}, {19, 0, 480, 660}},
    {"background", {0, 20, 482, 888}, {0, 20, 482, 640}},
    {"terminal", {1, 21, 240, 49}, {1, 21, 240, 49}},
    {"independent", {242, 21, 239, 49}, {242, 21, 239, 49}},
    {"provinces", {1, 70, 240, 39}, {1, 70, 240, 39}},
    {"city", {242, 70, 239, 39}, {242, 70, 239, 39}},
    {"list", {1, 111, 480, 792}, {1, 111, 480, 546}},
};
// The city picker's panel slides in and out by itself: a rotation while it is shown puts it
// at its place, and sliding in takes it to a place one point lower in portrait.
const ui::LayoutRow kPickerPanelShown{"pickerPanel", {1, 656, 480, 250}, {1, 406, 480, 250}};
const ui::LayoutRow kPickerPanelSlidIn{"pickerPanel", {1, 657, 480, 250}, {1, 406, 480, 250}};
// The view is 908 high in portrait, so a panel at 910 starts just below its lower edge.
const ui::Rect kPickerPanelOut{1, 910, 480, 250};

// The kind tabs and the place buttons: a title in Arial of `size` on nothing.
ui::Look plainButton(double size, const ui::Color& colour) {
    return ui::Look().textColor(colour).font(ui::Font::withName("arial", size));
}

// A tab's picture as its background pattern.
ui::Look patterned(ui::Look look, const char* picture) {
    // If the picture cannot be loaded, the look is returned unchanged and the button simply has no
    // pattern.
    if (auto pic = ui::Image::named(picture)) look = look.backgroundColor(ui::Color::pattern(pic));
    return look;
}

}  // namespace

// The request follows make_shared because shared_from_this is not usable while the constructor
// runs.
std::shared_ptr<AfterpointViewController> AfterpointViewController::create() {
    auto page = std::make_shared<AfterpointViewController>();
    page->requestData();
    return page;
}

AfterpointViewController::AfterpointViewController()
    : OverTimeViewController("AfterpointViewController") {
    addLayout(kAfterpointLayout);
    arraypick_ = CommonClass::getProvinceCityData(false);
    const auto& session = CommonClass::getLocCommonDict();
    provCode_ = session.string("LocProvince");
    if (CommonClass::isGuest()) {
        // A guest without a province of their own, or with the code "9999", starts in province
        // "100".
        if (provCode_.empty() || provCode_ == "9999") provCode_ = "100";
        provinceCount_ = getProvinceCount(provCode_, -1);
        cityCount_ = 0;
        // A guest gets the first city of the province. If the province is not in the table, cityAt
        // yields null and the code stays empty.
        cityCode_ = afterpointTextOf(cityAt(provinceCount_, 0)["cityCode"]);
    } else {
        cityCode_ = session.string("LocCity");
        provinceCount_ = getProvinceCount(provCode_, -1);
        // provinceCount_ must be set first, since it selects the province whose cities are
        // searched.
        cityCount_ = getProvinceCount(cityCode_, provinceCount_);
    }
}

const ui::Layout& AfterpointViewController::layoutTable() {
    return kAfterpointLayout;
}

std::shared_ptr<AfterpointViewController> AfterpointViewController::self() {
    return std::static_pointer_cast<AfterpointViewController>(shared_from_this());
}

// The mode is either -1 or a province position. Callers must allow for a result one past the end:
// in a table of 30 provinces an unknown code gives 30, which provinceAt then reads as null.
int AfterpointViewController::getProvinceCount(const std::string& code, int mode) {
    if (arraypick_.empty()) arraypick_ = CommonClass::getProvinceCityData(false);
    if (mode == -1) {
        for (size_t i = 0; i < arraypick_.size(); ++i)
            if (afterpointTextOf(arraypick_[i]["provinceCode"]) == code) return static_cast<int>(i);
        return static_cast<int>(arraypick_.size());
    }
    const core::Value& cities = provinceAt(mode)["child"];
    // A province without a city array gives 0, which cityAt also reads as null.
    if (!cities.isArray()) return 0;
    for (size_t i = 0; i < cities.asArray().size(); ++i)
        if (afterpointTextOf(cities.asArray()[i]["cityCode"]) == code) return static_cast<int>(i);
    return static_cast<int>(cities.asArray().size());
}

// Positions past the table (a code it does not hold) read as a null entry.
const core::Value& AfterpointViewController::provinceAt(int p) const {
    // The function returns a reference, so the null entry has to outlive the call; a static one
    // does.
    static const core::Value none;
    if (p < 0 || p >= static_cast<int>(arraypick_.size())) return none;
    return arraypick_[static_cast<size_t>(p)];
}

const core::Value& AfterpointViewController::cityAt(int p, int c) const {
    static const core::Value none;
    const core::Value& cities = provinceAt(p)["child"];
    if (!cities.isArray() || c < 0 || c >= static_cast<int>(cities.asArray().size())) return none;
    return cities.asArray()[static_cast<size_t>(c)];
}

// Asks for page_, which the caller sets beforehand. Page 1 means a fresh list, so the old rows are
// dropped at once and the table is reloaded to keep its row count in step with listdata_.
void AfterpointViewController::requestData() {
    if (page_ == 1) {
        CommonClass::showLoading();
        pagesReceived_ = 0;
        listdata_.clear();
        if (listview_) listview_->reloadData();
    }
    loading_ = true;
    // Every request must leave its page number here, since receivePersonalListData learns from
    // this queue which page an answer belongs to.
    askedPages_.push_back(page_);
    request(88, &AfterpointViewController::receivePersonalListData);
}

// Example: with 20 of 45 points loaded from page 1 and nothing pending, this asks for page 2;
// called again before the answer, it asks for page 3. If page 2 fails and the queue is empty,
// pagesReceived_ is still 1 and page 2 is asked again.
void AfterpointViewController::requestNextPage() {
    if (static_cast<int>(listdata_.size()) >= totalListCount_) return;
    // Each showing of the last row asks for the page after the last one asked while pages
    // are on their way, else after the last one received, so a failed or abandoned page is
    // asked again.
    page_ = (askedPages_.empty() ? pagesReceived_ : page_) + 1;
    requestData();
}

void AfterpointViewController::receivePersonalListData(std::shared_ptr<dataflow::DataStruct> data) {
    // The page this answer is for: the oldest one on its way.
    int answered = page_;
    if (!askedPages_.empty()) {
        answered = askedPages_.front();
        // The entry is taken out before the answer is checked, so a refused answer also uses up
        // its place. Otherwise every later answer would be credited to the wrong page.
        askedPages_.pop_front();
    }
    loading_ = !askedPages_.empty();
    const core::Value* accepted = acceptAnswer(data);
    // A refused answer leaves pagesReceived_ and the rows as they are, which is what lets
    // requestNextPage repeat that page.
    if (!accepted) return;
    const core::Value& answer = *accepted;
    // requestData has already cleared the list, but an older answer may have refilled it since.
    // With pages 3 and 1 pending after a tab change, the answer to 3 adds rows of the former kind,
    // and the answer to 1 removes them here.
    if (answered == 1) listdata_.clear();
    pagesReceived_ = answered;
    if (answer["List"].isArray())
        for (const auto& item : answer["List"].asArray()) listdata_.push_back(item);
    totalListCount_ = static_cast<int>(answer["TotalCount"].asInteger());
    // Before the view exists only the data is kept; viewDidLoad shows it later.
    if (!listview_) return;
    if (totalListCount_ >= 1 && !listdata_.empty()) {
        listview_->reloadData();
        listview_->setHidden(false);
        if (noneView_) noneView_->setHidden(true);
    } else if (listdata_.empty()) {
        showNodata();
        listview_->setHidden(true);
    }
}

void AfterpointViewController::showNodata() {
    // A fresh notice is built each time, so the former one has to leave the view or they would
    // pile up.
    if (noneView_) noneView_->removeFromSuperview();
    noneView_ = std::make_shared<ui::View>(ui::Rect{0, 111, 480, 790});
    noneView_->setBackgroundColor(ui::Color::clear());
    auto picture = std::make_shared<ui::ImageView>(ui::Image::named("ico_exclamationPoint.png"));
    picture->setFrame({203, 180, 70, 70});
    noneView_->addSubview(picture);
    auto label = std::make_shared<ui::Label>(ui::Rect{10, 345, 460, 46});
    label->setText(kNoPointsText);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setNumberOfLines(0);
    label->setFont(ui::Font::systemFont(18));
    label->setTextColor(kAfterpointGrey);
    label->setBackgroundColor(ui::Color::clear());
    noneView_->addSubview(label);
    view()->addSubview(noneView_);
}

void AfterpointViewController::viewDidLoad() {
    OverTimeViewController::viewDidLoad();
    auto root = part("view", view());
    root->setBackgroundColor(ui::Color::clear());
    root->addSubview(
        part("background",
             ui::makeImageView(ui::Look().image(ui::Picture::centre("hallBkgrd-p9.png")).tag(100))));
    // Makes a button whose tag is also the argument passed to dobutton, so the tags here and the
    // cases there must agree.
    auto button = [&](int tag, const ui::Look& look, unsigned event) {
        auto b = ui::makeButton(look.tag(tag));
        b->addTarget(event,
                     std::function<void()>(bindWeak(&AfterpointViewController::dobutton, tag)));
        root->addSubview(b);
        return b;
    };
    // The first tab starts in blue to match the initial type_ of "0"; dobutton keeps colour and
    // type together afterwards.
    terminal_ = part("terminal",
                     button(1,
                            patterned(plainButton(18, kBlue).title("终端售后网点"),
                                      "tab-left-selected.png"),
                            ui::TouchUpInside));
    independent_ =
        part("independent",
             button(2,
                    patterned(plainButton(18, kAfterpointGrey).title("自主品牌终端售后点"),
                              "tab-right-selected.png"),
                    ui::TouchUpInside));
    const ui::Look placeLook =
        patterned(plainButton(17, kAfterpointGrey), "tab-middle-selected.png");
    provinces_ = part("provinces", button(3, placeLook, ui::TouchDown));
    city_ = part("city", button(4, placeLook, ui::TouchDown));
    // The two arrows lie on top of the place buttons and would take their touches, so they carry
    // tag 3 as well. Tags 3 and 4 open the same picker.
    for (const ui::Rect& f : {ui::Rect{210, 80, 20, 20}, ui::Rect{450, 80, 20, 20}})
        button(3, plainButton(17, kAfterpointGrey).image(ui::Picture::plain("more_downArrow.png")),
               ui::TouchDown)
            ->setFrame(f);
    for (const ui::Rect& f :
         {ui::Rect{1, 70, 480, 1}, ui::Rect{1, 110, 480, 1}, ui::Rect{242, 20, 1, 90}}) {
        auto line = std::make_shared<ui::View>(f);
        line->setBackgroundColor({0.75, 0.75, 0.75, 1});
        root->addSubview(line);
    }
    showChosenPlace();

    listview_ = part("list", std::make_shared<ui::TableView>());
    listview_->setBackgroundColor(ui::Color::clear());
    listview_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    listview_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self()));
    listview_->setTableDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self()));
    root->addSubview(listview_);

    cityActionSheet_ = std::make_shared<ui::View>(kPickerPanelOut);
    auto bar = std::make_shared<ui::ImageView>(ui::Image::named("areaTitleBar.png"));
    bar->setFrame({0, 0, 480, 60});
    cityActionSheet_->addSubview(bar);
    // The picker starts at 36 while the bar is 60 high, so it must be added after the bar to cover
    // the bar's lower part.
    pickview_ = std::make_shared<ui::PickerView>(ui::Rect{0, 36, 480, 250});
    pickview_->setBackgroundColor(ui::Color::white());
    pickview_->setShowsSelectionIndicator(true);
    pickview_->setDataSource(std::static_pointer_cast<ui::PickerViewDataSource>(self()));
    pickview_->setDelegate(std::static_pointer_cast<ui::PickerViewDelegate>(self()));
    cityActionSheet_->addSubview(pickview_);
    for (int tag : {5, 6}) {
        auto b = std::make_shared<ui::Button>(
            ui::ButtonType::RoundedRect,
            tag == 5 ? ui::Rect{5, 3, 50, 30} : ui::Rect{425, 3, 50, 30});
        b->setTag(tag);
        b->setTitle(tag == 5 ? "取消" : "确定");
        b->setTitleColor(ui::Color::black());
        b->addTarget(ui::TouchUpInside,
                     std::function<void()>(bindWeak(&AfterpointViewController::dobutton, tag)));
        cityActionSheet_->addSubview(b);
    }
    // A clear layer over the tabs and the list, unhidden when the picker opens. The panel is added
    // to the view at that moment and so comes to lie above it.
    backview_ = std::make_shared<ui::View>(ui::Rect{0, 20, 480, 640});
    backview_->setBackgroundColor(ui::Color::clear());
    backview_->setHidden(true);
    root->addSubview(backview_);

    // What was loaded before the view existed.
    if (!listdata_.empty())
        listview_->reloadData();
    else if (totalListCount_ == 0 && !loading_) {
        // Reached only when no request is pending; otherwise the coming answer decides between
        // list and notice.
        showNodata();
        listview_->setHidden(true);
    }
    // An abandoned request delivers nothing: clear the flag so the list can continue.
    observe("cancel_notification", &AfterpointViewController::requestCancelled);
}

void AfterpointViewController::showChosenPlace() {
    const core::Value& province = provinceAt(provinceCount_);
    const core::Value& city = cityAt(provinceCount_, cityCount_);
    // A place the table does not hold leaves the button's title unchanged.
    if (provinces_ && !province.isNull()) provinces_->setTitle(afterpointTextOf(province["name"]));
    if (city_ && !city.isNull()) city_->setTitle(afterpointTextOf(city["name"]));
}

void AfterpointViewController::willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o,
                                                                         double duration) {
    OverTimeViewController::willAnimateRotationToInterfaceOrientation(o, duration);
    const int n = static_cast<int>(o);
    if (n < 1 || n > 4 || !cityActionSheet_) return;
    // The panel is not in the layout table, so it is moved here. While it is off the page nothing
    // needs doing, as movePanel picks the frame for the current orientation when it opens.
    if (cityActionSheet_->superview()) cityActionSheet_->setFrame(kPickerPanelShown.frameFor(o));
}

// Emptying the queue matters as much as the flag: stale entries would be matched with later
// answers, and requestNextPage would count on from a page that never came.
void AfterpointViewController::requestCancelled() {
    loading_ = false;
    askedPages_.clear();
}

void AfterpointViewController::movePanel(bool up) {
    const ui::Rect f =
        up ? kPickerPanelSlidIn.frameFor(ui::Application::shared().statusBarOrientation())
           : kPickerPanelOut;
    // The block holds its own shared_ptr to the panel and a copy of the frame, so it depends on
    // neither this page nor the local variable.
    ui::View::animate(0.4, [panel = cityActionSheet_, f] { panel->setFrame(f); });
}

// Handles the tags of all buttons: 1 and 2 choose the kind, 3 and 4 open the picker, 5 closes it
// and 6 confirms. It uses views made in viewDidLoad, so the view must be loaded first.
void AfterpointViewController::dobutton(int tag) {
    switch (tag) {
        case 1:
        case 2:
            type_ = tag == 1 ? "0" : "1";
            // Without this reset requestData would ask for a later page of the new kind and keep
            // the old rows.
            page_ = 1;
            terminal_->setTitleColor(tag == 1 ? kBlue : kAfterpointGrey);
            independent_->setTitleColor(tag == 2 ? kBlue : kAfterpointGrey);
            requestData();
            break;
        case 3:
        case 4:
            backview_->setHidden(false);
            view()->addSubview(cityActionSheet_);
            // Must come before the reload, because the city column takes its rows from
            // selectProvinceCount_. The rows are selected last, once both columns have their new
            // contents.
            selectProvinceCount_ = provinceCount_;
            pickview_->reloadAllComponents();
            pickview_->selectRow(provinceCount_, 0);
            pickview_->selectRow(cityCount_, 1);
            movePanel(true);
            break;
        case 5:
            backview_->setHidden(true);
            movePanel(false);
            cityActionSheet_->removeFromSuperview();
            break;
        case 6: {
            backview_->setHidden(true);
            const int p = pickview_->selectedRowInComponent(0);
            const int c = pickview_->selectedRowInComponent(1);
            const core::Value& city = cityAt(p, c);
            // A province without cities has no row to confirm, so the place, its codes and the
            // list stay as they were.
            if (city.isNull()) return;
            provinceCount_ = p;
            cityCount_ = c;
            showChosenPlace();
            movePanel(false);
            cityActionSheet_->removeFromSuperview();
            provCode_ = afterpointTextOf(provinceAt(p)["provinceCode"]);
            cityCode_ = afterpointTextOf(city["cityCode"]);
            page_ = 1;
            requestData();
            break;
        }
        default:
            break;
    }
}

int AfterpointViewController::numberOfRows(ui::PickerView&, int component) {
    if (component == 0) return static_cast<int>(arraypick_.size());
    // Counts the cities of the province the picker is turned to, which can differ from
    // provinceCount_, the province the list was loaded for.
    const core::Value& cities = provinceAt(selectProvinceCount_)["child"];
    return cities.isArray() ? static_cast<int>(cities.asArray().size()) : 0;
}

std::string AfterpointViewController::titleForRow(ui::PickerView&, int row, int component) {
    return component == 0 ? afterpointTextOf(provinceAt(row)["name"])
                          : afterpointTextOf(cityAt(selectProvinceCount_, row)["name"]);
}

// Turning the province column changes selectProvinceCount_ only; provinceCount_ follows when the
// choice is confirmed.
void AfterpointViewController::didSelectRow(ui::PickerView& picker, int row, int component) {
    if (component == 0) {
        selectProvinceCount_ = row;
        picker.reloadComponent(1);
        // The new province may have fewer cities than the row selected before, so the city column
        // goes back to its first row after the reload.
        picker.selectRow(0, 1);
        cityCount_ = 0;
    } else {
        cityCount_ = row;
    }
}

int AfterpointViewController::numberOfRows(ui::TableView&, int) {
    return static_cast<int>(listdata_.size());
}

std::shared_ptr<ui::TableViewCell> AfterpointViewController::cellForRow(ui::TableView& table,
                                                                        const ui::IndexPath& ip) {
    // The identifier "cell" gives the list form of Aftercell; the detail page uses "call", whose
    // cells lack the labels filled below.
    auto cell = std::dynamic_pointer_cast<Aftercell>(table.dequeueReusableCell("cell"));
    if (!cell) cell = std::make_shared<Aftercell>("cell");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const core::Value& item = listdata_[static_cast<size_t>(ip.row)];
    cell->uplabel->setText(afterpointTextOf(item["Name"]));
    cell->label->setText(afterpointTextOf(item["Address"]));
    cell->downlabel->setText("服务热线: " + afterpointTextOf(item["HotTel"]));
    cell->nightimage->setImage(ui::Image::named("rightArrow.png"));
    cell->downimage->setImage(ui::Image::named("Pay_segmentLine.png"));
    return cell;
}

void AfterpointViewController::willDisplayCell(ui::TableView&, ui::TableViewCell&,
                                               const ui::IndexPath& ip) {
    // With 20 points loaded, showing row 19 triggers the next request. requestNextPage itself
    // stops once the total is reached.
    if (ip.row + 1 == static_cast<int>(listdata_.size())) requestNextPage();
}

// A row outside the current list is ignored, and detail_ keeps the page opened last. Each valid
// call builds a new detail page and drops this page's hold on the former one.
void AfterpointViewController::openPoint(int row) {
    if (row < 0 || row >= static_cast<int>(listdata_.size())) return;
    detail_ = std::make_shared<AfterpointDetailViewController>();
    const core::Value& item = listdata_[static_cast<size_t>(row)];
    // The order is fixed: the detail page reads element 0 as the type, where "0" means a terminal
    // point.
    if (item.isDictionary() && !item.asDictionary().empty())
        detail_->setListarray({core::Value(type_), item});
    detail_->setProvCode(provCode_);
    detail_->setCityCode(cityCode_);
    // Everything the detail page needs is set above this line, because its viewDidLoad reads the
    // type and sends the request.
    detail_->view()->setFrame({0, 0, 496, view()->frame().size.height});
    detail_->enterFromFather(self());
}

// Offers the current choice by name, with the page number as text, so page 2 reads as "2". Other
// keys go to the base class.
core::Value AfterpointViewController::valueForKey(std::string_view key) const {
    if (key == "ProvCode") return provCode_;
    if (key == "CityCode") return cityCode_;
    if (key == "Type") return type_;
    if (key == "Page") return std::to_string(page_);
    return OverTimeViewController::valueForKey(key);
}

}  // namespace places
