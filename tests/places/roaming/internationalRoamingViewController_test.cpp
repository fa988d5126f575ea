// The roaming countries page against the stand-in: the country file in alphabetical
// sections, the continents, the merge of the server's list (code 72), the keyword search
// (code 71) and the tariff page opened for a chosen destination.
#include "tests/shell/KitChecks.h"
#include "tests/places/PlacesFixture.h"

#include "places/roaming/RoamingChargesViewController.h"
#include "places/roaming/internationalRoamingViewController.h"
#include "platform/core/Background.h"
#include "platform/core/Config.h"
#include "platform/net/ImageCache.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Testing.h"
#include "shell/widgets/AsyncImageView.h"

namespace placestest {
namespace {

using dataflow::CountryNameWrapper;
using places::roaming::internationalRoamingViewController;

using Page = internationalRoamingViewController;

// The server's list: continents by number (4 Asia, 1 Europe, 3 Africa, 9 none of them).
const char* const kCountries =
    R"(<ROOT><NTUR>http://127.0.0.1/flags/</NTUR><CNLIST><CNM><CNID>81</CNID><CNENM>Japan</CNENM><CNCNM>日本</CNCNM><CNCT>4</CNCT><NTNM>flag_jp</NTNM></CNM><CNM><CNID>354</CNID><CNENM>Iceland</CNENM><CNCNM>冰岛</CNCNM><CNCT>1</CNCT><NTNM>flag_is</NTNM></CNM><CNM><CNID>20</CNID><CNENM>Egypt</CNENM><CNCNM>埃及</CNCNM><CNCT>3</CNCT><NTNM>flag_eg</NTNM></CNM><CNM><CNID>999</CNID><CNENM>Antarctica</CNENM><CNCNM>南极洲</CNCNM><CNCT>9</CNCT><NTNM>flag_aq</NTNM></CNM><CNM><CNID>886</CNID><CNENM>Taiwan</CNENM><CNCNM>台湾地区</CNCNM><CNCT>0</CNCT><NTNM>zhongguotaiwanguoqi</NTNM></CNM><CNM><CNID>998</CNID><CNENM>Nowhere</CNENM><CNCNM>无名</CNCNM><CNCT>9</CNCT><NTNM>../../secret</NTNM></CNM></CNLIST></ROOT>)";

const char* const kFlagPath = "http://127.0.0.1/flags/";

class RoamingCountries : public PlacesFixture {
  protected:
    void SetUp() override {
        PlacesFixture::SetUp();
        standin::Override o;
        o.rspCode = 0;
        o.body = kCountries;
        server->setOverride("72", o);
    }
    void open() {
        page = std::make_shared<Page>();
        show(page);
        ASSERT_TRUE(pump([&] { return page->strImageUrl() == kFlagPath; }, 60s));
        EXPECT_EQ(roamingOK(), "1");
    }
    static std::string roamingOK() {
        return CommonClass::getLocCommonDict().get("roamingOK").asString();
    }
    // The Chinese names of a section list, in order.
    static std::vector<std::string> names(const places::roaming::SectionList& list) {
        std::vector<std::string> out;
        for (const auto& s : list)
            for (const auto& r : s) out.push_back(r.localeName());
        return out;
    }
    static size_t count(const std::vector<std::string>& v, const std::string& name) {
        return size_t(std::count(v.begin(), v.end(), name));
    }
    void press(int tag) { page->choseTouched(*page->continentButton(tag)); }
    std::shared_ptr<Page> page;
};

TEST(RoamingCountrySections, SortsEachSectionAndPutsOthersUnderHash) {
    auto make = [](const std::string& seq) {
        CountryNameWrapper r;
        r.setSeqName(seq);
        r.setLocaleName(seq);
        return r;
    };
    const auto list = Page::configureSections(
        {make("Korea"), make("japan"), make("Jamaica"), make("9Islands"), make("")});
    ASSERT_EQ(list.size(), 27u);
    ASSERT_EQ(list['J' - 'A'].size(), 2u);
    EXPECT_EQ(list['J' - 'A'][0].seqName(), "Jamaica");
    EXPECT_EQ(list['J' - 'A'][1].seqName(), "japan");
    EXPECT_EQ(list['K' - 'A'].size(), 1u);
    EXPECT_EQ(list[26].size(), 2u);
}

TEST(RoamingCountrySections, RelatesContinentNamesAndCodesToButtons) {
    struct Case {
        const char* name;
        const char* code;
        int tag;
    } cases[] = {{"欧洲", "1", 1},   {"美洲", "2", 2},   {"亚洲", "4", 3},   {"非洲", "3", 4},
                 {"大洋洲", "5", 5}, {"港澳台", "0", 6}, {"北美洲", "9", 0}, {"", "", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Page::continentTagOfName(c.name), c.tag);
        EXPECT_EQ(Page::continentTagOfCode(c.code), c.tag);
    }
}

TEST_F(RoamingCountries, RotationGivesTheTablePartsTheirFramesAndSizesTheCountryList) {
    open();
    shelltest::expectLayoutFollowsRotation(*page);
    // The country list below the continent buttons reaches the page's foot.
    EXPECT_EQ(page->tableView_()->frame().maxY(), page->view()->frame().height());
}

TEST_F(RoamingCountries, MergesTheServersListIntoTheFilesSections) {
    open();
    EXPECT_EQ(sent("72"), 1u);
    const auto all = names(page->countryCategoryArray_());
    // In the file and in the answer: listed twice; only in the answer: once.
    EXPECT_EQ(count(all, "日本"), 2u);
    EXPECT_EQ(count(all, "冰岛"), 1u);
    // An unknown continent code belongs to the full list only.
    EXPECT_EQ(count(all, "南极洲"), 1u);
    for (int tag = 1; tag <= 6; ++tag)
        EXPECT_EQ(count(names(page->continentList(tag)), "南极洲"), 0u);
    EXPECT_EQ(count(names(page->continentList(1)), "冰岛"), 1u);
    EXPECT_EQ(count(names(page->continentList(3)), "日本"), 2u);
    // Each record sits in the section of its sorting key, sorted within it.
    const auto& sections = page->countryCategoryArray_();
    for (size_t s = 0; s < sections.size(); ++s)
        for (size_t r = 0; r < sections[s].size(); ++r) {
            EXPECT_EQ(Page::sectionForSeqName(sections[s][r].seqName()), int(s));
            if (r > 0) {
                EXPECT_LE(sections[s][r - 1].seqName()[0], sections[s][r].seqName()[0]);
            }
        }
    // The table answers by the sections; the index is A to Z.
    auto& table = *page->tableView_();
    EXPECT_EQ(page->numberOfSections(table), 27);
    const int i = 'I' - 'A';
    EXPECT_EQ(page->titleForHeader(table, i), std::optional<std::string>("I"));
    EXPECT_EQ(page->heightForHeader(table, i), 20);
    const int q = 'Q' - 'A';
    if (page->numberOfRows(table, q) == 0) {
        EXPECT_EQ(page->titleForHeader(table, q), std::nullopt);
        EXPECT_EQ(page->heightForHeader(table, q), 0);
    }
    const auto index = page->sectionIndexTitles(table);
    ASSERT_EQ(index.size(), 26u);
    EXPECT_EQ(index.front(), "A");
    EXPECT_EQ(index.back(), "Z");
}

// Without a worker for the country file it is read in place: the busy frame goes and the
// server's list is asked for and merged as ever.
TEST_F(RoamingCountries, WithoutAWorkerTheFileIsReadInPlace) {
    struct NoWorker {
        NoWorker() { core::background::failNextRunsForTesting(1); }
        ~NoWorker() { core::background::failNextRunsForTesting(0); }
    } noWorker;
    open();
    EXPECT_EQ(sent("72"), 1u);
    EXPECT_EQ(count(names(page->countryCategoryArray_()), "日本"), 2u);
}

TEST_F(RoamingCountries, RefusedServerListKeepsTheFileList) {
    refuse("72", "系统繁忙");
    page = std::make_shared<Page>();
    show(page);
    ASSERT_TRUE(waitForCode("72"));
    ASSERT_TRUE(pump([&] { return ui::testing::topAlert() != nullptr; }, 60s));
    EXPECT_EQ(roamingOK(), "0");
    const auto all = names(page->countryCategoryArray_());
    EXPECT_EQ(count(all, "日本"), 1u);
    EXPECT_EQ(count(all, "冰岛"), 0u);
}

TEST_F(RoamingCountries, ContinentButtonsNarrowAndReleaseTheList) {
    open();
    page->advancedSearchPressed();
    EXPECT_TRUE(page->hotArrangeTableView()->isHidden());
    EXPECT_FALSE(page->tableView_()->isHidden());
    press(3);
    EXPECT_EQ(&page->sectionsArray(), &page->continentList(3));
    EXPECT_EQ(page->selectedTag(), 3);
    EXPECT_TRUE(page->continentButton(3)->isSelected());
    press(1);
    EXPECT_FALSE(page->continentButton(3)->isSelected());
    EXPECT_TRUE(page->continentButton(1)->isSelected());
    // The highlighted button pressed again shows everything and highlights nothing.
    press(1);
    EXPECT_EQ(&page->sectionsArray(), &page->countryCategoryArray_());
    EXPECT_EQ(page->selectedTag(), 0);
    EXPECT_EQ(page->currentBt(), nullptr);
    EXPECT_FALSE(page->continentButton(1)->isSelected());
}

TEST_F(RoamingCountries, HotlinePagesKeepTheContinentButPassTheHighlight) {
    open();
    page->advancedSearchPressed();
    press(4);
    struct Case {
        int tag;
        const char* title;
        const char* opening;
    } cases[] = {{8, "国际漫游服务热线", "   如果您在境外"},
                 {7, "港澳台地区漫游客户服务热线", "   如果您在港澳台"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        page->choseTouched(*page->hotlineButton(c.tag));
        EXPECT_EQ(page->showView()->superview(), page->view());
        EXPECT_TRUE(page->tableView_()->isHidden());
        EXPECT_TRUE(page->hotArrangeBtn()->isHidden());
        EXPECT_EQ(page->showViewTitleLabel_()->text(), c.title);
        const std::string text = page->showTextView_()->text();
        EXPECT_EQ(text.rfind(c.opening, 0), 0u);
        EXPECT_NE(text.find("40517。\n\n    注:19900001111"), std::string::npos);
        EXPECT_EQ(page->currentBt(), page->hotlineButton(c.tag));
        EXPECT_EQ(page->selectedTag(), 4);
        EXPECT_EQ(&page->sectionsArray(), &page->continentList(4));
        // The hotline page turns with the page.
        shelltest::expectLayoutFollowsRotation(*page);
        using O = ui::InterfaceOrientation;
        for (auto [o, h] : {std::pair{O::Portrait, 926.0}, std::pair{O::LandscapeLeft, 672.0}}) {
            ui::Application::shared().setStatusBarOrientation(o);
            page->dispatchWillAnimateRotation(o, 0);
            EXPECT_EQ(page->showView()->frame(), ui::Rect(0, 0, 492, h));
        }

        page->choseTouched(*page->hotlineButton(Page::kBackTag));
        EXPECT_EQ(page->showView()->superview(), nullptr);
        EXPECT_FALSE(page->tableView_()->isHidden());
        EXPECT_TRUE(page->hotArrangeTableView()->isHidden());
        EXPECT_EQ(page->currentBt(), page->hotlineButton(Page::kBackTag));
    }
    // The continent, pressed again, shows everything and highlights nothing; a second press
    // selects it again.
    press(4);
    EXPECT_EQ(page->selectedTag(), 0);
    EXPECT_EQ(&page->sectionsArray(), &page->countryCategoryArray_());
    EXPECT_FALSE(page->hotlineButton(Page::kBackTag)->isSelected());
    press(4);
    EXPECT_EQ(page->selectedTag(), 4);
    EXPECT_TRUE(page->continentButton(4)->isSelected());
}

TEST_F(RoamingCountries, FlagsOfTheFullListComeFromPlainNamesOnly) {
    open();
    page->advancedSearchPressed();
    auto& table = *page->tableView_();
    // The cell of the server's record named `name`.
    auto cellOf = [&](const std::string& name) -> std::shared_ptr<ui::TableViewCell> {
        const auto& sections = page->sectionsArray();
        for (size_t s = 0; s < sections.size(); ++s)
            for (size_t r = 0; r < sections[s].size(); ++r)
                if (sections[s][r].localeName() == name && sections[s][r].number().empty())
                    return page->cellForRow(table, {int(s), int(r)});
        return nullptr;
    };
    struct Case {
        const char* name;
        bool flag;
        const char* text;
    } cases[] = {{"日本", true, "             日本"},
                 {"台湾地区", false, "台湾地区"},
                 {"无名", false, "             无名"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto cell = cellOf(c.name);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->textLabel()->text(), c.text);
        EXPECT_EQ(cell->viewWithTag(Page::kFlagTag) != nullptr, c.flag);
    }
    // Neither in the pictures (Japan's flag ships, Iceland's does not) nor in the cache:
    // downloaded from the server's base address.
    auto shipped = cellOf("日本")->viewWithTag(Page::kFlagTag);
    ASSERT_NE(shipped, nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<shell::AsyncImageView>(shipped), nullptr);
    auto download = std::dynamic_pointer_cast<shell::AsyncImageView>(
        cellOf("冰岛")->viewWithTag(Page::kFlagTag));
    ASSERT_NE(download, nullptr);
    EXPECT_EQ(download->urlString_(), std::string(kFlagPath) + "flag_is.jpg");

    // A flag downloaded before is read from the cache off the main thread, then shown at half
    // its size as a shipped one; the placeholder stands until then.
    const auto png = *ui::Image::filled({44, 30}, ui::Color::red())->encodePng();
    ASSERT_TRUE(net::ImageCache::shared().store(std::string(kFlagPath) + "flag_is.jpg",
                                                std::string(png.begin(), png.end())));
    const auto onMain = ui::Image::downloadedDecodesOnMainThread();
    auto cached = cellOf("冰岛")->viewWithTag(Page::kFlagTag);
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<shell::AsyncImageView>(cached), nullptr);
    auto flag = std::dynamic_pointer_cast<ui::ImageView>(cached);
    ASSERT_NE(flag, nullptr);
    ASSERT_TRUE(pump([&] { return flag->frame() == ui::Rect{5, 22.5, 22, 15}; }, 60s));
    ASSERT_NE(flag->image(), nullptr);
    EXPECT_EQ(flag->image()->size(), (ui::Size{44, 30}));
    EXPECT_EQ(ui::Image::downloadedDecodesOnMainThread(), onMain);
}

TEST_F(RoamingCountries, ServerListArrivingUnderAContinentShowsEverything) {
    page = std::make_shared<Page>();
    show(page);
    page->advancedSearchPressed();
    ASSERT_TRUE(pump([&] { return !page->countryCategoryArray_().empty(); }, 60s));
    press(2);
    ASSERT_TRUE(pump([] { return roamingOK() == "1"; }, 60s));
    EXPECT_EQ(&page->sectionsArray(), &page->countryCategoryArray_());
    EXPECT_TRUE(page->continentButton(2)->isSelected());
}

TEST_F(RoamingCountries, SearchesByTrimmedKeyAndOpensTheTariffs) {
    open();
    page->advancedSearchPressed();
    page->keyField()->setText("   ");
    page->searchPress();
    EXPECT_TRUE(page->intelligentableView_()->isHidden());
    EXPECT_EQ(sent("71"), 0u);

    page->keyField()->setText("  日 ");
    EXPECT_EQ(page->valueForKey("keyField").asString(), "  日 ");
    page->searchPress();
    ASSERT_TRUE(pump([&] { return !page->arrayIntelligentArray().empty(); }, 60s));
    EXPECT_FALSE(page->intelligentableView_()->isHidden());
    auto& results = *page->intelligentableView_();
    ASSERT_EQ(page->numberOfRows(results, 0), 2);
    EXPECT_EQ(page->cellForRow(results, {0, 0})->textLabel()->text(), "日本");

    page->didSelectRow(results, {0, 1});
    const auto& charges = page->roamChargeView_();
    ASSERT_NE(charges, nullptr);
    EXPECT_EQ(charges->productId(), "1003");
    EXPECT_EQ(charges->countryName(), "韩国");
    EXPECT_EQ(page->keyField()->text(), "韩国");
    EXPECT_EQ(charges->view()->superview(), page->view());
    ASSERT_TRUE(waitForCode("75"));
}

TEST_F(RoamingCountries, SearchWithoutResultsOrRefusedKeepsState) {
    open();
    page->advancedSearchPressed();
    page->keyField()->setText("Japan");
    page->searchPress();
    ASSERT_TRUE(pump([&] { return !page->arrayIntelligentArray().empty(); }, 60s));

    refuse("71", "系统繁忙");
    page->searchPress();
    ASSERT_TRUE(pump([&] { return ui::testing::topAlert() != nullptr; }, 60s));
    EXPECT_EQ(page->arrayIntelligentArray().size(), 2u);
}

TEST_F(RoamingCountries, HotRowsIndentTheirNamesByTheSystemVersion) {
    open();
    auto& hot = *page->hotArrangeTableView();
    struct Case {
        const char* version;
        size_t chinese, english;
    } cases[] = {{"6.1", 22, 28}, {"7.0", 20, 29}, {"8.1", 20, 29}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        core::Config::shared().set(core::Config::kSystemVersion, c.version);
        auto cell = page->cellForRow(hot, {0, 0});
        EXPECT_EQ(cell->textLabel()->text(), std::string(c.chinese, ' ') + "日本");
        EXPECT_EQ(cell->detailTextLabel()->text(), std::string(c.english, ' ') + "Japan");
    }
    // Taiwan's row has no flag and keeps its short indents.
    auto taiwan = page->cellForRow(hot, {0, 4});
    EXPECT_EQ(taiwan->textLabel()->text(), std::string(6, ' ') + "中国台湾");
}

TEST_F(RoamingCountries, ChoosingARowOpensThatDestinationsTariffs) {
    open();
    // The hot list and the sections both hand their record to the tariff page, which a
    // later choice replaces.
    auto& hot = *page->hotArrangeTableView();
    ASSERT_FALSE(page->hotArrangeArray().empty());
    // One rank badge a row, however often the row is built.
    for (int again = 0; again < 2; ++again) {
        auto cell = page->cellForRow(hot, {0, 0});
        int badges = 0;
        for (const auto& v : cell->contentView()->subviews()) badges += v->tag() == 105;
        EXPECT_EQ(badges, 1);
    }
    page->didSelectRow(hot, {0, 0});
    auto first = page->roamChargeView_();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->productId(), page->hotArrangeArray()[0].countryCode());
    EXPECT_EQ(first->countryName(), page->hotArrangeArray()[0].localeName());

    page->advancedSearchPressed();
    auto& table = *page->tableView_();
    const int i = 'I' - 'A';
    ASSERT_GT(page->numberOfRows(table, i), 0);
    page->didSelectRow(table, {i, 0});
    const auto& record = page->sectionsArray()[size_t(i)][0];
    ASSERT_NE(page->roamChargeView_(), first);
    EXPECT_EQ(page->roamChargeView_()->productId(), record.countryCode());
    EXPECT_EQ(first->view()->superview(), nullptr);
}

// The tariff page lies over the list down to the page's foot, opened in either orientation and
// turned with the screen: no strip of the list shows under it.
TEST_F(RoamingCountries, TariffPageCoversThePageToItsFoot) {
    using ui::InterfaceOrientation;
    open();
    auto& hot = *page->hotArrangeTableView();
    // Turns the screen as the query menu hands a rotation to its page.
    const auto turn = [&](InterfaceOrientation o) {
        ui::Application::shared().setStatusBarOrientation(o);
        page->dispatchWillRotate(o, 0);
        page->dispatchWillAnimateRotation(o, 0);
        return true;
    };
    const struct {
        InterfaceOrientation opened, turned;
    } cases[] = {{InterfaceOrientation::LandscapeRight, InterfaceOrientation::Portrait},
                 {InterfaceOrientation::Portrait, InterfaceOrientation::LandscapeLeft}};
    for (const auto& c : cases) {
        ASSERT_TRUE(turn(c.opened));
        page->didSelectRow(hot, {0, 0});
        ASSERT_TRUE(page->roamChargeView_());
        // As opened, then turned and turned back.
        bool opened = true;
        for (InterfaceOrientation o : {c.opened, c.turned, c.opened}) {
            SCOPED_TRACE(std::string(ui::isPortrait(c.opened) ? "opened in portrait"
                                                              : "opened in landscape") +
                         (ui::isPortrait(o) ? ", portrait" : ", landscape"));
            if (!std::exchange(opened, false)) {
                ASSERT_TRUE(turn(o));
            }
            // The page is 926 points high in portrait and 672 in landscape.
            const double foot = ui::isPortrait(o) ? 926 : 672;
            EXPECT_EQ(page->roamChargeView_()->view()->frame(), ui::Rect(0, 3, 500, foot - 3));
        }
    }
}

}  // namespace
}  // namespace placestest

namespace placestest {
namespace {

// The page against the stand-in's own lists: every destination a user can choose, from the
// country files, the server's list and a search, opens its tariff page.
class RoamingDestinations : public PlacesFixture {};

TEST_F(RoamingDestinations, EveryDestinationOnOfferOpensItsTariffs) {
    auto page = std::make_shared<Page>();
    show(page);
    ASSERT_TRUE(pump([] { return CommonClass::getLocCommonDict().get("roamingOK").asString() == "1"; },
                     60s));
    // The flags of the server's destinations come from the stand-in's pictures.
    EXPECT_EQ(page->strImageUrl().rfind("http://localhost:", 0), 0u);
    EXPECT_NE(page->strImageUrl().find("/pictures/"), std::string::npos);
    // The hot ranking holds the 30 ranks of its file.
    EXPECT_EQ(page->hotArrangeArray().size(), 30u);
    EXPECT_EQ(page->numberOfRows(*page->hotArrangeTableView(), 0), 30);
    std::vector<std::pair<std::string, std::string>> chosen;
    for (const auto& r : page->hotArrangeArray()) chosen.emplace_back(r.countryCode(), r.localeName());
    size_t fromServer = 0;
    for (const auto& section : page->countryCategoryArray_())
        for (const auto& r : section) {
            chosen.emplace_back(r.countryCode(), r.localeName());
            fromServer += r.number().empty();
        }
    EXPECT_GT(fromServer, 0u);
    page->advancedSearchPressed();
    page->keyField()->setText("日");
    page->searchPress();
    ASSERT_TRUE(pump([&] { return !page->arrayIntelligentArray().empty(); }, 60s));
    for (const auto& r : page->arrayIntelligentArray())
        chosen.emplace_back(r["NationalID"].asString(), r["NationalCName"].asString());

    for (const auto& [id, name] : chosen) {
        SCOPED_TRACE(id + " " + name);
        auto holder = std::make_shared<ui::View>(ui::Rect{0, 0, 500, 660});
        ui::Application::shared().keyWindow()->addSubview(holder);
        auto charges = std::make_shared<places::roaming::RoamingChargesViewController>();
        holder->addSubview(charges->view());
        charges->setProductId(id);
        charges->setCountryName(name);
        charges->RoamingChargesRequest();
        ASSERT_TRUE(pump([&] { return charges->isLoading_() == 0; }, 60s));
        EXPECT_EQ(ui::testing::topAlert(), nullptr);
        EXPECT_FALSE(charges->view()->isHidden());
        EXPECT_GT(charges->numberOfRows(*charges->voiceTableView_(), 0), 0);
        holder->removeFromSuperview();
    }
}

}  // namespace
}  // namespace placestest
