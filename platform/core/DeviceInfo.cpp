#include "platform/core/DeviceInfo.h"

#include <openssl/rand.h>

#include <atomic>
#include <cstdio>
#include <mutex>

#include "platform/core/Codec.h"
#include "platform/core/Config.h"
#include "platform/core/FileWriter.h"
#include "platform/core/Numbers.h"

namespace core {

namespace {

constexpr const char* kMacKey = "MACAddress";
constexpr const char* kIdentifierKey = "DeviceIdentifier";

std::mutex gDeviceInfoMutex;  // makes the once-per-installation values once
// An identifier was made and may not be on disk yet.
std::atomic<bool> gIdentifierWaiting{false};

std::string randomMac() {
    unsigned char b[6] = {};
    RAND_bytes(b, sizeof b);
    b[0] = static_cast<unsigned char>((b[0] & 0xFC) | 0x02);  // locally administered, unicast
    char out[18];
    std::snprintf(out, sizeof out, "%02X:%02X:%02X:%02X:%02X:%02X", b[0], b[1], b[2], b[3], b[4],
                  b[5]);
    return out;
}

// The configuration value `key`, made with `make` and stored when absent.
std::string installationValue(const char* key, std::string (*make)()) {
    std::lock_guard lock(gDeviceInfoMutex);
    Config& config = Config::shared();
    std::string v = config.string(key);
    if (v.empty()) {
        v = make();
        config.set(key, Value(v));
        gIdentifierWaiting.store(true);
    }
    return v;
}

}  // namespace

std::string DeviceInfo::model() {
    return Config::shared().string(Config::kDeviceModel);
}

std::string DeviceInfo::modelName() {
    return "iPad";
}

std::string DeviceInfo::systemName() {
    return "iPhone OS";
}

std::string DeviceInfo::systemVersion() {
    return Config::shared().string(Config::kSystemVersion);
}

double DeviceInfo::systemVersionNumber() {
    return numbers::toDouble(systemVersion());
}

ScreenSize DeviceInfo::screenSize() {
    return ScreenSize{1024, 768};
}

std::vector<NetworkInterface> DeviceInfo::interfaces() {
    return {NetworkInterface{"en0", macAddress()}};
}

std::string DeviceInfo::macAddress() {
    return installationValue(kMacKey, &randomMac);
}

std::string DeviceInfo::identifierForInstallation() {
    return installationValue(kIdentifierKey, &Codec::uuidString);
}

void DeviceInfo::noteNewIdentifier() {
    gIdentifierWaiting.store(true);
}

void DeviceInfo::storeNewIdentifiers() {
    if (!gIdentifierWaiting.exchange(false)) return;
    if (!FileWriter::shared().flush()) gIdentifierWaiting.store(true);  // tried again next time
}

}  // namespace core
