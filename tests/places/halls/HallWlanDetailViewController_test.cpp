// The place detail page headless: opened from the halls and hotspots page, against the
// stand-in, with the favourites lists in the saved dictionary.
#include "DataFlow/CommonClass.h"
#include "DataFlow/RequestData.h"
#include "places/halls/HallWlanDetailViewController.h"
#include "places/halls/HallWlanViewController.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Location.h"
#include "platform/ui/Button.h"
#include "shell/query/QueryViewController.h"
#include "platform/ui/Testing.h"
#include "tests/places/halls/HallsFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

namespace {

using dataflow::CommonClass;
using places::HallWlanDetailViewController;
using places::HallWlanViewController;

class PlaceDetail : public hallstest::HallsRoad {
  protected:
    static std::vector<std::string> storedNames(const std::string& key) {
        std::vector<std::string> out;
        const core::Value list = CommonClass::getCommonDict().get(key);
        // A key that was not stored gives a value that is no array, so the result is an empty
        // list. The refusal test relies on this to show that nothing was saved.
        if (list.isArray())
            for (const auto& e : list.asArray()) out.push_back(e["Name"].toString());
        return out;
    }
};

TEST_F(PlaceDetail, HallIsFetchedOnceThenShownFromTheFavourites) {
    auto p = shownPage(5);
    p->openPlace(HallWlanViewController::kResultTable, 0);
    ASSERT_TRUE(settled());
    auto detail = p->detailPage();
    ASSERT_NE(detail, nullptr);
    const auto asked = receivedWithCode("50");
    ASSERT_EQ(asked.size(), 1u);
    // The request has to name the hall of the tapped row; the same code comes back as the text of
    // row 1.
    EXPECT_NE(asked[0].body.find("H1001"), std::string::npos);
    EXPECT_EQ(detail->rowValue(1)->text(), "H1001");
    EXPECT_EQ(detail->rowValue(2)->text(), "周一至周日 9:00-18:00");
    EXPECT_EQ(detail->rowValue(3)->text(), "朝阳门营业厅");
    EXPECT_EQ(detail->favouritePicture(), "addfavarite.png");

    // Stored with the page's province and city; the favourites tab lists it.
    detail->FavaratePressed();
    EXPECT_EQ(detail->favouritePicture(), "cancelfavarite.png");
    const core::Value stored = CommonClass::getCommonDict().get("HallOwnList");
    // Stops the test here when the list is empty, because the lines below index entry 0.
    ASSERT_EQ(stored.asArray().size(), 1u);
    EXPECT_EQ(stored.asArray()[0]["ProvinceCode"].toString(), "11");
    EXPECT_EQ(stored.asArray()[0]["CityCode"].toString(), "1101");
    EXPECT_EQ(stored.asArray()[0]["HallTime"].toString(), "周一至周日 9:00-18:00");
    // Nothing was called on p since the press, so its list of favourites has to follow the change
    // in the detail by itself.
    EXPECT_EQ(p->personArray().size(), 1u);

    // Opened again: no request, the stored rows, the remove picture.
    detail->backView();
    // Closing takes away the detail alone; the halls page under it must keep its own subviews.
    EXPECT_FALSE(p->view()->subviews().empty());
    p->openPlace(HallWlanViewController::kResultTable, 0);
    ASSERT_TRUE(settled());
    // The count still includes the first opening, so 1 means that the second one sent nothing.
    EXPECT_EQ(sent("50"), 1u);
    EXPECT_EQ(p->detailPage()->rowValue(1)->text(), "H1001");
    EXPECT_EQ(p->detailPage()->favouritePicture(), "cancelfavarite.png");
}

// Equality is that of the whole dictionary, not of the name. From A1, B, A1, A3 the page opened on
// A1 removes both A1 entries and leaves B, A3. Matching by name would leave B alone, and removing
// one entry would leave three.
TEST_F(PlaceDetail, RemovingTakesTheFirstEntryAndEveryEqualOne) {
    const auto a = core::Value::dictionary({{"Name", "A"}, {"ID", "1"}});
    const auto b = core::Value::dictionary({{"Name", "B"}, {"ID", "2"}});
    const auto a2 = core::Value::dictionary({{"Name", "A"}, {"ID", "3"}});
    CommonClass::setKeyWords(core::Value::array({a, b, a, a2}), "HallOwnList");
    // This page has no halls page as its parent, so storing and removing must work without one.
    auto page = std::make_shared<HallWlanDetailViewController>();
    page->requstData(50, a.asDictionary());
    EXPECT_EQ(sent("50"), 0u);
    ASSERT_TRUE(page->isStored());
    EXPECT_EQ(page->myDic_(), a.asDictionary());
    page->FavaratePressed();
    EXPECT_EQ(storedNames("HallOwnList"), (std::vector<std::string>{"B", "A"}));  // a2 differs
    // An entry named "A" is still in the list, yet the page no longer counts as stored, because
    // that entry has another ID.
    EXPECT_FALSE(page->isStored());
}

TEST_F(PlaceDetail, HotspotNeedsNoRequestAndShowsItsPlaceType) {
    struct Case {
        const char* addType;
        const char* shown;
    };
    // The numbers "1" and "16" have labels of their own, while "0" and "31" both have to fall back
    // to 其它 instead of leaving the row empty.
    const Case cases[] = {{"1", "学校"}, {"16", "澜川通信营业厅"}, {"0", "其它"}, {"31", "其它"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.addType);
        auto page = std::make_shared<HallWlanDetailViewController>();
        // Kind 51 lays its rows out differently from kind 50: name, type, area and address, where
        // a hall has its code in row 1, its hours in row 2 and its name in row 3. All four texts
        // come from this dictionary.
        page->requstData(51, core::Value::dictionary({{"Name", "国贸热点"},
                                                      {"Address", "建国门外大街1号"},
                                                      {"AddType", c.addType},
                                                      {"AreaName", "朝阳区"}})
                                 .asDictionary());
        page->view();
        EXPECT_EQ(page->rowValue(1)->text(), "国贸热点");
        EXPECT_EQ(page->rowValue(2)->text(), c.shown);
        EXPECT_EQ(page->rowValue(3)->text(), "朝阳区");
        EXPECT_EQ(page->rowValue(4)->text(), "建国门外大街1号");
    }
    EXPECT_EQ(sent("51"), 0u);
}

TEST_F(PlaceDetail, RefusedHallKeepsListDataAndStoresNothing) {
    // The refusal covers code "50" alone, so the search that fills the halls page is still
    // answered normally and there is a row to open.
    standin::Override refusal;
    refusal.rspCode = 1;
    server().setOverride("50", refusal);
    auto p = shownPage(5);
    p->openPlace(HallWlanViewController::kResultTable, 1);
    ASSERT_TRUE(settled());
    auto detail = p->detailPage();
    ASSERT_NE(ui::testing::topAlert(), nullptr);
    // The name was already known from the list row, while the code in row 1 comes with the detail
    // answer and therefore stays empty.
    EXPECT_EQ(detail->rowValue(3)->text(), "建国门营业厅");
    EXPECT_EQ(detail->rowValue(1)->text(), "");
    // A press after the refusal must change neither the picture nor the list; otherwise a hall
    // without its details would be stored and later shown without a new request.
    detail->FavaratePressed();
    EXPECT_EQ(detail->favouritePicture(), "addfavarite.png");
    EXPECT_TRUE(storedNames("HallOwnList").empty());
}

TEST_F(PlaceDetail, AddressRowShowsThePlaceOnTheMapAndCloses) {
    auto p = shownPage(5);
    p->openPlace(HallWlanViewController::kResultTable, 0);
    ASSERT_TRUE(settled());
    auto detail = p->detailPage();
    detail->openMap();
    // Tab 2 is the map. openMap passes the place on to the halls page and then closes the detail,
    // so both the view and the controller link must be gone.
    EXPECT_EQ(p->currViewTag(), 2);
    EXPECT_EQ(p->singlePlace().find("Name")->toString(), "朝阳门营业厅");
    EXPECT_EQ(detail->view()->superview(), nullptr);
    EXPECT_EQ(detail->parentViewController(), nullptr);
}

// The detail lies over the halls page inside the query section's panel: as high as the panel
// is in landscape, whichever orientation it opened in, and so after each turn of the page
// under it (its own layout stays as it is in both orientations).
TEST_F(PlaceDetail, StaysAsHighAsTheSectionsPanel) {
    using O = ui::InterfaceOrientation;
    // Read from the query section's own layout table, so the expected height follows when that
    // table changes.
    const double panel =
        shell::QueryViewController::layoutTable().find("backgroundView")->landscape.height();
    for (O opened : {O::LandscapeRight, O::Portrait}) {
        SCOPED_TRACE("opened in " + std::to_string(ui::toInt(opened)));
        ui::Application::shared().setStatusBarOrientation(opened);
        auto p = shownPage(5);
        // Brings the page into the layout of the starting orientation before the detail is opened
        // over it.
        p->dispatchWillAnimateRotation(opened, 0);
        p->openPlace(HallWlanViewController::kResultTable, 0);
        ASSERT_TRUE(settled());
        auto detail = p->detailPage();
        EXPECT_EQ(detail->view()->frame(), (ui::Rect{0, 0, 492, panel}));
        const O turned = ui::isPortrait(opened) ? O::LandscapeRight : O::Portrait;
        // Turns away and back: opened in portrait, the page goes to landscape and then to portrait
        // again. With the check after opening that makes three frames for each starting
        // orientation.
        for (O o : {turned, opened}) {
            SCOPED_TRACE(ui::toInt(o));
            ui::Application::shared().setStatusBarOrientation(o);
            // The rotation is sent to the halls page alone; the detail is not told directly and
            // must still keep its height.
            p->dispatchWillRotate(o, 0);
            p->dispatchWillAnimateRotation(o, 0);
            EXPECT_EQ(detail->view()->frame(), (ui::Rect{0, 0, 492, panel}));
        }
        detail->backView();
    }
}

// Every way out of the detail (the back button, the address row) takes it off the page and
// ends its appearance, also after another place was opened in between; the query menu's share
// button follows from that (the query section's suite).
TEST_F(PlaceDetail, EveryWayOutTakesTheDetailOffThePage) {
    struct WayOut {
        const char* name;
        std::function<void(HallWlanDetailViewController&)> leave;
    };
    // The generic lambdas are instantiated with the controller type when they are stored in the
    // std::function, so another way out needs just one more row here.
    const WayOut ways[] = {{"back button", [](auto& d) { d.backView(); }},
                           {"address row", [](auto& d) { d.openMap(); }}};
    for (const auto& way : ways) {
        for (bool openedTwice : {false, true}) {
            SCOPED_TRACE(std::string(way.name) + (openedTwice ? ", second place" : ""));
            auto p = shownPage(5);
            p->openPlace(HallWlanViewController::kResultTable, 0);
            ASSERT_TRUE(settled());
            if (openedTwice) {
                p->detailPage()->backView();
                p->openPlace(HallWlanViewController::kResultTable, 0);
                ASSERT_TRUE(settled());
            }
            // Taken after the possible second opening, so the checks below concern the detail that
            // is on the page now and not the one closed before.
            auto detail = p->detailPage();
            // Checked before leaving, because a detail that was never attached would pass the
            // superview and parent checks at the end.
            ASSERT_EQ(detail->view()->superview(), p->view());
            ASSERT_EQ(detail->parentViewController(), p);
            way.leave(*detail);
            EXPECT_FALSE(detail->view()->superview());
            EXPECT_FALSE(detail->parentViewController());
            EXPECT_EQ(detail->appearance(), ui::ViewController::Appearance::Disappeared);
        }
    }
}

}  // namespace
