/*
 * Checks MapView from projection to selection on a 480 by 600 map centred on kCentre, so that
 * coordinate falls on point (240, 300). PinMaker, the map's delegate, supplies green pins and logs
 * view and selection callbacks as text, which lets tests compare the order of calls as well as
 * their content. Annotations go in through addAnnotations, the map asks the delegate for a view of
 * each, and selection then opens a callout above the chosen view. Changes take effect inside the
 * call, so these tests read frames and logs without pumping the run loop.
 */
#include "ServiceFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/MapView.h"
#include "platform/ui/Testing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ui::test {
namespace {

using namespace ui::testing;

const Coordinate kCentre{30.25, 120.15};

// A delegate as the hall map uses one: green pins with a detail button, and a log.
struct PinMaker : MapViewDelegate {
    std::vector<std::string> log;
    std::vector<AnnotationViewPtr> made;
    int regionChanges = 0;
    std::function<void(MapView&)> onRegionChange;
    AnnotationViewPtr viewForAnnotation(MapView&, const AnnotationPtr& a) override {
        log.push_back("view " + a->title());
        // Null leaves the view to the map; the user position test expects a UserLocationView in
        // that case.
        if (dynamic_cast<UserLocationAnnotation*>(a.get())) return nullptr;
        auto pin = View::make<PinAnnotationView>(a, "pinAnnView");
        pin->setPinColor(PinColor::Green);
        pin->setCanShowCallout(true);
        auto detail = Button::create(ButtonType::DetailDisclosure, Rect{0, 0, 29, 31});
        // The accessory appears in the callout, not on the pin; the selection test finds it there
        // by its type.
        pin->setRightCalloutAccessoryView(detail);
        made.push_back(pin);
        return pin;
    }
    void didAddAnnotationViews(MapView&, const std::vector<AnnotationViewPtr>& views) override {
        log.push_back("added " + std::to_string(views.size()));
    }
    void didSelectAnnotationView(MapView&, const AnnotationViewPtr& v) override {
        log.push_back("select " + v->annotation()->title());
    }
    void didDeselectAnnotationView(MapView&, const AnnotationViewPtr& v) override {
        log.push_back("deselect " + v->annotation()->title());
    }
    void regionDidChange(MapView& map, bool) override {
        ++regionChanges;
        if (onRegionChange) onRegionChange(map);
    }
};

class MapViewTest : public ServiceFixture {
  protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        MapEngine::start();
        map = View::make<MapView>(Rect{0, 0, 480, 600});
        map->setDelegate(maker);
        map->setCenterCoordinate(kCentre);
        window->addSubview(map);
    }
    std::shared_ptr<PointAnnotation> place(const std::string& name, Coordinate c) {
        // The second text is derived from the name: 甲 gives 地址:甲路, which the selection test looks
        // up in the callout.
        return std::make_shared<PointAnnotation>(c, name, "地址:" + name + "路");
    }

    // Owned here because the map's delegate setter takes a weak_ptr, as the test passing an empty
    // one shows; a local in SetUp would not outlive that function.
    std::shared_ptr<PinMaker> maker = std::make_shared<PinMaker>();
    std::shared_ptr<MapView> map;
};

TEST_F(MapViewTest, ProjectsCoordinatesAroundTheCentre) {
    map->setZoomLevel(13);
    EXPECT_NEAR(map->pointForCoordinate(kCentre).x, 240, 1e-6);
    EXPECT_NEAR(map->pointForCoordinate(kCentre).y, 300, 1e-6);
    const Point east = map->pointForCoordinate({kCentre.latitude, kCentre.longitude + 0.01});
    // Screen y grows downwards, so a point to the north has the smaller y.
    const Point north = map->pointForCoordinate({kCentre.latitude + 0.01, kCentre.longitude});
    EXPECT_GT(east.x, 240);
    EXPECT_NEAR(east.y, 300, 1e-6);
    EXPECT_LT(north.y, 300);
    // 0.01 degree of longitude at zoom 13 is 256 * 2^13 / 36000 points.
    EXPECT_NEAR(east.x - 240, 256.0 * 8192 / 36000, 1e-6);
    const Coordinate back = map->coordinateForPoint(north);
    EXPECT_NEAR(back.latitude, kCentre.latitude + 0.01, 1e-9);
    EXPECT_NEAR(back.longitude, kCentre.longitude, 1e-9);

    // One zoom level more doubles every distance from the centre; levels are clamped.
    map->setZoomLevel(14);
    EXPECT_NEAR(map->pointForCoordinate({kCentre.latitude, kCentre.longitude + 0.01}).x - 240,
                2 * (east.x - 240), 1e-6);
    map->setZoomLevel(30);
    EXPECT_EQ(map->zoomLevel(), MapView::kMaxZoom);
    const MapRegion r = map->region();
    EXPECT_EQ(r.center, kCentre);
    EXPECT_GT(r.latitudeDelta, 0);
    EXPECT_GT(r.longitudeDelta, 0);
}

TEST_F(MapViewTest, AsksForViewsInOrderAndStandsPinsOnTheirCoordinates) {
    auto a = place("甲", {30.26, 120.16});
    auto b = place("乙", {30.24, 120.14});
    map->addAnnotations({a, b});
    map->addAnnotation(a);  // already on the map: no second view
    EXPECT_EQ(maker->log, (std::vector<std::string>{"view 甲", "view 乙", "added 2"}));
    ASSERT_EQ(map->annotations().size(), 2u);

    auto pin = std::dynamic_pointer_cast<PinAnnotationView>(map->viewForAnnotation(a));
    ASSERT_TRUE(pin);
    EXPECT_EQ(pin->superview(), map->annotationContainer());
    // A pin stands on its bottom edge: the middle of that edge, not the frame's centre, marks the
    // coordinate.
    const Point tip = map->pointForCoordinate(a->coordinate());
    EXPECT_NEAR(pin->frame().midX(), tip.x, 1e-6);
    EXPECT_NEAR(pin->frame().maxY(), tip.y, 1e-6);

    // Without a delegate view an annotation gets a red pin.
    map->setDelegate(std::weak_ptr<MapViewDelegate>());
    auto c = place("丙", kCentre);
    map->addAnnotation(c);
    auto plain = std::dynamic_pointer_cast<PinAnnotationView>(map->viewForAnnotation(c));
    ASSERT_TRUE(plain);
    // PinMaker colours its pins green, so red shows that the map made this one itself.
    EXPECT_EQ(plain->pinColor(), PinColor::Red);

    map->removeAnnotations({a, c});
    EXPECT_FALSE(pin->superview());
    EXPECT_EQ(map->annotations(), (std::vector<AnnotationPtr>{b}));
}

TEST_F(MapViewTest, SelectionOpensOneCalloutAndReportsEachChange) {
    auto a = place("甲", {30.26, 120.16});
    auto b = place("乙", {30.24, 120.14});
    map->addAnnotations({a, b});
    maker->log.clear();

    map->selectAnnotation(a, true);
    auto callout = map->calloutView();
    ASSERT_TRUE(callout);
    EXPECT_TRUE(findByText("甲", callout));
    EXPECT_TRUE(findByText("地址:甲路", callout));
    EXPECT_TRUE(findFirst<Button>(callout));
    // The callout's lower edge must lie above the pin's top, so the two do not overlap, and both
    // share one vertical axis.
    const Rect pin = map->viewForAnnotation(a)->frame();
    EXPECT_LT(callout->frame().maxY(), pin.minY());
    EXPECT_NEAR(callout->frame().midX(), pin.midX(), 1e-6);
    EXPECT_TRUE(map->viewForAnnotation(a)->isSelected());

    // A tap on the bubble keeps it; tapping the other pin moves the selection; tapping the
    // bare map closes it.
    ASSERT_TRUE(tap(findByText("地址:甲路", callout)));
    // The same pointer shows that the tap neither closed nor rebuilt the callout.
    EXPECT_EQ(map->calloutView(), callout);
    ASSERT_TRUE(tap(map->viewForAnnotation(b)));
    EXPECT_EQ(map->selectedAnnotations(), (std::vector<AnnotationPtr>{b}));
    tapAt({5, 595});
    EXPECT_TRUE(map->selectedAnnotations().empty());
    EXPECT_FALSE(map->calloutView());
    // The old selection is reported closed before the new one is reported open.
    EXPECT_EQ(maker->log,
              (std::vector<std::string>{"select 甲", "deselect 甲", "select 乙", "deselect 乙"}));

    // Removing the selected annotation closes its callout, with a report.
    map->selectAnnotation(a, false);
    map->removeAnnotation(a);
    EXPECT_FALSE(map->calloutView());
    EXPECT_EQ(maker->log.back(), "deselect 甲");
}

TEST_F(MapViewTest, SelectedPinComesToTheFrontWhenAsked) {
    auto a = place("甲", kCentre);
    auto b = place("乙", kCentre);
    map->addAnnotations({a, b});
    // Later subviews lie in front, so the search runs from the end of the list and takes the first
    // annotation view, passing over children of other kinds; with none it gives null.
    auto front = [&] {
        const auto& subs = map->annotationContainer()->subviews();
        for (auto it = subs.rbegin(); it != subs.rend(); ++it)
            if (auto v = std::dynamic_pointer_cast<AnnotationView>(*it)) return v->annotation();
        return AnnotationPtr();
    };
    // Both pins share one coordinate; b was added last, and selecting a does not raise it while
    // the setting is off.
    map->selectAnnotation(a, false);
    EXPECT_EQ(front(), b);
    map->setSelectedAnnotationViewFront(true);
    // The selection goes to b first so that a is selected anew with the setting on.
    map->selectAnnotation(b, false);
    map->selectAnnotation(a, false);
    EXPECT_EQ(front(), a);
}

TEST_F(MapViewTest, MapStatusMovesTheMapBeforeTheRegionReport) {
    auto a = place("甲", {30.26, 120.16});
    map->addAnnotation(a);
    Rect seen;
    maker->onRegionChange = [&](MapView& m) { seen = m.viewForAnnotation(a)->frame(); };

    MapStatus status = map->mapStatus();
    status.zoomLevel = 13;
    status.rotation = 30;
    status.overlooking = -20;
    status.targetPoint = a->coordinate();
    map->setMapStatus(status, true);
    EXPECT_EQ(map->centerCoordinate(), a->coordinate());
    EXPECT_EQ(map->mapStatus().zoomLevel, 13);
    EXPECT_EQ(map->mapStatus().rotation, 30);
    EXPECT_TRUE(map->lastChangeAnimated());
    // The report sees the pin already at its new place: on the centre.
    EXPECT_NEAR(seen.midX(), 240, 1e-6);
    EXPECT_NEAR(seen.maxY(), 300, 1e-6);
}

TEST_F(MapViewTest, UserPositionIsShownOnlyOnceKnownAndFollowedWhenTracking) {
    map->setShowsUserLocation(true);
    auto user = map->userLocation();
    auto mark = std::dynamic_pointer_cast<UserLocationView>(map->viewForAnnotation(user));
    ASSERT_TRUE(mark);
    // The view exists from the start but stays hidden, as no position is known yet.
    EXPECT_TRUE(mark->isHidden());

    const Coordinate here{30.255, 120.155};
    map->updateLocationData({here, 10}, Heading{45});
    EXPECT_FALSE(mark->isHidden());
    EXPECT_NEAR(mark->frame().midX(), map->pointForCoordinate(here).x, 1e-6);
    EXPECT_EQ(user->heading()->trueHeading, 45);
    // Tracking has not been switched on, so a new position moves the mark and not the map.
    EXPECT_EQ(map->centerCoordinate(), kCentre);

    map->setUserTrackingMode(UserTrackingMode::Follow);
    map->updateLocationData({{30.3, 120.2}, 10});
    EXPECT_EQ(map->centerCoordinate(), (Coordinate{30.3, 120.2}));

    map->setShowsUserLocation(false);
    EXPECT_FALSE(mark->superview());
    EXPECT_TRUE(map->annotations().empty());
}

}  // namespace
}  // namespace ui::test
