/*
 * Simulates locating with a single Device record that feeds the managers and is filled from the
 * configuration on the first device() call. The start methods set a flag on their manager; the
 * DevicePosition setters change the record, then have live managers with the matching flag post a
 * task to the main run loop. Status changes are posted to live managers whatever their flags.
 * Tasks hold weak references and check again when they run, so a destroyed manager gets no
 * callback and one stopped meanwhile gets no position or heading.
 */
#include "platform/ui/Location.h"

#include "platform/core/Config.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Numbers.h"
#include "platform/core/RunLoop.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <vector>

namespace ui {

namespace {

constexpr double kEarthRadius = 6371008.8;  // mean radius, metres

// The device's state, read from the configuration at first use.
struct Device {
    bool loaded = false;
    std::optional<Coordinate> position;
    double heading = 0;
    AuthorizationStatus status = AuthorizationStatus::NotDetermined;
    AuthorizationStatus answer = AuthorizationStatus::Authorized;
    // Weak, so being listed here does not keep a manager alive; liveManagers drops the expired
    // entries.
    std::vector<std::weak_ptr<LocationManager>> managers;
};

void registerLocationDefaults() {
    // After DevicePosition::reset, device() loads again and comes back here; the flag keeps the
    // defaults from being registered twice.
    static std::once_flag once;
    std::call_once(once, [] {
        // The centre of the demo subscribers' city (where the stand-in's halls and hotspots
        // lie), so that a fresh installation has a position whose map shows places.
        core::Config::registerDefault(DevicePosition::kLatitudeKey, 39.9219);
        core::Config::registerDefault(DevicePosition::kLongitudeKey, 116.4345);
        core::Config::registerDefault(DevicePosition::kAuthorizationKey, 0);
        core::Config::registerDefault(DevicePosition::kAuthorizationAnswerKey, 3);
    });
}

bool isNumber(const core::Value& v) {
    if (v.isNumber()) return true;
    return v.isString() && core::numbers::wholeDouble(v.asString());
}

AuthorizationStatus statusFrom(std::int64_t n) {
    // The range is checked on the 64-bit value before the cast, so a configured 5 or -1 becomes
    // NotDetermined instead of an enum value without a name.
    return n >= 0 && n <= 4 ? static_cast<AuthorizationStatus>(n)
                            : AuthorizationStatus::NotDetermined;
}

Device& device() {
    static Device d;
    // A flag is tested here, rather than loading in the static's initialiser, so that reset can
    // cause a second load.
    if (!d.loaded) {
        registerLocationDefaults();
        const auto& config = core::Config::shared();
        d.loaded = true;
        // Both values must be numbers; with only one of them the position stays empty and updates
        // fail with LocationUnknown once locating is allowed.
        const core::Value lat = config.value(DevicePosition::kLatitudeKey);
        const core::Value lon = config.value(DevicePosition::kLongitudeKey);
        // A latitude that is not a number ("none") stands for a device that cannot locate
        // itself.
        if (isNumber(lat) && isNumber(lon)) d.position = Coordinate{lat.asReal(), lon.asReal()};
        d.status = statusFrom(config.integer(DevicePosition::kAuthorizationKey));
        d.answer = statusFrom(config.integer(DevicePosition::kAuthorizationAnswerKey));
    }
    return d;
}

bool allowed(AuthorizationStatus s) {
    return s == AuthorizationStatus::Authorized || s == AuthorizationStatus::AuthorizedWhenInUse;
}

// Every live manager, pruning the gone ones.
std::vector<std::shared_ptr<LocationManager>> liveManagers() {
    auto& list = device().managers;
    std::erase_if(list, [](const std::weak_ptr<LocationManager>& w) { return w.expired(); });
    // The strong references keep each manager alive while a caller walks the result.
    std::vector<std::shared_ptr<LocationManager>> out;
    for (const auto& w : list)
        if (auto m = w.lock()) out.push_back(std::move(m));
    return out;
}

}  // namespace

// Haversine formula on a sphere. For two points one degree of latitude apart on the same meridian,
// h is the squared sine of half a degree and the result is about 111195 metres. The clamp to 1
// matters for nearly opposite points, where rounding could push the root above 1 and make asin
// return NaN.
double distanceBetween(Coordinate a, Coordinate b) {
    const double rad = M_PI / 180;
    const double dLat = (b.latitude - a.latitude) * rad;
    const double dLon = (b.longitude - a.longitude) * rad;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(a.latitude * rad) * std::cos(b.latitude * rad) * std::sin(dLon / 2) *
                         std::sin(dLon / 2);
    return 2 * kEarthRadius * std::asin(std::min(1.0, std::sqrt(h)));
}

std::shared_ptr<LocationManager> LocationManager::create() {
    // The constructor is private, so make_shared cannot reach it. The object must be owned by a
    // shared_ptr, because the post methods depend on weak_from_this.
    std::shared_ptr<LocationManager> m(new LocationManager());
    device().managers.push_back(m);
    return m;
}

LocationManager::~LocationManager() = default;

AuthorizationStatus LocationManager::authorizationStatus() {
    return device().status;
}

void LocationManager::requestAlwaysAuthorization() {
    requestAuthorization(device().answer);
}

void LocationManager::requestWhenInUseAuthorization() {
    const AuthorizationStatus answer = device().answer;
    // A configured answer of 3 becomes 4 here, while a refusal such as 2 passes through unchanged.
    requestAuthorization(answer == AuthorizationStatus::Authorized
                             ? AuthorizationStatus::AuthorizedWhenInUse
                             : answer);
}

void LocationManager::requestAuthorization(AuthorizationStatus granted) {
    // Once the status is decided, a further request changes nothing and notifies nobody.
    if (device().status != AuthorizationStatus::NotDetermined) return;
    DevicePosition::setAuthorizationStatus(granted);
}

void LocationManager::startUpdatingLocation() {
    // Set before the authorization check because setAuthorizationStatus posts a position only to
    // managers with this flag. That is how an undecided start gets its first position, and why the
    // branch below returns without posting one itself.
    updatingLocation_ = true;
    if (device().status == AuthorizationStatus::NotDetermined) {
        // Before system version 8 the system asks the user itself the first time an
        // application starts updates (the answer delivers the position to every updating
        // manager); later versions wait for the application's own request.
        if (core::DeviceInfo::systemVersionNumber() < 8) requestAuthorization(device().answer);
        return;
    }
    postPosition();
}

void LocationManager::stopUpdatingLocation() {
    updatingLocation_ = false;
}

void LocationManager::startUpdatingHeading() {
    updatingHeading_ = true;
    if (allowed(device().status)) postHeading();
}

void LocationManager::stopUpdatingHeading() {
    updatingHeading_ = false;
}

void LocationManager::postPosition() {
    core::RunLoop::main().post([weak = weak_from_this()] {
        auto self = weak.lock();
        if (!self || !self->updatingLocation_) return;
        auto d = self->delegate();
        // The record is read when the task runs, not when it was posted, so two quick moves can
        // both deliver the latest position.
        const Device& dev = device();
        // Missing permission takes precedence over a missing position, and Restricted or
        // NotDetermined is also reported as Denied.
        if (!allowed(dev.status) || !dev.position) {
            LocationError e;
            e.code = allowed(dev.status) ? LocationError::LocationUnknown : LocationError::Denied;
            e.message = e.code == LocationError::Denied ? "locating is not allowed"
                                                        : "the position cannot be found";
            if (d) d->didFailWithError(*self, e);
            return;
        }
        Location now{*dev.position, 5};
        // Distance is measured from the last delivered position, so small moves add up. With a
        // filter of 100, a move of 0.0005 degrees north (about 56 metres) is dropped and location_
        // stays; a second equal move makes about 111 metres and is delivered.
        if (self->location_ && self->distanceFilter_ > 0 &&
            distanceBetween(self->location_->coordinate, now.coordinate) < self->distanceFilter_) {
            return;
        }
        // The previous value is saved first, and location_ is updated before the callback so that
        // a delegate calling location() already sees the new one.
        std::optional<Location> old = self->location_;
        self->location_ = now;
        if (d) d->didUpdateLocation(*self, now, old);
    });
}

void LocationManager::postHeading() {
    core::RunLoop::main().post([weak = weak_from_this()] {
        auto self = weak.lock();
        if (!self || !self->updatingHeading_) return;
        if (auto d = self->delegate()) d->didUpdateHeading(*self, Heading{device().heading});
    });
}

void LocationManager::postStatus(AuthorizationStatus status) {
    // The status is captured by value, so each of two quick changes is reported with its own
    // status.
    core::RunLoop::main().post([weak = weak_from_this(), status] {
        auto self = weak.lock();
        if (!self) return;
        if (auto d = self->delegate()) d->didChangeAuthorizationStatus(*self, status);
    });
}

std::optional<Coordinate> DevicePosition::position() {
    return device().position;
}

void DevicePosition::setPosition(std::optional<Coordinate> position) {
    device().position = position;
    for (auto& m : liveManagers())
        if (m->updatingLocation_) m->postPosition();
}

double DevicePosition::heading() {
    return device().heading;
}

void DevicePosition::setHeading(double degrees) {
    device().heading = degrees;
    for (auto& m : liveManagers())
        if (m->updatingHeading_) m->postHeading();
}

AuthorizationStatus DevicePosition::authorizationStatus() {
    return device().status;
}

void DevicePosition::setAuthorizationStatus(AuthorizationStatus status) {
    device().status = status;
    for (auto& m : liveManagers()) {
        // The status task is posted ahead of the position task, which will then deliver a position
        // or a Denied failure according to the new status.
        m->postStatus(status);
        if (m->updatingLocation_) m->postPosition();
    }
}

// Leaves the stored position and status alone, so this is a one-off failure and the next
// setPosition can deliver normally.
void DevicePosition::failLocating() {
    for (auto& m : liveManagers()) {
        if (!m->updatingLocation_) continue;
        core::RunLoop::main().post([weak = std::weak_ptr<LocationManager>(m)] {
            auto self = weak.lock();
            if (!self || !self->isUpdatingLocation()) return;
            if (auto d = self->delegate())
                d->didFailWithError(
                    *self, {LocationError::LocationUnknown, "the position cannot be found"});
        });
    }
}

void DevicePosition::reset() {
    Device& d = device();
    // The manager list is carried over the wipe; otherwise existing managers would no longer hear
    // of device changes. The fresh record has loaded false, which makes the next device() call
    // read the configuration.
    auto managers = std::move(d.managers);
    d = Device{};
    d.managers = std::move(managers);
}

}  // namespace ui
