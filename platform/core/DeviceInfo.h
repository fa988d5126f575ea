// DeviceInfo: facts about the device the client reports or lays out for, taken from the
// configuration (config.plist): model identifier ("iPad2,1"), system name and version,
// the 1024x768 screen, and a network interface list whose hardware address is made once
// per installation and kept in the configuration.
// Thread rule: every member may be called from any thread.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace core {

struct ScreenSize {
    int width = 1024;
    int height = 768;
};

struct NetworkInterface {
    std::string name;        // "en0"
    std::string macAddress;  // "02:1A:2B:3C:4D:5E" (upper-case hexadecimal)
};

class DeviceInfo {
  public:
    // Model identifier, configuration "DeviceModel" (default "iPad2,1").
    static std::string model();
    // The model family, "iPad".
    static std::string modelName();
    static std::string systemName();
    // Configuration "SystemVersion" (default "6.1").
    static std::string systemVersion();
    // The system version as a number ("6.1" gives 6.1), for the looks that change with it.
    static double systemVersionNumber();
    // The screen in portrait-independent points: 1024 x 768.
    static ScreenSize screenSize();
    // The interfaces with hardware addresses (one, "en0", stable per installation).
    static std::vector<NetworkInterface> interfaces();
    // The first interface's hardware address.
    static std::string macAddress();
    // A UUID made once per installation (configuration "DeviceIdentifier").
    static std::string identifierForInstallation();

    // Identifiers made once per installation are handed to the file writer like every state
    // file. One made by this process is on disk before any request sends it: its maker calls
    // `noteNewIdentifier` with the file that keeps it, and every request worker calls
    // `storeNewIdentifiers` before it sends. That writes and flushes those files alone, ahead
    // of the writer's queue; a worker that comes while another stores them waits for that
    // store, and an identifier counts as stored only once its file is on disk. It waits for
    // the disk: never call it on the main thread. False when a file could not be written (it
    // is tried again by the next request).
    static void noteNewIdentifier(const std::filesystem::path& file);
    static bool storeNewIdentifiers();
    // Starts `storeNewIdentifiers` on a worker when an identifier waits, so that the requests
    // that follow find it on disk; when no worker can be had they store it themselves.
    static void storeNewIdentifiersAhead();
    // Tests: `observer` is called on a thread that starts waiting for the identifiers another
    // thread is storing; an empty function stops it.
    static void setStoreWaitObserverForTesting(std::function<void()> observer);
};

}  // namespace core
