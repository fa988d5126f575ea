/*
 * Checks where the program keeps its folders and which names it accepts inside them. The cases
 * that touch folders work under a TempHome, which acts as the home until it is cleared. The home
 * and the umask belong to the whole process, so a case that changes them puts them back before it
 * ends.
 */
#include "platform/core/AppPaths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

#include "tests/platform/core/TempHome.h"

using core::AppPaths;

TEST(AppPaths, PlainNameCheck) {
    // The last row passes its length, 3: without it the string would stop at the null byte and
    // test "a", which is plain.
    struct Case {
        std::string text;
        bool plain;
    } cases[] = {{"13800000000", true},
                 {"SysSet.plist", true},
                 {"中文.txt", true},
                 {"..a", true},
                 {"", false},
                 {".", false},
                 {"..", false},
                 {"a/b", false},
                 {"/etc", false},
                 {"a\\b", false},
                 {std::string("a\0b", 3), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(core::isPlainName(c.text), c.plain);
    }
}

TEST(AppPaths, HomeForTestingAndDocumentsCreated) {
    core::testing::TempHome home;
    EXPECT_EQ(AppPaths::home(), home.path());
    EXPECT_EQ(AppPaths::documents(), home.path() / "Documents");
    EXPECT_TRUE(std::filesystem::is_directory(home.path() / "Documents"));
}

TEST(AppPaths, FoldersTheClientMakesArePrivate) {
    namespace fs = std::filesystem;
    core::testing::TempHome home;
    fs::create_directories(home.path() / "shared");
    // Set explicitly, since the mode create_directories gives depends on the umask of the moment.
    fs::permissions(home.path() / "shared", fs::perms(0755));
    // With a permissive umask, new folders are still private; an existing one keeps its mode.
    const mode_t umaskBefore = ::umask(0);
    // The result is kept and asserted later: a failing ASSERT returns at once and would leave the
    // process with umask 0.
    const bool made = AppPaths::makeFolder(home.path() / "shared" / "a" / "b");
    AppPaths::makeFolder(home.path() / "Documents" / "13800000000");
    ::umask(umaskBefore);
    ASSERT_TRUE(made);
    for (const fs::path& folder :
         {home.path() / "shared" / "a", home.path() / "shared" / "a" / "b",
          home.path() / "Documents", home.path() / "Documents" / "13800000000"}) {
        SCOPED_TRACE(folder.string());
        // With umask 0 nothing is masked off, so exactly 0700 here must come from makeFolder
        // itself, for the folders in between too.
        EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    }
    EXPECT_EQ(fs::status(home.path() / "shared").permissions() & fs::perms::all, fs::perms(0755));
    EXPECT_FALSE(AppPaths::makeFolder(""));
}

TEST(AppPaths, CommandLineHomeIsUsedWhenNoTestHome) {
    core::testing::TempHome scratch;
    auto chosen = scratch.path() / "fromArgs";
    const std::string arg = chosen.string();
    const char* argv[] = {"client", "--other", "--home", arg.c_str()};
    AppPaths::configure(4, argv);
    // An empty path clears the test home that TempHome set, so the command line decides.
    AppPaths::setHomeForTesting({});
    EXPECT_EQ(AppPaths::home(), chosen);
    EXPECT_TRUE(std::filesystem::is_directory(chosen));
    // The joined form, "--home=path", must work as well, and a later configure replaces the
    // earlier choice.
    const std::string eq = "--home=" + (scratch.path() / "second").string();
    const char* argv2[] = {"client", eq.c_str()};
    AppPaths::configure(2, argv2);
    EXPECT_EQ(AppPaths::home(), scratch.path() / "second");
    AppPaths::setHomeForTesting(scratch.path());
}

TEST(AppPaths, ResourcesFromSourceTreeAndOnlyPlainNames) {
    const char* src = std::getenv("SELFSERVICE_SOURCE_DIR");
    if (src && !std::getenv("SELFSERVICE_RESOURCES")) {
        EXPECT_EQ(AppPaths::resources(), std::filesystem::path(src) / "resources");
    }
    // Refused although the file may well exist: the name leads out of the resources folder.
    EXPECT_FALSE(AppPaths::resource("../CMakeLists.txt"));
    EXPECT_FALSE(AppPaths::resource("no-such-resource.txt"));
}
