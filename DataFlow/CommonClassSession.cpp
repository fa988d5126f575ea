// Session and login questions, network type, URLs and the stored position of CommonClass.
#include "DataFlow/CommonClass.h"

#include "DataFlow/StoredSecret.h"
#include "interface/iface_transport.h"
#include "platform/core/Codec.h"
#include "platform/core/SystemHooks.h"

#include <cmath>
#include <mutex>
#include <utility>

namespace dataflow {

namespace {

struct SessionState {
    std::mutex mutex;
    std::optional<std::string> logOnNumber;
    CommonClass::Coordinate location;
};

SessionState& state() {
    static SessionState s;
    return s;
}

// The remembered account ("F001" of the "clientList" entry) of the saved "F001-1".
core::Value rememberedAccountOfLastNumber() {
    const core::Value last = SavedDictionary::shared().get("F001-1");
    if (!last.isString() || last.asString().empty()) return {};
    const core::Value accounts = CommonClass::settingsForType(SettingClientList);
    return accounts[last.asString()]["F001"];
}

bool isUrlSchemeChar(char c, bool first) {
    const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (first) return alpha;
    return alpha || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

}  // namespace

void CommonClass::setLogOnNumber(std::optional<std::string> number) {
    std::lock_guard lock(state().mutex);
    state().logOnNumber = std::move(number);
}

std::optional<std::string> CommonClass::logOnNumber() {
    std::lock_guard lock(state().mutex);
    return state().logOnNumber;
}

std::optional<std::string> CommonClass::signedInNumber() {
    auto number = logOnNumber();
    // A number shorter than two characters (UTF-16 units, as the platform counts) is a guest.
    if (!number || core::Codec::utf16Length(*number) < 2) return std::nullopt;
    return number;
}

bool CommonClass::isGuest() {
    return !signedInNumber();
}

std::string CommonClass::getUserState() {
    return isGuest() ? "1" : "0";
}

std::string CommonClass::getMainMobileNumber() {
    // One read of the logged-in number: a logout on another thread between a "guest?" test
    // and a second read would otherwise leave nothing to return.
    if (auto number = signedInNumber()) return std::move(*number);
    return SavedDictionary::shared().get("F001-1").toString();
}

std::string CommonClass::getMainMobileNumberPswd() {
    const std::string main = getMainMobileNumber();
    const core::Value accounts = settingsForType(SettingClientList);
    const core::Value& sealed = accounts[main]["F001"]["F001-3"];
    if (!sealed.isString()) return "";
    return passwordFromStoredForm(sealed.asString());
}

std::string CommonClass::storedPasswordForm(std::string_view password) {
    return StoredSecret::seal(password, "F001-3");
}

std::string CommonClass::passwordFromStoredForm(std::string_view stored) {
    if (stored.empty()) return "";
    return StoredSecret::open(stored, "F001-3").value_or("");
}

bool CommonClass::isAutoLogin() {
    const core::Value account = rememberedAccountOfLastNumber();
    return account["F001-4"].isString() && account["F001-4"].asString() == "YES";
}

std::optional<std::string> CommonClass::getNetType() {
    switch (core::SystemHooks::reachability()) {
        case core::NetworkStatus::NotReachable:
            return "0";
        case core::NetworkStatus::ReachableViaWiFi:
            return "2";
        case core::NetworkStatus::ReachableViaWWAN:
            return "1";
    }
    return std::nullopt;
}

bool CommonClass::connectedToNetWork() {
    return core::SystemHooks::reachability() != core::NetworkStatus::NotReachable;
}

bool CommonClass::isExistenceNetwork() {
    return core::SystemHooks::reachability() != core::NetworkStatus::NotReachable;
}

bool CommonClass::openMyURL(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return false;
    const auto last = text.find_last_not_of(" \t");
    const std::string_view url = text.substr(first, last - first + 1);
    // A URL: a scheme, ":", and no blanks or control characters.
    const auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    for (std::size_t i = 0; i < colon; ++i) {
        if (!isUrlSchemeChar(url[i], i == 0)) return false;
    }
    for (char c : url) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    }
    return core::SystemHooks::openURL(std::string(url));
}

void CommonClass::myLocationSet(double latitude, double longitude) {
    if (latitude == 0 && longitude == 0) return;
    std::lock_guard lock(state().mutex);
    state().location = {latitude, longitude};
}

CommonClass::Coordinate CommonClass::myLocationing() {
    std::lock_guard lock(state().mutex);
    return state().location;
}

double CommonClass::getDistancefrom(Coordinate from, Coordinate to) {
    // Great-circle distance (haversine) on a sphere of the earth's mean radius.
    constexpr double kEarthRadius = 6371009.0;
    constexpr double kRad = M_PI / 180.0;
    const double dLat = (to.latitude - from.latitude) * kRad;
    const double dLon = (to.longitude - from.longitude) * kRad;
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(from.latitude * kRad) * std::cos(to.latitude * kRad) *
                         std::sin(dLon / 2) * std::sin(dLon / 2);
    return 2 * kEarthRadius * std::atan2(std::sqrt(a), std::sqrt(1 - a));
}

}  // namespace dataflow

namespace dataflow {

std::string CommonClass::getToken() {
    if (isGuest()) return "Token";
    // The library answers only for the session folder it was set up with (Documents/
    // "checkFilePath"), so its own record of that folder is what is asked about.
    char buffer[1024] = {};
    if (iface_get_session_token(iface_session_folder(), buffer) != 0) return "";
    buffer[sizeof buffer - 1] = '\0';
    return buffer;
}

}  // namespace dataflow
