#include "platform/core/DeviceInfo.h"

#include <openssl/rand.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <system_error>
#include <utility>

#include "platform/core/Background.h"
#include "platform/core/Codec.h"
#include "platform/core/Config.h"
#include "platform/core/FileWriter.h"
#include "platform/core/Numbers.h"

namespace core {

namespace {

constexpr const char* kMacKey = "MACAddress";
constexpr const char* kIdentifierKey = "DeviceIdentifier";

std::mutex gDeviceInfoMutex;  // makes the once-per-installation values once

// Files holding an identifier that may not be on disk yet, each with the number of its latest
// note. Guarded by gWaitingMutex; gIdentifierWaiting says whether there is any.
std::mutex gWaitingMutex;
std::map<std::filesystem::path, std::uint64_t> gWaitingFiles;
std::uint64_t gNotes = 0;
std::atomic<bool> gIdentifierWaiting{false};
std::function<void()> gStoreWaitObserver;
// Held by the worker storing the identifiers: the others wait for its store.
std::mutex gStoreMutex;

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
        DeviceInfo::noteNewIdentifier(config.file());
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

void DeviceInfo::noteNewIdentifier(const std::filesystem::path& file) {
    std::lock_guard lock(gWaitingMutex);
    gWaitingFiles[file] = ++gNotes;
    gIdentifierWaiting.store(true);
}

bool DeviceInfo::storeNewIdentifiers() {
    if (!gIdentifierWaiting.load()) return true;
    std::unique_lock store(gStoreMutex, std::try_to_lock);
    if (!store.owns_lock()) {
        std::function<void()> observer;
        {
            std::lock_guard lock(gWaitingMutex);
            observer = gStoreWaitObserver;
        }
        if (observer) observer();
        store.lock();  // the store under way ends; what it left (a failed file) is tried here
    }
    std::map<std::filesystem::path, std::uint64_t> files;
    {
        std::lock_guard lock(gWaitingMutex);
        files = gWaitingFiles;
    }
    bool stored = true;
    for (const auto& [file, note] : files) {
        // The identifier's own file, written and flushed ahead of whatever else waits.
        if (!FileWriter::shared().flushFile(file)) {
            stored = false;
            continue;
        }
        std::lock_guard lock(gWaitingMutex);
        const auto it = gWaitingFiles.find(file);
        if (it != gWaitingFiles.end() && it->second == note) gWaitingFiles.erase(it);
    }
    std::lock_guard lock(gWaitingMutex);
    if (gWaitingFiles.empty()) gIdentifierWaiting.store(false);
    return stored;
}

void DeviceInfo::storeNewIdentifiersAhead() {
    if (!gIdentifierWaiting.load()) return;
    try {
        background::run([] { storeNewIdentifiers(); });
    } catch (const std::system_error&) {
        // No worker: each request stores the identifiers before it sends.
    }
}

void DeviceInfo::setStoreWaitObserverForTesting(std::function<void()> observer) {
    std::lock_guard lock(gWaitingMutex);
    gStoreWaitObserver = std::move(observer);
}

}  // namespace core
