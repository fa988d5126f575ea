// The map tab of the halls and hotspots page headless: the general search once per page,
// the wait for a first position, single-place mode and which place each pin opens.
#include "DataFlow/CommonClass.h"
#include "DataFlow/RequestData.h"
#include "places/halls/HallWlanDetailViewController.h"
#include "places/halls/HallWlanViewController.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Location.h"
#include "tests/places/halls/HallsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

namespace {

using dataflow::CommonClass;
using dataflow::DataStruct;
using places::HallWlanViewController;

// Tests the two modes of the map tab against a granted and fixed position. Switching to tab 2 runs
// the general search, whose pins are in mapAnnotations; addPoint enters single-place mode, whose
// pins are in nearAnnotations. Both modes ask with code "4", so the tests count those requests to
// tell a new search from reused pins. Where the exact answer matters, it is built by nearby() and
// handed straight to receiveSelectNearData.
class HallWlanMap : public hallstest::HallsRoad {
  protected:
    void SetUp() override {
        // The base comes first because it resets the application and sets location access to
        // Denied; called last, it would undo the permission given below.
        HallsRoad::SetUp();
        ui::DevicePosition::setAuthorizationStatus(ui::AuthorizationStatus::Authorized);
        ui::DevicePosition::setPosition(ui::Coordinate{39.92, 116.43});
    }
    static core::Dictionary place(const std::string& id, const std::string& name, const char* lat,
                                  const char* lon) {
        return core::Value::dictionary({{"ID", id}, {"Name", name}, {"Address", "地址"},
                                        {"Latitude", lat}, {"Longitude", lon}})
            .asDictionary();
    }
    // The key depends on the kind of page: "HallWLanPosNearList" for halls, "PositionList" for
    // hotspots. An empty `places` still yields a successful answer with an empty list, which is
    // not the same as a failed one.
    static std::shared_ptr<DataStruct> nearby(const char* key, const core::Array& places) {
        auto d = std::make_shared<DataStruct>();
        d->setArrayReturnData(core::Value::dictionary({{key, core::Value(places)}}));
        return d;
    }
    // Goes through the pin's own way of opening a place and reads the name from the detail.
    // Without a detail or a name the result is "", so a pin that leads nowhere shows up as a
    // mismatch.
    static std::string opens(const std::shared_ptr<HallWlanViewController>& p, const ui::AnnotationPtr& pin) {
        p->showDetails(pin);
        auto detail = p->detailPage();
        const core::Value* name = detail ? detail->myDic_().find("Name") : nullptr;
        return name ? name->toString() : "";
    }
};

TEST_F(HallWlanMap, GeneralSearchOncePerPage) {
    auto p = shownPage(5);
    p->switchView(2);
    ASSERT_TRUE(settled());
    ASSERT_EQ(sent("4"), 1u);
    EXPECT_TRUE(p->isMapSearchOK());
    ASSERT_FALSE(p->mapAnnotations().empty());
    EXPECT_EQ(p->mapAnnotations()[0]->title(), "朝阳门营业厅");
    EXPECT_EQ(p->mapAnnotations()[0]->subtitle(), "地址:北京市朝阳区朝阳门外大街1号");
    // Leaving the map and coming back must reuse the pins; the count of 1 below would be 2 if each
    // visit searched again.
    p->switchView(1);
    p->switchView(2);
    ASSERT_TRUE(settled());
    EXPECT_EQ(sent("4"), 1u);
    // Each pin opens its own place.
    EXPECT_EQ(opens(p, p->mapAnnotations()[0]), "朝阳门营业厅");
}

TEST_F(HallWlanMap, SinglePlacePinsOpenTheirOwnPlaces) {
    auto p = shownPage(5);
    const auto chosen = place("H1", "选中厅", "39.9", "116.4");
    p->addPoint(chosen);
    // addPoint changes to the map tab by itself; no switchView is called here.
    EXPECT_EQ(p->currViewTag(), 2);
    ASSERT_TRUE(settled());
    EXPECT_EQ(sent("4"), 1u);

    struct Case {
        const char* name;
        std::shared_ptr<DataStruct> answer;
        std::vector<std::string> pins;    // the place each pin opens, in order
        std::vector<std::string> nearby;  // the names of `DataNearSet` afterwards
    };
    auto failed = std::make_shared<DataStruct>();
    failed->setIntReturn(1);
    // The cases share one page and depend on their order. The first leaves 甲厅 and 选中厅 in
    // `DataNearSet`, and the failed answer keeps these and adds the chosen place, hence three
    // names but one pin. In the first case the chosen place is moved to the front and gets one
    // pin, although the list holds it second. In the third it is pinned without being in the list.
    const Case cases[] = {
        {"chosen among the nearby",
         nearby("HallWLanPosNearList",
                {core::Value(place("H2", "甲厅", "39.8", "116.3")), core::Value(chosen)}),
         {"选中厅", "甲厅"},
         {"甲厅", "选中厅"}},
        {"failed answer after a list", failed, {"选中厅"}, {"甲厅", "选中厅", "选中厅"}},
        {"chosen absent", nearby("HallWLanPosNearList", {core::Value(place("H3", "乙厅", "39.7", "116.2"))}),
         {"选中厅", "乙厅"},
         {"乙厅"}},
        {"empty nearby answer", nearby("HallWLanPosNearList", {}), {"选中厅", "选中厅"}, {"选中厅"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        p->receiveSelectNearData(c.answer);
        std::vector<std::string> opened;
        for (const auto& pin : p->nearAnnotations()) opened.push_back(opens(p, pin));
        EXPECT_EQ(opened, c.pins);
        std::vector<std::string> names;
        for (const auto& e : p->DataNearSet()) names.push_back(e["Name"].toString());
        EXPECT_EQ(names, c.nearby);
        // Holding a pin in nearAnnotations is not enough; the map view itself must show it.
        const auto onMap = p->mapView()->annotations();
        for (const auto& pin : p->nearAnnotations())
            EXPECT_NE(std::find(onMap.begin(), onMap.end(), pin), onMap.end());
    }
    // Lets requests still in flight finish, so that none is left running when the test ends.
    ASSERT_TRUE(settled());
}

// Hotspots here have an empty ID, so the position has to tell them apart. 同纬度 shares the latitude
// 39.909104 but lies at 116.5 and gets its own pin; 同一处 agrees in both numbers and is covered by
// the chosen pin despite its other name. Three places thus give two pins.
TEST_F(HallWlanMap, NearbyHotspotIsTheChosenOneOnlyWhenBothCoordinatesMatch) {
    auto p = shownPage(90);
    const auto chosen = place("", "国贸热点", "39.909104", "116.461841");
    p->addPoint(chosen);
    ASSERT_TRUE(settled());
    p->receiveSelectNearData(nearby("PositionList",
                                    {core::Value(place("", "同纬度", "39.909104", "116.5")),
                                     core::Value(place("", "同一处", "39.909104", "116.461841"))}));
    std::vector<std::string> names;
    for (const auto& pin : p->nearAnnotations()) names.push_back(pin->title());
    EXPECT_EQ(names, (std::vector<std::string>{"国贸热点", "同纬度"}));
}

TEST_F(HallWlanMap, LocateMeRestoresTheGeneralPinsWithoutARequest) {
    auto p = shownPage(5);
    p->switchView(2);
    ASSERT_TRUE(settled());
    p->addPoint(place("H1", "选中厅", "39.9", "116.4"));
    ASSERT_TRUE(settled());
    // Taken after both the general and the single-place search, so the later comparison shows just
    // what the button adds.
    const size_t asked = sent("4");
    p->locationMePressed();
    EXPECT_FALSE(p->isSingleSearch());
    // Waits before counting, so a request started by the press would have been received by then.
    ASSERT_TRUE(settled());
    EXPECT_EQ(sent("4"), asked);
    const auto onMap = p->mapView()->annotations();
    for (const auto& pin : p->mapAnnotations())
        EXPECT_NE(std::find(onMap.begin(), onMap.end(), pin), onMap.end());
}

// Empty coordinate strings keep addPoint from entering single-place mode, and the page ends on tab
// 1 where a place with coordinates would bring tab 2.
TEST_F(HallWlanMap, PlaceWithoutCoordinatesLeavesTheMap) {
    auto p = shownPage(5);
    auto noCoordinates = place("H9", "无坐标", "", "");
    p->addPoint(noCoordinates);
    EXPECT_FALSE(p->isSingleSearch());
    EXPECT_EQ(p->currViewTag(), 1);
}

}  // namespace
