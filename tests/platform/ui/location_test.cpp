/*
 * Drives LocationManager through a simulated device position: tests write coordinates and an
 * authorization answer under DevicePosition keys, or move the device directly, and a Recorder set
 * as delegate collects what the manager reports. Reports arrive through the main run loop, so a
 * test starts updates and then pumps until the expected entry is there. Where nothing may arrive,
 * it runs the loop once and checks that the lists have not grown. Configuration comes before
 * updates start, since the authorization answer decides whether a position or a failure is
 * reported.
 */
#include "ServiceFixture.h"
#include "platform/ui/Location.h"

#include <gtest/gtest.h>

#include <vector>

namespace ui::test {
namespace {

// Records every report of a manager.
struct Recorder : LocationManagerDelegate {
    std::vector<Location> updates;
    // Filled in the same call as updates, so previous[i] is the position that updates[i] replaced,
    // or empty for a first report.
    std::vector<std::optional<Location>> previous;
    std::vector<LocationError::Code> failures;
    std::vector<AuthorizationStatus> statuses;
    std::vector<double> headings;
    void didUpdateLocation(LocationManager&, const Location& now,
                           const std::optional<Location>& old) override {
        updates.push_back(now);
        previous.push_back(old);
    }
    void didFailWithError(LocationManager&, const LocationError& e) override {
        failures.push_back(e.code);
    }
    void didChangeAuthorizationStatus(LocationManager&, AuthorizationStatus s) override {
        statuses.push_back(s);
    }
    void didUpdateHeading(LocationManager&, const Heading& h) override {
        headings.push_back(h.trueHeading);
    }
};

class LocationTest : public ServiceFixture {
  protected:
    std::shared_ptr<LocationManager> managerFor(const std::shared_ptr<Recorder>& r) {
        auto m = LocationManager::create();
        m->setDelegate(r);
        return m;
    }
};

TEST_F(LocationTest, AskingDecidesOnceAndTheConfiguredPositionFollows) {
    configure(core::Config::kSystemVersion, "8.0");  // a system that waits for the request
    configure(DevicePosition::kLatitudeKey, 31.5);
    configure(DevicePosition::kLongitudeKey, 121.25);
    auto rec = std::make_shared<Recorder>();
    auto m = managerFor(rec);
    EXPECT_EQ(LocationManager::authorizationStatus(), AuthorizationStatus::NotDetermined);

    // Undecided: starting delivers nothing until the user has answered.
    m->startUpdatingLocation();
    // Waiting for a condition cannot show that nothing happens, so one turn of the loop gives a
    // queued report its chance to arrive before the lists are checked.
    core::RunLoop::main().runOnce();
    EXPECT_TRUE(rec->updates.empty());
    EXPECT_TRUE(rec->failures.empty());

    m->requestAlwaysAuthorization();
    ASSERT_TRUE(pump([&] { return !rec->updates.empty(); }));
    EXPECT_EQ(LocationManager::authorizationStatus(), AuthorizationStatus::Authorized);
    EXPECT_EQ(rec->statuses, std::vector<AuthorizationStatus>{AuthorizationStatus::Authorized});
    EXPECT_EQ(rec->updates[0].coordinate, (Coordinate{31.5, 121.25}));
    EXPECT_FALSE(rec->previous[0]);

    // A second request changes nothing once decided.
    m->requestAlwaysAuthorization();
    core::RunLoop::main().runOnce();
    EXPECT_EQ(rec->statuses.size(), 1u);
}

TEST_F(LocationTest, OlderSystemsAskWhenUpdatesStart) {
    configure(core::Config::kSystemVersion, "6.1");
    configure(DevicePosition::kLatitudeKey, 31.5);
    configure(DevicePosition::kLongitudeKey, 121.25);
    DevicePosition::reset();
    auto rec = std::make_shared<Recorder>();
    auto m = managerFor(rec);
    m->startUpdatingLocation();
    ASSERT_TRUE(pump([&] { return !rec->updates.empty(); }));
    // No request was made here; starting alone must have moved the status on from NotDetermined.
    EXPECT_NE(LocationManager::authorizationStatus(), AuthorizationStatus::NotDetermined);
    EXPECT_EQ(rec->updates.size(), 1u);
    EXPECT_EQ(rec->updates[0].coordinate, (Coordinate{31.5, 121.25}));
}

TEST_F(LocationTest, DeniedOrUnknownPositionIsAFailure) {
    struct Case {
        const char* name;
        int answer;
        bool hasPosition;
        LocationError::Code expected;
    };
    // Answer 2 must give Denied although a latitude is configured, and answer 3 without a usable
    // latitude must give LocationUnknown.
    const Case cases[] = {
        {"denied", 2, true, LocationError::Denied},
        {"no position", 3, false, LocationError::LocationUnknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        configure(DevicePosition::kAuthorizationKey, c.answer);
        // The text "none" means no position because it is not a number. Both arms are wrapped in
        // core::Value since a double and a string literal have no common type for the conditional
        // operator.
        configure(DevicePosition::kLatitudeKey,
                  c.hasPosition ? core::Value(30.0) : core::Value("none"));
        DevicePosition::reset();
        auto rec = std::make_shared<Recorder>();
        auto m = managerFor(rec);
        m->startUpdatingLocation();
        ASSERT_TRUE(pump([&] { return !rec->failures.empty(); }));
        EXPECT_EQ(rec->failures[0], c.expected);
        EXPECT_TRUE(rec->updates.empty());
    }
}

TEST_F(LocationTest, MovesPassTheDistanceFilterAndStopEndsUpdates) {
    configure(DevicePosition::kAuthorizationKey, 3);
    auto rec = std::make_shared<Recorder>();
    auto m = managerFor(rec);
    m->setDistanceFilter(50);
    m->startUpdatingLocation();
    ASSERT_TRUE(pump([&] { return rec->updates.size() == 1; }));
    const Coordinate start = rec->updates[0].coordinate;

    // About 11 m north: filtered out. About 111 m north: delivered with the old position.
    DevicePosition::setPosition(Coordinate{start.latitude + 0.0001, start.longitude});
    // The two moves are made without pumping between them. Had the 11 m move passed the filter of
    // 50, it would be updates[1] and the latitude check would fail.
    DevicePosition::setPosition(Coordinate{start.latitude + 0.001, start.longitude});
    ASSERT_TRUE(pump([&] { return rec->updates.size() == 2; }));
    EXPECT_NEAR(rec->updates[1].coordinate.latitude, start.latitude + 0.001, 1e-9);
    // The filtered move must not become the old position: that remains the last one delivered.
    EXPECT_EQ(rec->previous[1]->coordinate, start);
    EXPECT_NEAR(distanceBetween(start, rec->updates[1].coordinate), 111.2, 0.5);

    DevicePosition::failLocating();
    ASSERT_TRUE(pump([&] { return rec->failures.size() == 1; }));

    // One degree is about 111 km, far beyond the filter, so only the stop can explain the silence.
    m->stopUpdatingLocation();
    DevicePosition::setPosition(Coordinate{start.latitude + 1, start.longitude});
    DevicePosition::failLocating();
    core::RunLoop::main().runOnce();
    EXPECT_EQ(rec->updates.size(), 2u);
    EXPECT_EQ(rec->failures.size(), 1u);
}

TEST_F(LocationTest, HeadingUpdatesReachHeadingListenersOnly) {
    configure(DevicePosition::kAuthorizationKey, 3);
    auto rec = std::make_shared<Recorder>();
    auto m = managerFor(rec);
    m->startUpdatingHeading();
    DevicePosition::setHeading(90);
    // One report comes from starting and one from the change to 90, hence two.
    ASSERT_TRUE(pump([&] { return rec->headings.size() == 2; }));
    EXPECT_EQ(rec->headings.back(), 90);
    m->stopUpdatingHeading();
    DevicePosition::setHeading(180);
    core::RunLoop::main().runOnce();
    EXPECT_EQ(rec->headings.size(), 2u);
}

}  // namespace
}  // namespace ui::test
