// Location: the device's position service. `LocationManager` is what screens and the map
// component use: authorisation status and request, accuracy and distance filter, start and
// stop of position and heading updates, and a delegate that receives updates, failures
// and authorisation changes — always later, on the main run loop, as the platform reports
// them. `DevicePosition` is the device behind every manager: its position, heading and
// authorisation come from the configuration ("DeviceLatitude", "DeviceLongitude",
// "LocationAuthorization", "LocationAuthorizationAnswer"; a latitude that is not a number,
// such as "none", stands for a device that cannot find its position) and can be changed while the
// client runs (tests, driver scripts); every updating manager hears of the change.
// Thread rule: main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace ui {

// A geographic coordinate in degrees.
struct Coordinate {
    double latitude = 0;
    double longitude = 0;
    bool operator==(const Coordinate&) const = default;
};

// Great-circle distance in metres.
double distanceBetween(Coordinate a, Coordinate b);

struct Location {
    Coordinate coordinate;
    double horizontalAccuracy = 5;  // metres
};

struct Heading {
    double trueHeading = 0;  // degrees clockwise from north
};

struct LocationError {
    enum Code { LocationUnknown = 0, Denied = 1 };
    Code code = LocationUnknown;
    std::string message;
};

// The platform's numbers: 0 not yet decided, 1 restricted, 2 denied, 3 authorised at all
// times, 4 authorised while in use.
enum class AuthorizationStatus : int {
    NotDetermined = 0,
    Restricted = 1,
    Denied = 2,
    Authorized = 3,
    AuthorizedWhenInUse = 4,
};

class LocationManager;

class LocationManagerDelegate {
  public:
    virtual ~LocationManagerDelegate() = default;
    virtual void didUpdateLocation(LocationManager&, const Location& /*newLocation*/,
                                   const std::optional<Location>& /*oldLocation*/) {}
    virtual void didUpdateHeading(LocationManager&, const Heading&) {}
    virtual void didFailWithError(LocationManager&, const LocationError&) {}
    virtual void didChangeAuthorizationStatus(LocationManager&, AuthorizationStatus) {}
};

class LocationManager : public std::enable_shared_from_this<LocationManager> {
  public:
    static constexpr double kAccuracyBest = -1;
    static constexpr double kDistanceFilterNone = -1;

    static std::shared_ptr<LocationManager> create();
    ~LocationManager();
    LocationManager(const LocationManager&) = delete;
    LocationManager& operator=(const LocationManager&) = delete;

    static AuthorizationStatus authorizationStatus();

    std::shared_ptr<LocationManagerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<LocationManagerDelegate> d) { delegate_ = std::move(d); }
    double desiredAccuracy() const { return desiredAccuracy_; }
    void setDesiredAccuracy(double metres) { desiredAccuracy_ = metres; }
    // Updates closer than this to the last delivered position are not delivered.
    double distanceFilter() const { return distanceFilter_; }
    void setDistanceFilter(double metres) { distanceFilter_ = metres; }

    // While the status is not decided, the device answers with its configured decision;
    // every manager's delegate then hears of the new status.
    void requestAlwaysAuthorization();
    void requestWhenInUseAuthorization();

    // Starts updates: the current position follows (or a failure when it cannot be found
    // or locating is not allowed); each change of the device's position follows after it.
    void startUpdatingLocation();
    void stopUpdatingLocation();
    bool isUpdatingLocation() const { return updatingLocation_; }
    void startUpdatingHeading();
    void stopUpdatingHeading();
    bool isUpdatingHeading() const { return updatingHeading_; }

    // The last position delivered to this manager.
    const std::optional<Location>& location() const { return location_; }

  private:
    friend class DevicePosition;
    LocationManager() = default;
    void requestAuthorization(AuthorizationStatus granted);
    // Posts the device's current position (or a failure) to this manager.
    void postPosition();
    void postHeading();
    void postStatus(AuthorizationStatus status);

    std::weak_ptr<LocationManagerDelegate> delegate_;
    double desiredAccuracy_ = kAccuracyBest;
    double distanceFilter_ = kDistanceFilterNone;
    bool updatingLocation_ = false;
    bool updatingHeading_ = false;
    std::optional<Location> location_;
};

// The simulated device. Its state is read from the configuration at first use.
class DevicePosition {
  public:
    static constexpr const char* kLatitudeKey = "DeviceLatitude";
    static constexpr const char* kLongitudeKey = "DeviceLongitude";
    // The status before the client asks (0 = not yet decided).
    static constexpr const char* kAuthorizationKey = "LocationAuthorization";
    // What the device answers when the client asks for authorisation (3 = authorised).
    static constexpr const char* kAuthorizationAnswerKey = "LocationAuthorizationAnswer";

    // Null when the position cannot be found.
    static std::optional<Coordinate> position();
    // Moves the device (null: it loses its position; updating managers get a failure).
    static void setPosition(std::optional<Coordinate> position);
    static double heading();
    static void setHeading(double degrees);
    static AuthorizationStatus authorizationStatus();
    // Changes the status and tells every manager's delegate.
    static void setAuthorizationStatus(AuthorizationStatus status);
    // Every updating manager receives a failure to locate.
    static void failLocating();
    // Forgets the state so that the next use reads the configuration again (tests).
    static void reset();
};

}  // namespace ui
