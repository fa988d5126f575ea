// A program started for the user gets back what the process recorded as it was started: each
// recorded variable with its value then (or left out, when it was not set) while the others
// are as they are now, and each recorded limit.
#include "platform/core/UserPrograms.h"

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

namespace {

using namespace core;

class UserProgramsTest : public ::testing::Test {
  protected:
    void TearDown() override {
        userprograms::resetForTesting();
        for (const char* name : {"USER_PROGRAMS_SET", "USER_PROGRAMS_UNSET", "USER_PROGRAMS_NEW"})
            unsetenv(name);
    }
};

TEST_F(UserProgramsTest, AStartedProgramGetsTheRecordedVariablesAndLimitsBack) {
    ASSERT_EQ(setenv("USER_PROGRAMS_SET", "as started", 1), 0);
    ASSERT_EQ(unsetenv("USER_PROGRAMS_UNSET"), 0);
    rlimit files{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &files), 0);
    ASSERT_GT(files.rlim_cur, 1u);
    userprograms::keepVariable("USER_PROGRAMS_SET");
    userprograms::keepVariable("USER_PROGRAMS_UNSET");
    userprograms::keepLimit(RLIMIT_NOFILE);

    // What the process then sets for itself; a second record keeps the first.
    ASSERT_EQ(setenv("USER_PROGRAMS_SET", "changed", 1), 0);
    ASSERT_EQ(setenv("USER_PROGRAMS_UNSET", "changed", 1), 0);
    ASSERT_EQ(setenv("USER_PROGRAMS_NEW", "new", 1), 0);
    userprograms::keepVariable("USER_PROGRAMS_SET");
    const rlimit lowered{files.rlim_cur - 1, files.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);

    testsupport::TempDir dir("user-programs");
    const auto out = dir.path() / "seen";
    const pid_t pid = userprograms::spawn(
        {"sh", "-c",
         "printf '%s|%s|%s|%s\\n' \"${USER_PROGRAMS_SET-<none>}\" \"${USER_PROGRAMS_UNSET-<none>}\" "
         "\"$USER_PROGRAMS_NEW\" \"$(ulimit -Sn)\" > \"$1\"",
         "sh", out.string()});
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    setrlimit(RLIMIT_NOFILE, &files);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(testsupport::readFile(out),
              "as started|<none>|new|" + std::to_string(files.rlim_cur) + "\n");
    // The process itself keeps what it set.
    EXPECT_STREQ(std::getenv("USER_PROGRAMS_SET"), "changed");

    // A program that cannot be started is told at once, and nothing is left to reap.
    EXPECT_EQ(userprograms::spawn({"user-programs-no-such-program"}), -1);
    EXPECT_EQ(userprograms::spawn({(dir.path() / "seen").string()}), -1);  // not executable
}

}  // namespace
