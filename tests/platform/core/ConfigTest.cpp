/*
 * Checks the settings kept in config.plist and the device facts read from them. A Config loads its
 * file, fills in missing defaults and serves values from memory, while the FileWriter puts the
 * added defaults on disk from its own thread. A case that reads such defaults back from the file
 * must therefore flush the writer first. Registered defaults outlive a single Config and last as
 * long as the process, so cases use fresh keys or restore what they changed.
 */
#include "platform/core/Config.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/AtomicFile.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/FileWriter.h"
#include "platform/core/Plist.h"
#include "platform/core/RunLoop.h"
#include "tests/platform/core/TempHome.h"
#include "tests/support/RefusingFolder.h"

using core::Config;
using core::Value;

TEST(Config, FirstLoadCreatesTheFileWithDefaults) {
    core::testing::TempHome home;
    Config& c = Config::shared();
    EXPECT_EQ(c.file(), home.path() / "config.plist");
    // Without the flush the file may not exist yet: loading only hands the defaults to the writer.
    ASSERT_TRUE(core::FileWriter::shared().flush());
    auto onDisk = core::Plist::readFile(home.path() / "config.plist");
    ASSERT_TRUE(onDisk);
    // The CABundle row depends on the temporary home, so the table is built after it.
    struct Case {
        const char* key;
        Value expected;
    } cases[] = {
        {"ServiceHost", "localhost"},
        {"ServicePort", 9043},
        {"ServicePath", "/tcpbus/mobile"},
        {"BehaviourHost", "localhost"},
        {"BehaviourPort", 8080},
        {"BehaviourPath", "/Behavior/work"},
        {"DispatchURL", "https://localhost:9043"},
        {"MallURL", "https://localhost:9043"},
        {"MallPlainURL", "http://localhost:8080"},
        {"MallUsePlainURL", false},
        {"MallWebURL", "http://localhost:8080"},
        {"MallAssetURL", "http://localhost:8080"},
        {"MallTimeoutSeconds", 30},
        {"EnvironmentSelector", 0},
        {"CABundle", (home.path() / "standin" / "ca.pem").string()},
        {"DebugTransfers", false},
        {"DeviceModel", "iPad2,1"},
        {"SystemVersion", "6.1"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.key);
        EXPECT_EQ(c.value(k.key), k.expected);
        // Memory and file are checked apart, since a default could be served without ever being
        // written.
        EXPECT_EQ((*onDisk)[k.key], k.expected);
    }
    EXPECT_EQ(c.integer(Config::kServicePort), 9043);
    // An integer setting can also be read as text, and comes back as its decimal digits.
    EXPECT_EQ(c.string(Config::kServicePort), "9043");
    EXPECT_FALSE(c.boolean(Config::kDebugTransfers));
}

TEST(Config, KeepsEditedAndUnknownKeysAndAddsMissingDefaults) {
    core::testing::TempHome home;
    // Must be in place before the Config is made, which loads the file as it is constructed.
    ASSERT_TRUE(core::Plist::writeFileAtomic(
        home.path() / "config.plist",
        Value::dictionary({{"ServicePort", 19043}, {"MyOwnKey", "kept"}})));
    Config c(home.path() / "config.plist");
    EXPECT_EQ(c.integer("ServicePort"), 19043);
    EXPECT_EQ(c.string("MyOwnKey"), "kept");
    EXPECT_EQ(c.string("ServiceHost"), "localhost");
    ASSERT_TRUE(core::FileWriter::shared().flush());
    auto onDisk = core::Plist::readFile(home.path() / "config.plist");
    EXPECT_EQ((*onDisk)["MyOwnKey"].asString(), "kept");
    EXPECT_EQ((*onDisk)["ServicePath"].asString(), "/tcpbus/mobile");

    EXPECT_TRUE(c.set("ServiceHost", "127.0.0.1"));
    // There is no flush between the set and this second Config: once set has returned true, a new
    // reader of the same file must see the value.
    Config again(home.path() / "config.plist");
    EXPECT_EQ(again.string("ServiceHost"), "127.0.0.1");
}

// A file that does not parse is treated differently from a missing one: a missing file is created
// with the defaults, while this one must keep its bytes.
TEST(Config, UnreadableFileIsNotOverwritten) {
    core::testing::TempHome home;
    auto file = home.path() / "config.plist";
    ASSERT_TRUE(core::writeFileAtomic(file, std::string_view("garbage")));
    Config c(file);
    EXPECT_EQ(c.string("ServiceHost"), "localhost");  // defaults serve in memory
    EXPECT_EQ(*core::readFileBytes(file), "garbage");
}

TEST(Config, RegisteredDefaultFillsMissingOrEmptyValue) {
    core::testing::TempHome home;
    // Registrations stay for the process: a key of its own on every run of the case.
    static int runs = 0;
    const std::string key = "TestOnlyKey" + std::to_string(++runs);
    // Made before the registrations, so these must reach a Config that is already loaded.
    Config c(home.path() / "config.plist");
    EXPECT_EQ(c.string(Config::kAnswerCacheKey), "");
    Config::registerDefault(key, 7);
    // The key is present with an empty value, and empty counts as unset here, so the registered
    // default shows through.
    Config::registerDefault(Config::kAnswerCacheKey, "built-in-key");
    EXPECT_EQ(c.integer(key), 7);
    EXPECT_EQ(c.string(Config::kAnswerCacheKey), "built-in-key");
    ASSERT_TRUE(core::FileWriter::shared().flush());
    auto onDisk = core::Plist::readFile(home.path() / "config.plist");
    EXPECT_EQ((*onDisk)[key].asInteger(), 7);
    // A value the user set stays.
    c.set(key, 9);
    // A second registration replaces the default of 7 but not the 9 that was set.
    Config::registerDefault(key, 8);
    EXPECT_EQ(c.integer(key), 9);
    // Put back to empty, or the next run of this case in the same process would fail its first
    // check of this key.
    Config::registerDefault(Config::kAnswerCacheKey, "");
}

// Defaults registered lazily are read on whatever thread needs them, the main thread at the
// start included: the file they add keys to is written by the file writer, once for a burst,
// and nothing on the reading thread waits on the disk.
TEST(Config, LazyDefaultsAreWrittenOnceOffTheReadingThread) {
    core::testing::TempHome home;
    // An hour is far longer than the case takes, so the burst is still pending at the flush; with
    // a short pace the writer could start in the middle of it and write twice.
    testsupport::WriterPace pace(std::chrono::hours(1), core::FileWriter::kRetryDelay);
    core::RunLoop::main();  // the test thread is the main thread
    std::vector<std::thread::id> flushers;
    std::mutex mutex;
    // The observer is called on the thread that does the write, hence the mutex around the list.
    core::setSyncObserverForTesting([&](const std::filesystem::path& path) {
        std::lock_guard lock(mutex);
        // A substring match also catches a temporary file whose name contains config.plist.
        if (path.filename().string().find("config.plist") != std::string::npos)
            flushers.push_back(std::this_thread::get_id());
    });
    Config c(home.path() / "config.plist");
    static int runs = 0;
    const std::string prefix = "LazyKey" + std::to_string(++runs) + "-";
    for (int i = 0; i < 4; ++i) {
        const std::string key = prefix + std::to_string(i);
        Config::registerDefault(key, i);
        // The value must be readable at once, although nothing has been written yet.
        EXPECT_EQ(c.integer(key), i);
    }
    ASSERT_TRUE(core::FileWriter::shared().flush());
    // Removed before the list and the mutex it refers to go out of scope.
    core::setSyncObserverForTesting({});
    std::lock_guard lock(mutex);
    // One entry covers the new file's own defaults and all four keys.
    EXPECT_EQ(flushers.size(), 1u) << "the burst of defaults was not written once";
    for (const auto& id : flushers) EXPECT_NE(id, std::this_thread::get_id());
    const auto onDisk = core::Plist::readFile(home.path() / "config.plist");
    ASSERT_TRUE(onDisk);
    // The last key of the burst is in the file, so the single write came after every registration.
    EXPECT_EQ((*onDisk)[prefix + "3"].asInteger(), 3);
}

TEST(DeviceInfo, FactsComeFromConfigurationAndStayStable) {
    core::testing::TempHome home;
    EXPECT_EQ(core::DeviceInfo::model(), "iPad2,1");
    EXPECT_EQ(core::DeviceInfo::systemVersion(), "6.1");
    EXPECT_EQ(core::DeviceInfo::screenSize().width, 1024);
    EXPECT_EQ(core::DeviceInfo::screenSize().height, 768);
    const std::string mac = core::DeviceInfo::macAddress();
    // Six pairs of hex digits and five separators make 17 characters.
    EXPECT_EQ(mac.size(), 17u);
    EXPECT_EQ(core::DeviceInfo::interfaces().at(0).macAddress, mac);
    const std::string id = core::DeviceInfo::identifierForInstallation();
    // Both identities must survive reading the configuration again, so neither may be made afresh
    // on each load.
    Config::shared().reload();
    EXPECT_EQ(core::DeviceInfo::macAddress(), mac);
    EXPECT_EQ(core::DeviceInfo::identifierForInstallation(), id);
    Config::shared().set(Config::kDeviceModel, "iPad3,4");
    // A changed setting shows at the next call, so the model must not be remembered from the first
    // one.
    EXPECT_EQ(core::DeviceInfo::model(), "iPad3,4");
}
