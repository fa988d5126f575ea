/*
 * Shows roaming destinations in two modes, a ranked hot list and a searchable A to Z list with a
 * continent filter, and opens the tariff page of the row picked. The country list comes from a
 * file read on a worker, is sorted into sections, kept in the session dictionary and read back
 * from there; the code-72 answer then rebuilds it from file and server rows. `shown_` points at
 * the section list on display. The tables share this page as data source and are told apart by
 * tag. The selected mode button is the record of the current mode.
 */
#include "places/roaming/internationalRoamingViewController.h"

#include "DataFlow/CommonClass.h"
#include "places/PagedList.h"
#include "places/roaming/RoamingChargesViewController.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Background.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/RunLoop.h"
#include "shell/widgets/AsyncImageView.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RemoteImage.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <system_error>

namespace places::roaming {

using dataflow::CommonClass;
using dataflow::CountryNameWrapper;

namespace {

const char* const kAdvancedFile = "roamAdvancedSearchCountry.txt";
const char* const kHotFile = "roamHotArrangeCountry.txt";
const char* const kSearchEmpty = "无搜索结果";

// By button tag 1..6: the continent's name in the files and its session key.
struct Continent {
    const char* name;
    const char* sessionKey;
    const char* code;  // "ContinentCode" of the code-72 answer
};
// Row order is tag order: the button with tag t uses row t - 1, and the same index picks its group
// in `Groups` and its list in `continents_`. Moving a row therefore moves the button, its title
// and its list together.
constexpr std::array<Continent, 6> kContinents{{
    {"欧洲", "theEuropeanCountryNameArray_", "1"},
    {"美洲", "theAmericasCountryNameArray_", "2"},
    {"亚洲", "theAsiaCountryNameArray_", "4"},
    {"非洲", "theAfricaCountryNameArray_", "3"},
    {"大洋洲", "theOceaniaCountryNameArray_", "5"},
    {"港澳台", "theHKMTCountryNameArray_", "0"},
}};
const char* const kAllKey = "countryCategoryArray_";
const ui::Color kRoamingGrey = ui::Color::white(0.2, 1);
// The English names under the Chinese ones: a grey that reads on the page at 5 to 1 (the
// rows' default grey read at 3.6).
const ui::Color kEnglishNameGrey = ui::Color::rgb255(102, 102, 102);

const char* const kHotlineNote =
    "    "
    "注:"
    "19900001111服务热线仅在国际及港澳台漫游时使用澜川通信号码拨打免费，如果在中国大陆拨打按正常通"
    "话收费。";
const char* const kInternationalHotline =
    "   如果您在境外需要有关澜川业务的服务，可以拨打澜川通信国际漫游服务热线:+或(漫游地点国际字冠) "
    "86 "
    "19900001111。使用澜川通信手机拨打该热线享受免费服务，使用其它通信方式拨打时，由于澜川通信无法"
    "记录通话话单，"
    "无法提供免费服务，由您正常支付通信费用。境内客户服务热线请拨打40517。";
const char* const kHKMTHotline =
    "   "
    "如果您在港澳台地区需要有关澜川业务的服务，可以拨打澜川通信港澳台漫游服务热线+8619900001111。"
    "使用澜川通信手机拨打该热线享受免费服务，使用其它通信方式拨打时，由于澜川通信无法记录通话话单，"
    "无法提供免费服务，由您正常支付通信费用。境内客户服务热线请拨打40517。";

// Used for entering and leaving the hotline panel; both are fades of 0.4 seconds, and only the
// subtype and the timing name differ between the two.
ui::Transition roamingFade(const char* subtype, const char* timing) {
    ui::Transition t;
    t.type = ui::Transition::kFade;
    t.subtype = subtype;
    t.duration = 0.4;
    t.key = "animation";
    t.timingFunction = timing;
    return t;
}

// Packs a record for the session dictionary. It must stay the mirror of `recordOf`: the page's
// lists are read back from the session, so a field added to one function and not to the other is
// lost on the way.
core::Value valueOf(const CountryNameWrapper& r) {
    core::Value v = core::Value::dictionary();
    v.set("number", r.number());
    v.set("countryCode", r.countryCode());
    v.set("localeName", r.localeName());
    v.set("localeEnglishName", r.localeEnglishName());
    v.set("continentName", r.continentName());
    v.set("imageName", r.imageName());
    v.set("seqName", r.seqName());
    return v;
}

CountryNameWrapper recordOf(const core::Value& v) {
    CountryNameWrapper r;
    r.setNumber(textOf(v, "number"));
    r.setCountryCode(textOf(v, "countryCode"));
    r.setLocaleName(textOf(v, "localeName"));
    r.setLocaleEnglishName(textOf(v, "localeEnglishName"));
    r.setContinentName(textOf(v, "continentName"));
    r.setImageName(textOf(v, "imageName"));
    r.setSeqName(textOf(v, "seqName"));
    return r;
}

// The outer array keeps one entry per section, empty ones included, because `sectionsOf` finds a
// section's letter by its position alone.
core::Value valueOf(const SectionList& list) {
    core::Value sections = core::Value::array();
    for (const auto& section : list) {
        core::Value rows = core::Value::array();
        for (const auto& r : section) rows.push(valueOf(r));
        sections.push(std::move(rows));
    }
    return sections;
}

// The result has 27 sections whatever comes in: a missing or non-array value gives 27 empty ones,
// and surplus entries are ignored. This keeps section numbers valid against `sectionTitles`, and
// it means that a list once loaded is not `empty()` even when it holds no country.
SectionList sectionsOf(const core::Value& v) {
    SectionList list(internationalRoamingViewController::sectionTitles().size());
    if (!v.isArray()) return list;
    for (size_t s = 0; s < v.size() && s < list.size(); ++s)
        if (v[s].isArray())
            for (const core::Value& r : v[s].asArray()) list[s].push_back(recordOf(r));
    return list;
}

// Works byte by byte. The cast to unsigned char is needed because `std::tolower` is undefined for
// negative values, which the bytes of non-ASCII text can be where char is signed.
std::string lowered(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Strips spaces, tabs and line ends from both ends. Text made of nothing else returns early as
// empty; without that, `substr` would be called with npos and throw.
std::string trimmedText(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// The two mode buttons: the shared tab look, blue while selected.
ui::Look modeLook() {
    return shell::looks::tabButton().selectedTextColor(ui::Color(0, 0.4, 0.8, 1));
}

// The country list moves with the search field's editing, and the tariff page is laid out by
// itself, so both stay with the rotation hook.
const ui::Layout kRoamingLayout{
    {"view", {19, 0, 494, 926}, {19, 0, 494, 672}},
    {"hotArrangeBtn", {0, 101, 246, 49}, {0, 101, 246, 49}},
    {"advancedSearchBtn", {248, 101, 246, 49}, {248, 101, 246, 49}},
    {"hotTable", {0, 152, 494, 774}, {0, 152, 494, 520}},
    {"searchTable", {0, 200, 495, 725}, {0, 200, 495, 470}},
    {"showView", {0, 0, 492, 926}, {0, 0, 492, 672}},
};

// The open tariff page: 3 points below the page's top and down to its foot, so that nothing of
// the list under it shows. Opening it and every rotation place it here.
const ui::LayoutRow kTariffPage{"tariffPage", {0, 3, 500, 923}, {0, 3, 500, 669}};
}  // namespace

internationalRoamingViewController::internationalRoamingViewController()
    : shell::OverTimeViewController("internationalRoamingViewController") {
    addLayout(kRoamingLayout);
}

const ui::Layout& internationalRoamingViewController::layoutTable() {
    return kRoamingLayout;
}

internationalRoamingViewController::~internationalRoamingViewController() = default;

// The 26 letters and then "#" for the rest, 27 titles in all. The size of this list sets the
// number of sections everywhere in the page, and it is built once, on the first call.
const std::vector<std::string>& internationalRoamingViewController::sectionTitles() {
    static const std::vector<std::string> titles = [] {
        std::vector<std::string> t;
        for (char c = 'A'; c <= 'Z'; ++c) t.emplace_back(1, c);
        t.emplace_back("#");
        return t;
    }();
    return titles;
}

// Takes the first byte regardless of case: "france" gives 'F' - 'A' = 5. An empty name, a digit or
// a non-ASCII first byte goes to 26, the "#" section.
int internationalRoamingViewController::sectionForSeqName(const std::string& seqName) {
    const int c = seqName.empty() ? 0 : std::toupper(static_cast<unsigned char>(seqName[0]));
    return c >= 'A' && c <= 'Z' ? c - 'A' : 26;
}

// Distributes the records over the sections, then sorts each one without regard to case: "France"
// and "fiji" both land in section 5, with "fiji" first. The sort is stable, so records with equal
// sort names keep the order of the input, which puts file rows before server rows.
SectionList internationalRoamingViewController::configureSections(
    const std::vector<CountryNameWrapper>& records) {
    SectionList sections(sectionTitles().size());
    for (const auto& r : records) sections[size_t(sectionForSeqName(r.seqName()))].push_back(r);
    for (auto& s : sections)
        std::stable_sort(s.begin(), s.end(), [](const auto& a, const auto& b) {
            return lowered(a.seqName()) < lowered(b.seqName());
        });
    return sections;
}

// Turns a continent name from the file into a button tag, 1 to 6. The match is exact, and 0 means
// that the name belongs to no continent button.
int internationalRoamingViewController::continentTagOfName(const std::string& name) {
    for (size_t i = 0; i < kContinents.size(); ++i)
        if (name == kContinents[i].name) return int(i) + 1;
    return 0;
}

// Does the same for the server's codes, which do not follow the tags: code "4" is in the third row
// and gives tag 3, code "0" gives tag 6. Blanks around the code are dropped first; an unknown or
// empty code gives 0.
int internationalRoamingViewController::continentTagOfCode(const std::string& code) {
    const std::string c = trimmedText(code);
    for (size_t i = 0; i < kContinents.size(); ++i)
        if (c == kContinents[i].code) return int(i) + 1;
    return 0;
}

// Builds the view tree only; handlers, data sources and the starting mode follow in `viewDidLoad`.
// Views passed through `part` carry the name of their row in `kRoamingLayout`, so the two must be
// kept in step. The other views get fixed frames here, and those inside the search bar and the
// button row are relative to their parent.
void internationalRoamingViewController::loadView() {
    auto page = part("view", ui::View::make());
    topView_ = std::make_shared<ui::View>(ui::Rect{0, 100, 494, 52});
    page->addSubview(topView_);
    hotArrangeBtn_ = part("hotArrangeBtn", ui::makeButton(modeLook().title("热门排行")));
    advancedSearchBtn_ = part("advancedSearchBtn", ui::makeButton(modeLook().title("高级查询")));
    page->addSubview(hotArrangeBtn_);
    page->addSubview(advancedSearchBtn_);

    hotTable_ = part("hotTable", std::make_shared<ui::TableView>());
    hotTable_->setTag(kHotTableTag);
    page->addSubview(hotTable_);

    searchView_value_ = std::make_shared<ui::View>(ui::Rect{0, 150, 495, 50});
    page->addSubview(searchView_value_);
    auto bg = ui::Image::named("search_bg.png");
    auto fieldBg = ui::Image::named("search_field.png");
    auto searchPic = ui::Image::named("search.png");
    auto bgView = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 495, 50});
    if (bg) bgView->setImage(bg->stretchableImage(5, 5));
    searchView_value_->addSubview(bgView);
    // The sizes come from the pictures, with fallbacks when one is missing. With no pictures at
    // all the field is 36 high and starts at (50 - 36) / 2 + 5 = 12, and the 20-point search
    // button is centred on it at 12 + (36 - 20) / 2 = 20.
    const double f = fieldBg ? fieldBg->size().height : 36;
    const double y = ((bg ? bg->size().height : 50) - f) / 2 + 5;
    auto fieldView = std::make_shared<ui::ImageView>(ui::Rect{25, y, 450, f});
    if (fieldBg) fieldView->setImage(fieldBg->stretchableImage(18, 1));
    searchView_value_->addSubview(fieldView);
    const double i = searchPic ? searchPic->size().height : 20;
    searchBtn_ =
        ui::Button::create(ui::ButtonType::Custom,
                           {446, y + (f - i) / 2, searchPic ? searchPic->size().width : 20, i});
    if (searchPic) searchBtn_->setImage(searchPic);
    // The text field ends at 35 + 410 = 445, just short of the search button at 446; both lie over
    // the field picture, which runs from 25 to 475.
    keyField_ = std::make_shared<ui::TextField>(ui::Rect{35, y, 410, f});
    keyField_->setPlaceholder("请输入搜索关键字");
    keyField_->setClearButtonMode(ui::TextFieldViewMode::Always);
    keyField_->setReturnKeyType(ui::ReturnKeyType::Search);
    searchView_value_->addSubview(keyField_);
    searchView_value_->addSubview(searchBtn_);

    buttonView_value_ = std::make_shared<ui::View>(ui::Rect{0, 200, 494, 50});
    page->addSubview(buttonView_value_);
    // One row of eight buttons: tags 1 to 6 are the continents, 56 points apart, and tags 7 and 8
    // the hotlines, 76 apart. The sixth continent starts at 2 + 5 * 56 = 282 and ends at 336, the
    // hotlines start at 342, and the last one ends at 492, inside the 494 of the row.
    for (int tag = 1; tag <= 8; ++tag) {
        const bool continent = tag <= 6;
        auto b = ui::Button::create(ui::ButtonType::Custom,
                                    continent ? ui::Rect{2.0 + (tag - 1) * 56, 5, 54, 40}
                                              : ui::Rect{342.0 + (tag - 7) * 76, 5, 74, 40});
        b->setTag(tag);
        b->setTitle(continent  ? kContinents[size_t(tag - 1)].name
                    : tag == 7 ? "港澳台热线"
                               : "国际热线");
        b->setTitleColor(kRoamingGrey);
        b->setTitleColor(ui::Color(0, 0.4, 0.8, 1), ui::StateSelected);
        b->titleLabel()->setFont(ui::Font::systemFont(14));
        if (auto pic = ui::Image::named("btn_title_bg.png"))
            b->setBackgroundImage(pic->stretchableImage(2, 1));
        buttonView_value_->addSubview(b);
        if (continent)
            continentBtns_[size_t(tag - 1)] = b;
        else
            hotlineBtns_[size_t(tag - 7)] = b;
    }
    table_ = std::make_shared<ui::TableView>(ui::Rect{0, 250, 494, 422});
    table_->setTag(kCountryTableTag);
    page->addSubview(table_);
    searchTable_ = part("searchTable", std::make_shared<ui::TableView>());
    searchTable_->setTag(kSearchTableTag);
    page->addSubview(searchTable_);

    // The hotline panel is built here but not added to the page; `enterHotlineView` adds it and
    // `backToMainView` takes it out again.
    showView_ = part("showView", ui::View::make());
    showBack_ = ui::Button::create(ui::ButtonType::Custom, {10, 110, 60, 36});
    showBack_->setTag(kBackTag);
    showBack_->setTitle("返回");
    showBack_->setTitleColor(kRoamingGrey);
    if (auto pic = ui::Image::named("btn_title_bg.png"))
        showBack_->setBackgroundImage(pic->stretchableImage(2, 1));
    showView_->addSubview(showBack_);
    showTitle_ = std::make_shared<ui::Label>(ui::Rect{80, 110, 400, 36});
    showTitle_->setFont(ui::Font::boldSystemFont(18));
    showTitle_->setTextColor(kRoamingGrey);
    showTitle_->setBackgroundColor(ui::Color::clear());
    showView_->addSubview(showTitle_);
    showText_ = std::make_shared<ui::TextView>(ui::Rect{10, 160, 472, 400});
    showText_->setFont(ui::Font::systemFont(16));
    showText_->setEditable(false);
    showText_->setBackgroundColor(ui::Color::clear());
    showView_->addSubview(showText_);
    setView(page);
}

void internationalRoamingViewController::viewDidLoad() {
    shell::OverTimeViewController::viewDidLoad();
    auto self = std::static_pointer_cast<internationalRoamingViewController>(shared_from_this());
    // The handlers below are kept by controls that the page itself owns. They hold the page
    // weakly, since a strong pointer would form a cycle and the page would never be freed.
    std::weak_ptr<internationalRoamingViewController> weak = self;
    setTitle("国际及港澳台漫游");
    view()->setBackgroundColor(ui::Color::clear());
    topView_->setBackgroundColor(ui::Color::clear());
    buttonView_value_->setBackgroundColor(ui::Color::clear());
    for (const auto& t : {hotTable_, searchTable_, table_}) {
        t->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
        t->setTableDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
        t->setBackgroundColor(ui::Color::clear());
    }
    searchTable_->setTableFooterView(std::make_shared<ui::View>(ui::Rect{}));
    table_->setTableFooterView(std::make_shared<ui::View>(ui::Rect{}));
    keyField_->setDelegate(std::weak_ptr<ui::TextFieldDelegate>(self));
    keyField_->addTarget(ui::EditingChanged, [weak] {
        if (auto s = weak.lock()) s->textFieldDidChange();
    });
    searchBtn_->addTarget(ui::TouchUpInside, [weak] {
        if (auto s = weak.lock()) s->searchPress();
    });
    hotArrangeBtn_->addTarget(ui::TouchUpInside, [weak] {
        if (auto s = weak.lock()) s->hotArrangePressed();
    });
    advancedSearchBtn_->addTarget(ui::TouchUpInside, [weak] {
        if (auto s = weak.lock()) s->advancedSearchPressed();
    });
    // The six continents, the two hotlines and the panel's back button share one handler,
    // `choseTouched`, which tells them apart by tag.
    std::vector<std::shared_ptr<ui::Button>> chosen(continentBtns_.begin(), continentBtns_.end());
    chosen.insert(chosen.end(), hotlineBtns_.begin(), hotlineBtns_.end());
    chosen.push_back(showBack_);
    for (const auto& b : chosen) {
        // The button is held weakly as well: its own handler would otherwise keep it alive.
        std::weak_ptr<ui::Button> button = b;
        b->addTarget(ui::TouchUpInside, [weak, button] {
            auto s = weak.lock();
            auto sender = button.lock();
            if (s && sender) s->choseTouched(*sender);
        });
    }

    // Sets up the hot mode through the same path as a tap. It takes effect because neither mode
    // button is selected yet; the method returns at once when the hot button already is.
    hotArrangePressed();
    // The busy frame must go up before `initFiles`, whose hand-over takes it down and may already
    // have run when the call returns, namely when no worker could be started.
    CommonClass::showLoading();
    initFiles();
    // The hot list is read here on the main thread and kept in file order, as the row number is
    // the rank shown. It stays apart from the sectioned lists, and the code-72 answer does not
    // change it.
    hot_ = CommonClass::getFileArray(kHotFile);
    hotTable_->reloadData();
    searchView_value_->setHidden(true);
    hotTable_->setHidden(false);
    hotArrangeBtn_->setSelected(true);
}

// Runs on the worker at the first load and on the main thread after the code-72 answer, so it must
// not touch the page. It returns every record of the file and adds a copy to the group of its
// continent; a record with an unknown continent name is in the full list only.
std::vector<CountryNameWrapper> internationalRoamingViewController::readAll(Groups& groups) {
    std::vector<CountryNameWrapper> all = CommonClass::getFileArray(kAdvancedFile);
    for (const auto& r : all)
        if (int tag = continentTagOfName(r.continentName()); tag != 0)
            groups[size_t(tag - 1)].push_back(r);
    return all;
}

void internationalRoamingViewController::initFiles() {
    std::weak_ptr<internationalRoamingViewController> weak =
        std::static_pointer_cast<internationalRoamingViewController>(shared_from_this());
    // Decided on the main thread, before the worker starts. `all_` has 27 sections once it has
    // been filled, so "empty" means that this page has loaded nothing yet, not that there are no
    // countries.
    const bool firstLoad = all_.empty();
    // The file is read and sorted off the main thread; the worker touches no member of the
    // page and hands the lists to the main thread, which stores them and requests code 72.
    auto load = [weak, firstLoad] {
        auto all = std::make_shared<std::vector<CountryNameWrapper>>();
        auto groups = std::make_shared<Groups>();
        if (firstLoad) *all = readAll(*groups);
        core::RunLoop::main().postAndWait([weak, firstLoad, all, groups] {
            auto self = weak.lock();
            if (self) {
                if (firstLoad) {
                    // "roamingOK" tells whether the session's lists include the server's rows. A
                    // first load overwrites them with file data alone, so the flag goes back to
                    // "0", and that leads to the code-72 request below.
                    CommonClass::getLocCommonDict().set("roamingOK", core::Value("0"));
                    self->storeLists(*all, *groups);
                } else {
                    self->takeListsFromSession();
                }
                self->shown_ = &self->all_;
                self->table_->reloadData();
            }
            // Taken down even if the page has gone in the meantime, since `viewDidLoad` put the
            // busy frame up and it would otherwise stay.
            CommonClass::disappearLoading();
            // Asked last, when the file's lists are already on screen: the request only adds to
            // them, and the user has something to pick from while it runs. With the flag at "1"
            // the session already has the server's rows and no request goes out.
            if (self && CommonClass::getLocCommonDict().get("roamingOK").asString() == "0")
                self->roamingDataRequest();
        });
    };
    // With no worker to be had the lists are read here (the hand-over then runs at once),
    // rather than leaving the busy frame up for ever.
    try {
        core::background::run(load);
    } catch (const std::system_error&) {
        load();
    }
}

// Replaces the session's full list and the six continent lists, then refills the page from the
// session, so that a fresh load and a later one from the session end in the same state. `shown_`
// stays valid, as the members are assigned in place, but the caller has to reload the table.
void internationalRoamingViewController::storeLists(const std::vector<CountryNameWrapper>& all,
                                                    const Groups& groups) {
    auto& session = CommonClass::getLocCommonDict();
    session.set(kAllKey, valueOf(configureSections(all)));
    for (size_t i = 0; i < kContinents.size(); ++i)
        session.set(kContinents[i].sessionKey, valueOf(configureSections(groups[i])));
    takeListsFromSession();
}

void internationalRoamingViewController::takeListsFromSession() {
    const auto& session = CommonClass::getLocCommonDict();
    all_ = sectionsOf(session.get(kAllKey));
    for (size_t i = 0; i < kContinents.size(); ++i)
        continents_[i] = sectionsOf(session.get(kContinents[i].sessionKey));
}

void internationalRoamingViewController::roamingDataRequest() {
    request(72, &internationalRoamingViewController::receiveRoamingData);
}

// Without a usable answer the method stops here: the lists from the file stay, and "roamingOK"
// stays "0". The picture address has to be stored before the lists are rebuilt, because the rows
// drawn after the reload use it to fetch their flags.
void internationalRoamingViewController::receiveRoamingData(
    std::shared_ptr<dataflow::DataStruct> result) {
    const core::Value* data = acceptAnswer(result);
    if (!data) return;
    strImageUrl_ = textOf(*data, "NationalFlagPicPath");
    initFilesWithDownload((*data)["RoamList"]);
}

// Starts again from the file and appends the server's rows, instead of adding to the lists in
// memory; a second answer therefore does not pile up on the first. If "RoamList" is no array, the
// result is the file's lists alone.
void internationalRoamingViewController::initFilesWithDownload(const core::Value& roamList) {
    Groups groups;
    std::vector<CountryNameWrapper> all = readAll(groups);
    if (roamList.isArray()) {
        for (const core::Value& entry : roamList.asArray()) {
            CountryNameWrapper r;
            r.setLocaleEnglishName(textOf(entry, "NationalEName"));
            r.setLocaleName(textOf(entry, "NationalCName"));
            r.setCountryCode(textOf(entry, "NationalID"));
            r.setImageName(textOf(entry, "FlagName"));
            // The server sends no sort name, so it is derived from the English name, which must be
            // set by then. It decides the section and the place within it.
            r.setSeqName(CommonClass::theStringConversion(r.localeEnglishName()));
            // A row with an unknown continent code keeps an empty continent name and appears in
            // the full list only. The copy for the group has to be made before the record is moved
            // into `all`.
            if (int tag = continentTagOfCode(textOf(entry, "ContinentCode")); tag != 0) {
                r.setContinentName(kContinents[size_t(tag - 1)].name);
                groups[size_t(tag - 1)].push_back(r);
            }
            all.push_back(std::move(r));
        }
    }
    storeLists(all, groups);
    shown_ = &all_;
    table_->reloadData();
    // Set after the lists are stored, so that the flag does not announce server rows the session
    // lacks.
    CommonClass::getLocCommonDict().set("roamingOK", core::Value("1"));
}

void internationalRoamingViewController::roamSearchRequest() {
    request(71, &internationalRoamingViewController::receiveRoamingSearchData);
}

// Reached from the search button and from the keyboard's search key. The keyboard is closed first,
// which also ends the editing layout of the country table. Text of blanks only sends no request:
// it hides the old results and shows the alert.
void internationalRoamingViewController::searchPress() {
    const std::string key = trimmedText(keyField_->text());
    keyField_->resignFirstResponder();
    if (key.empty()) {
        searchTable_->setHidden(true);
        CommonClass::presentAlert(kSearchEmpty);
        return;
    }
    CommonClass::showLoading();
    roamSearchRequest();
}

void internationalRoamingViewController::receiveRoamingSearchData(
    std::shared_ptr<dataflow::DataStruct> result) {
    const core::Value* data = acceptAnswer(result);
    if (!data) return;
    // Cleared only after the answer has been accepted, so a failed request leaves the previous
    // results in place. An accepted answer with no rows hides the table and shows the same alert
    // as an empty search.
    results_.clear();
    const core::Value& list = (*data)["RoamList"];
    if (list.isArray()) results_ = list.asArray();
    if (results_.empty()) {
        searchTable_->setHidden(true);
        CommonClass::presentAlert(kSearchEmpty);
        return;
    }
    searchTable_->setHidden(false);
    searchTable_->reloadData();
    // The table is reused between searches, so it is scrolled back to the top; otherwise a new
    // result could open at the old position.
    searchTable_->scrollRectToVisible({0, 0, 1, 1}, false);
}

// Switches to the hot list. The two mode buttons exclude each other, and the early return makes a
// tap on the mode already shown do nothing. Touches are switched along with visibility, so the
// views of the other mode neither show nor react.
void internationalRoamingViewController::hotArrangePressed() {
    if (hotArrangeBtn_->isSelected()) return;
    hotArrangeBtn_->setSelected(true);
    advancedSearchBtn_->setSelected(false);
    for (const auto& v : std::initializer_list<ui::ViewPtr>{searchView_value_, table_,
                                                            buttonView_value_, searchTable_})
        v->setHidden(true);
    hotTable_->setHidden(false);
    for (const auto& v : std::initializer_list<ui::ViewPtr>{topView_, hotArrangeBtn_,
                                                            advancedSearchBtn_, hotTable_})
        v->setUserInteractionEnabled(true);
    for (const auto& v :
         std::initializer_list<ui::ViewPtr>{table_, searchView_value_, buttonView_value_})
        v->setUserInteractionEnabled(false);
}

// The counterpart of `hotArrangePressed`. The result table stays hidden here, because it lies over
// the country list and comes up only when a search has found something.
void internationalRoamingViewController::advancedSearchPressed() {
    if (advancedSearchBtn_->isSelected()) return;
    advancedSearchBtn_->setSelected(true);
    hotArrangeBtn_->setSelected(false);
    hotTable_->setHidden(true);
    searchTable_->setHidden(true);
    for (const auto& v :
         std::initializer_list<ui::ViewPtr>{searchView_value_, buttonView_value_, table_})
        v->setHidden(false);
    for (const auto& v :
         std::initializer_list<ui::ViewPtr>{topView_, hotArrangeBtn_, advancedSearchBtn_, table_,
                                            searchView_value_, buttonView_value_})
        v->setUserInteractionEnabled(true);
    hotTable_->setUserInteractionEnabled(false);
}

// Handles the continent filter, the hotline buttons and the panel's back button. `selectedTag_` is
// the continent filtering the list, with 0 for none.
void internationalRoamingViewController::choseTouched(ui::Button& sender) {
    const int tag = sender.tag();
    // A second tap on the active continent removes the filter. With Europe chosen, `selectedTag_`
    // is 1; tapping Europe again shows all countries, clears the highlight and sets the tag back
    // to 0.
    if (tag == selectedTag_) {
        shown_ = &all_;
        table_->reloadData();
        if (currentBt_) currentBt_->setSelected(false);
        selectedTag_ = 0;
        currentBt_.reset();
        return;
    }
    if (tag >= 1 && tag <= 6) {
        selectedTag_ = tag;
        shown_ = &continents_[size_t(tag - 1)];
        table_->reloadData();
    } else if (tag == kHKMTHotlineTag || tag == kInternationalHotlineTag) {
        enterHotlineView(tag == kInternationalHotlineTag);
    } else if (tag == kBackTag) {
        backToMainView();
    }
    if (selectedTag_ != 0) {
        if (currentBt_) currentBt_->setSelected(false);
        currentBt_ = std::static_pointer_cast<ui::Button>(sender.shared_from_this());
        currentBt_->setSelected(true);
        table_->scrollRectToVisible({0, 0, 1, 1}, false);
    }
}

// Lays the hotline panel over the page at the page's current size, with its origin at 0,0 because
// the frame is in the page's own coordinates. The mode buttons are hidden but keep their selected
// state, from which `backToMainView` finds the mode to return to.
void internationalRoamingViewController::enterHotlineView(bool international) {
    view()->addTransition(roamingFade(ui::Transition::kFromRight, "easeInEaseOut"));
    const ui::Rect page = view()->frame();
    showView_->setBackgroundColor(ui::Color::clear());
    showView_->setFrame({0, 0, page.width(), page.height()});
    view()->addSubview(showView_);
    // The panel's background is clear, so everything else has to be hidden or it would show
    // through the text.
    for (const auto& v : std::initializer_list<ui::ViewPtr>{
             topView_, searchView_value_, buttonView_value_, table_, searchTable_, hotArrangeBtn_,
             advancedSearchBtn_, hotTable_})
        v->setHidden(true);
    showTitle_->setText(international ? "国际漫游服务热线" : "港澳台地区漫游客户服务热线");
    showText_->setText(std::string(international ? kInternationalHotline : kHKMTHotline) + "\n\n" +
                       kHotlineNote);
}

// Restores the mode that was active before the panel opened: hot mode brings back the hot list
// alone, the other mode the search bar, the button row and the country list. The result table is
// not brought back.
void internationalRoamingViewController::backToMainView() {
    for (const auto& v :
         std::initializer_list<ui::ViewPtr>{topView_, hotArrangeBtn_, advancedSearchBtn_})
        v->setHidden(false);
    const bool hotMode = hotArrangeBtn_->isSelected();
    for (const auto& v :
         std::initializer_list<ui::ViewPtr>{searchView_value_, buttonView_value_, table_})
        v->setHidden(hotMode);
    hotTable_->setHidden(!hotMode);
    view()->addTransition(roamingFade(ui::Transition::kFromLeft, ""));
    showView_->removeFromSuperview();
}

// Gives the search text, just as typed, under "keyField"; other keys go to the base class. Before
// `loadView` there is no field yet, and the answer is an empty string.
core::Value internationalRoamingViewController::valueForKey(std::string_view key) const {
    if (key == "keyField") return core::Value(keyField_ ? keyField_->text() : std::string());
    return shell::OverTimeViewController::valueForKey(key);
}

// Finds a country in the list on display, or returns null for an index outside it. Negative values
// are rejected before the cast, which would turn them into huge numbers. The pointer leads into
// the list itself, so use it at once and do not keep it: the next rebuild of the lists invalidates
// it.
const CountryNameWrapper* internationalRoamingViewController::recordAt(
    const ui::IndexPath& ip) const {
    const SectionList& list = *shown_;
    if (ip.section < 0 || size_t(ip.section) >= list.size()) return nullptr;
    const auto& section = list[size_t(ip.section)];
    if (ip.row < 0 || size_t(ip.row) >= section.size()) return nullptr;
    return &section[size_t(ip.row)];
}

// The country table reports all 27 sections, empty ones too, so that section number, title and
// letter index keep matching; empty sections are made invisible by having no title and no header
// height.
int internationalRoamingViewController::numberOfSections(ui::TableView& table) {
    return table.tag() == kCountryTableTag ? int(sectionTitles().size()) : 1;
}

// The hot list is cut at `kHotRows` when the file has more. The country table counts in `shown_`,
// so it has to be reloaded whenever that pointer or its list changes.
int internationalRoamingViewController::numberOfRows(ui::TableView& table, int section) {
    switch (table.tag()) {
        case kHotTableTag:
            return std::min<int>(kHotRows, int(hot_.size()));
        case kSearchTableTag:
            return int(results_.size());
        default:
            return section >= 0 && size_t(section) < shown_->size()
                       ? int((*shown_)[size_t(section)].size())
                       : 0;
    }
}

// `numberOfRows` gives 0 for a section out of range too, so this one test both suppresses the
// titles of empty sections and guards the index below.
std::optional<std::string> internationalRoamingViewController::titleForHeader(ui::TableView& table,
                                                                              int section) {
    if (table.tag() != kCountryTableTag || numberOfRows(table, section) == 0) return std::nullopt;
    return sectionTitles()[size_t(section)];
}

// Letters only: "#" is left out of the index, though its section exists as the last one.
std::vector<std::string> internationalRoamingViewController::sectionIndexTitles(
    ui::TableView& table) {
    if (table.tag() != kCountryTableTag) return {};
    return {sectionTitles().begin(), sectionTitles().begin() + 26};
}

// For the country table a section with rows gets a 20-point header and an empty one none. A result
// table without rows gets 40 points for the "no result" label of `viewForHeader`.
double internationalRoamingViewController::heightForHeader(ui::TableView& table, int section) {
    if (table.tag() == kHotTableTag) return 0;
    if (table.tag() == kSearchTableTag && results_.empty()) return 40;
    return section >= 0 && size_t(section) < shown_->size() && !(*shown_)[size_t(section)].empty()
               ? 20
               : 0;
}

ui::ViewPtr internationalRoamingViewController::viewForHeader(ui::TableView& table, int) {
    if (table.tag() != kSearchTableTag || !results_.empty()) return nullptr;
    auto label = std::make_shared<ui::Label>(ui::Rect{0, 10, table.frame().width(), 38});
    label->setText("    无结果");
    label->setTextColor(kRoamingGrey);
    return label;
}

// Result rows are plain one-line cells showing the Chinese name, or the English one when that is
// missing. Hot and country rows have two lines and share the code below, with a rank badge for the
// hot list and flags for both.
std::shared_ptr<ui::TableViewCell> internationalRoamingViewController::cellForRow(
    ui::TableView& table, const ui::IndexPath& ip) {
    if (table.tag() == kSearchTableTag) {
        auto cell = table.dequeueReusableCell("CellIdentifier1");
        if (!cell) {
            cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default,
                                                       "CellIdentifier1");
            cell->textLabel()->setBackgroundColor(ui::Color::clear());
        }
        cell->setBackgroundColor(ui::Color::clear());
        const core::Value& entry =
            size_t(ip.row) < results_.size() ? results_[size_t(ip.row)] : core::Value::null();
        const std::string name = textOf(entry, "NationalCName");
        cell->textLabel()->setText(name.empty() ? textOf(entry, "NationalEName") : name);
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    }
    const bool hot = table.tag() == kHotTableTag;
    // Each kind has its own reuse name, because the hot cells carry a badge and a differently
    // tagged flag that the country rows know nothing of.
    const char* reuse = hot ? "hotArrangeIdentifier" : "CellIdentifier";
    auto cell = table.dequeueReusableCell(reuse);
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, reuse);
        cell->textLabel()->setBackgroundColor(ui::Color::clear());
        cell->detailTextLabel()->setTextColor(kEnglishNameGrey);
    }
    cell->setBackgroundColor(ui::Color::clear());
    const CountryNameWrapper* r =
        hot ? (size_t(ip.row) < hot_.size() ? &hot_[size_t(ip.row)] : nullptr) : recordAt(ip);
    if (hot) {
        // A reused cell still has the badge of its earlier row, so that one goes before the new
        // one is added; otherwise they would pile up.
        if (auto old = cell->contentView()->viewWithTag(105)) old->removeFromSuperview();
        auto badgePic = ui::Image::named("hotArrange_icon@2x.png");
        const double w = badgePic ? badgePic->size().width : 40;
        const double h = badgePic ? badgePic->size().height : 40;
        // The badge picture is drawn at about half its size and centred on a height of 40. At 40 x
        // 40 this gives a button of 25 x 23 at y = (40 - 20) / 2 = 10.
        auto badge =
            ui::Button::create(ui::ButtonType::Custom, {5, (40 - h / 2) / 2, w / 2 + 5, h / 2 + 3});
        badge->setTag(105);
        if (badgePic)
            badge->setBackgroundImage(badgePic);
        else
            badge->setTitleColor(kRoamingGrey);  // no badge picture: the rank stays readable
        badge->setTitle(std::to_string(ip.row + 1));
        badge->titleLabel()->setFont(ui::Font::systemFont(10));
        // In the content view, so the cell's content does not lie over it.
        cell->contentView()->addSubview(badge);
    }
    // Done before the check for a missing record, so a reused country cell does not keep the flag
    // of the country it showed before.
    if (!hot)
        if (auto old = cell->viewWithTag(kFlagTag)) old->removeFromSuperview();
    if (!r) return cell;
    // Some picture names are left without a flag: one in the hot list, three in the country list.
    // Their rows also take the narrower text indent further down.
    const std::string flag = r->imageName() + ".jpg";
    const bool hasFlag = hot ? flag != "zhongguotaiwanguoqi.jpg"
                             : flag != "zhongguotaiwanguoqi.jpg" &&
                                   flag != "zhongguoxianggangguoqi.jpg" &&
                                   flag != "zhongguoaomenguoqi.jpg";
    if (hasFlag) {
        if (hot) {
            if (auto old = cell->viewWithTag(kHotFlagTag)) old->removeFromSuperview();
            // The flag name comes from a file; only a plain file name reaches the bundle.
            if (auto pic = core::isPlainName(flag) ? ui::Image::named(flag) : nullptr) {
                // Pictures are shown at half their size. One of 80 x 54 becomes 40 x 27 and starts
                // at y = (58 - 27) / 2 = 15.5.
                const ui::Size size{pic->size().width / 2, pic->size().height / 2};
                auto view = std::make_shared<ui::ImageView>(
                    ui::Rect{45, (58 - size.height) / 2, size.width, size.height});
                view->setImage(pic);
                view->setTag(kHotFlagTag);
                cell->addSubview(view);
            }
        } else if (auto view = flagView(flag)) {
            cell->addSubview(view);
        }
    }
    if (hasFlag) {
        // The hot list's English names sit a little further in from system version 7.0 on.
        const bool from7 = core::DeviceInfo::systemVersionNumber() >= 7.0;
        // The cell's own labels hold the text, so leading spaces move it clear of the flag: 13 and
        // 16 of them in a country row, 20 and 29 in a hot row from 7.0 on. The counts belong to
        // the flag's position and width; change them together.
        const size_t a = hot ? (from7 ? 20 : 22) : 13, b = hot ? (from7 ? 29 : 28) : 16;
        cell->textLabel()->setText(std::string(a, ' ') + r->localeName());
        cell->detailTextLabel()->setText(std::string(b, ' ') + r->localeEnglishName());
    } else {
        // With no flag a hot row only has to clear the badge, and a country row starts at the
        // edge.
        const size_t a = hot ? 6 : 0, b = hot ? 8 : 0;
        cell->textLabel()->setText(std::string(a, ' ') + r->localeName());
        cell->detailTextLabel()->setText(std::string(b, ' ') + r->localeEnglishName());
    }
    return cell;
}

// Looks for the flag in three places in turn: the app's own pictures, those downloaded earlier,
// and the server. Null means that the row gets no flag view. Each view returned carries
// `kFlagTag`, by which `cellForRow` removes it when the cell is reused.
ui::ViewPtr internationalRoamingViewController::flagView(const std::string& flag) const {
    // A flag name from the file or the server is used only as a plain file name.
    if (!core::isPlainName(flag)) return nullptr;
    const std::string address = strImageUrl_ + flag;
    // Half the picture's size, centred on a height of 60: a picture of 40 x 27 gets 20 x 13.5 at y
    // = 23.25.
    const auto frameFor = [](const ui::Image& pic) {
        const ui::Size size{pic.size().width / 2, pic.size().height / 2};
        return ui::Rect{5, (60 - size.height) / 2, size.width, size.height};
    };
    if (ui::ImagePtr pic = ui::Image::named(flag)) {
        auto view = std::make_shared<ui::ImageView>(frameFor(*pic));
        view->setImage(pic);
        view->setTag(kFlagTag);
        return view;
    }
    if (CommonClass::getCusionURL(address)) {
        // A flag downloaded before: read and decoded off the main thread, then shown at half
        // its size as a resource flag is; the placeholder stands until then.
        const ui::ImagePtr placeholder = ui::Image::namedOrPlaceholder("defaultPic", {40, 27});
        auto view = std::make_shared<ui::ImageView>(frameFor(*placeholder));
        view->setImage(placeholder);
        view->setTag(kFlagTag);
        std::weak_ptr<ui::ImageView> weak = view;
        // The row may have been reused and its flag view dropped before the picture is ready, so
        // the view is held weakly. A null picture leaves the placeholder. The frame is computed
        // again because the real flag can differ from the placeholder in size.
        ui::RemoteImage::cachedPicture(address, {}, [weak, frameFor](const ui::ImagePtr& pic) {
            auto v = weak.lock();
            if (!v || !pic) return;
            v->setFrame(frameFor(*pic));
            v->setImage(pic);
        });
        return view;
    }
    // Downloaded only once the server has named the base address of the pictures.
    if (strImageUrl_.empty()) return nullptr;
    const ui::ImagePtr placeholder = ui::Image::namedOrPlaceholder("defaultPic", {40, 27});
    const ui::Size size = placeholder->size();
    // Here the placeholder's size is taken whole, not halved: at 40 x 27 the view stands at y =
    // 16.5. The flag that arrives is fitted into this frame with its proportions kept.
    auto download =
        shell::AsyncImageView::create({5, (60 - size.height) / 2, size.width, size.height});
    download->centerImage_()->setFrame({0, 0, size.width, size.height});
    download->centerImage_()->setImage(placeholder);
    download->centerImage_()->setContentMode(ui::ContentMode::ScaleAspectFit);
    download->setTag(kFlagTag);
    download->setUrlString_(address);
    download->loadImageFromURL(address);
    return download;
}

// All three tables end in `openTariffs`. A result row passes its "NationalID" and a country its
// `countryCode`, which for server rows was filled from the same field. An index without a record
// opens nothing.
void internationalRoamingViewController::didSelectRow(ui::TableView& table,
                                                      const ui::IndexPath& ip) {
    table.deselectRow(ip, true);
    keyField_->resignFirstResponder();
    if (table.tag() == kSearchTableTag) {
        if (ip.row < 0 || size_t(ip.row) >= results_.size()) return;
        const core::Value& entry = results_[size_t(ip.row)];
        std::string name = textOf(entry, "NationalCName");
        if (name.empty()) name = textOf(entry, "NationalEName");
        // The field takes over the name picked, so it shows which destination the tariffs belong
        // to.
        keyField_->setText(name);
        openTariffs(textOf(entry, "NationalID"), name);
        return;
    }
    const CountryNameWrapper* r = nullptr;
    if (table.tag() == kHotTableTag) {
        if (ip.row >= 0 && size_t(ip.row) < hot_.size()) r = &hot_[size_t(ip.row)];
    } else if (table.tag() == kCountryTableTag) {
        r = recordAt(ip);
    }
    if (r) openTariffs(r->countryCode(), r->localeName());
}

void internationalRoamingViewController::openTariffs(const std::string& productId,
                                                     const std::string& countryName) {
    // One tariff page at a time: the view and the controller of the earlier one are both detached
    // before the new page takes its place in the member.
    if (roamChargeView_value_) {
        roamChargeView_value_->view()->removeFromSuperview();
        roamChargeView_value_->removeFromParentViewController();
    }
    auto charges = std::make_shared<RoamingChargesViewController>();
    roamChargeView_value_ = charges;
    // The destination has to be set before the request, which reads the product id back from the
    // page through `valueForKey`.
    charges->setProductId(productId);
    charges->setCountryName(countryName);
    charges->setSuperViewController(shared_from_this());
    view()->addSubview(charges->view());
    addChildViewController(charges);
    charges->RoamingChargesRequest();
    charges->view()->setFrame(kTariffPage.frameFor(interfaceOrientation()));
}

// While typing, the button row is hidden and the country table grows into its 50 points: from y
// 250 and height 422 to y 200 and height 472. The bottom edge does not move.
void internationalRoamingViewController::textFieldDidBeginEditing(ui::TextField&) {
    searchTable_->setHidden(true);
    searchTable_->setUserInteractionEnabled(true);
    buttonView_value_->setHidden(true);
    const ui::Rect f = table_->frame();
    table_->setFrame({f.x(), 200, f.width(), f.height() + 50});
}

// Takes back exactly what `textFieldDidBeginEditing` did. The height is changed by a difference,
// not set, so the two must run in pairs, and a rotation in between is still carried through
// correctly.
void internationalRoamingViewController::textFieldDidEndEditing(ui::TextField&) {
    buttonView_value_->setHidden(false);
    const ui::Rect f = table_->frame();
    table_->setFrame({f.x(), 250, f.width(), f.height() - 50});
}

void internationalRoamingViewController::textFieldDidChange() {
    for (const auto& v : std::initializer_list<ui::ViewPtr>{searchTable_, table_, searchView_value_,
                                                            buttonView_value_})
        v->setUserInteractionEnabled(true);
    // Emptying the field ends the search: the results go and the country list is back. While there
    // is text, nothing is searched until the search button or key is pressed.
    if (keyField_->text().empty()) {
        searchTable_->setHidden(true);
        table_->setHidden(false);
    }
}

// During editing the field clears itself. Otherwise the text is emptied here, the old results are
// hidden and the default handling is refused with false.
bool internationalRoamingViewController::textFieldShouldClear(ui::TextField& field) {
    if (field.isEditing()) return true;
    field.setText("");
    field.resignFirstResponder();
    searchTable_->setHidden(true);
    return false;
}

bool internationalRoamingViewController::textFieldShouldReturn(ui::TextField& field) {
    searchPress();
    field.resignFirstResponder();
    return true;
}

// The named parts move with the base class's layout; this adds the two pieces that the layout
// table leaves out, the country table and the open tariff page. An orientation that is neither
// portrait nor landscape changes nothing here.
void internationalRoamingViewController::willAnimateRotationToInterfaceOrientation(
    ui::InterfaceOrientation o, double duration) {
    shell::OverTimeViewController::willAnimateRotationToInterfaceOrientation(o, duration);
    double h = 0;
    if (ui::isPortrait(o))
        h = 926;
    else if (ui::isLandscape(o))
        h = 672;
    else
        return;
    const ui::Rect t = table_->frame();
    // Only the height follows the rotation; y is kept, as it depends on whether the search field
    // is being edited. At y 250 the table gets 676 in portrait and 422 in landscape; at y 200
    // during editing it gets 726, and the end of editing brings that to 676.
    table_->setFrame({t.x(), t.y(), t.width(), h - t.y()});
    if (roamChargeView_value_) {
        roamChargeView_value_->view()->setFrame(kTariffPage.frameFor(o));
        // The tariff page does no layout of its own on rotation, so its current tab is chosen
        // again. `chooseTouch` looks at the sender's tag, hence a throwaway button that carries
        // the tab number and is never shown.
        auto again = ui::Button::create(ui::ButtonType::Custom, {});
        again->setTag(roamChargeView_value_->currentCount_());
        roamChargeView_value_->chooseTouch(*again);
    }
}

}  // namespace places::roaming
