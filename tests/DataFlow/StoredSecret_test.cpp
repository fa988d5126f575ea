#include "DataFlow/StoredSecret.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/AppPaths.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/FileWriter.h"
#include "tests/DataFlow/TestHome.h"
#include "tests/support/CaseCopy.h"

namespace dataflow {
namespace {

using StoredSecretTest = testing::TestHome;

TEST_F(StoredSecretTest, SealedValueOpensOnlyInItsSlotAndUnchanged) {
    const std::string sealed = StoredSecret::seal("pass中1", "F001-3");
    ASSERT_FALSE(sealed.empty());
    EXPECT_EQ(StoredSecret::open(sealed, "F001-3"), "pass中1");

    std::string flipped = sealed;
    flipped[flipped.size() / 2] = flipped[flipped.size() / 2] == 'A' ? 'B' : 'A';
    struct Case {
        const char* name;
        std::string sealed;
        std::string slot;
    };
    for (const Case& c : {Case{"other slot", sealed, "token"}, Case{"empty slot", sealed, ""},
                          Case{"changed byte", flipped, "F001-3"},
                          Case{"not Base64", "not base64!", "F001-3"},
                          Case{"too short", "cGFzcw==", "F001-3"}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StoredSecret::open(c.sealed, c.slot), std::nullopt);
    }
}

TEST_F(StoredSecretTest, DamagedKeyFileIsKeptAndReported) {
    const auto keyFile = home_ / StoredSecret::kKeyFileName;
    const std::string sealed = StoredSecret::seal("secret", "F001-3");
    ASSERT_FALSE(sealed.empty());
    ASSERT_TRUE(core::writeFileAtomic(keyFile, std::string_view("short"), 0600));

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(StoredSecret::seal("other", "F001-3"), "");
    EXPECT_EQ(StoredSecret::open(sealed, "F001-3"), std::nullopt);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("damaged"), std::string::npos) << said;
    EXPECT_EQ(core::readFileBytes(keyFile), "short");
}

// A copy of this program playing one of the processes: "INDEX READY GO HOME", the descriptors
// it says ready on and then waits on until every process is ready, then the home (last, whole
// to the end, so that a folder name with spaces reads back as it is).
constexpr const char* kSealAs = "STORED_SECRET_SEAL_AS";

TEST_F(StoredSecretTest, ProcessesStartingAtOnceAgreeOnOneKey) {
    // Each process seals a value with the key it finds or makes; every value must open with
    // the one key that is left. The processes are fresh copies of this program, never forks of
    // it: a fork among this program's threads can leave the child a lock that another thread
    // held at that moment (the memory allocator's under the sanitizers).
    if (const char* role = std::getenv(kSealAs)) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        int index = 0, ready = -1, go = -1;
        char home[4096] = {};
        if (std::sscanf(role, "%d %d %d %4095[^\n]", &index, &ready, &go, home) != 4) ::_exit(2);
        core::FileWriter::shared().flush();  // this case's own home is left alone from now on
        core::AppPaths::setHomeForTesting(home);
        // Ready, then released with the others at once: the write end closes.
        if (::write(ready, "r", 1) != 1) ::_exit(3);
        ::close(ready);
        char byte = 0;
        while (::read(go, &byte, 1) > 0) {
        }
        const std::string sealed = StoredSecret::seal("v" + std::to_string(index), "slot");
        const bool ok = core::writeFileAtomic(std::filesystem::path(home) /
                                                  ("sealed" + std::to_string(index)),
                                              sealed);
        core::FileWriter::shared().flush();  // the key's flush
        std::error_code ec;
        std::filesystem::remove_all(dir_.path(), ec);
        ::_exit(ok && !sealed.empty() ? 0 : 1);
    }
    constexpr int kProcesses = 8;
    int ready[2], go[2];
    ASSERT_EQ(::pipe2(ready, 0), 0);
    ASSERT_EQ(::pipe2(go, 0), 0);
    // The copies keep the ends they use: the ready pipe's write end and the go pipe's read end.
    ::fcntl(ready[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(go[1], F_SETFD, FD_CLOEXEC);
    std::vector<pid_t> children;
    for (int i = 0; i < kProcesses; ++i) {
        const std::string role = std::string(kSealAs) + "=" + std::to_string(i) + " " +
                                 std::to_string(ready[1]) + " " + std::to_string(go[0]) + " " +
                                 home_.string();
        const auto child = testsupport::startCaseInFreshCopy({role});
        EXPECT_TRUE(child);
        if (child) children.push_back(*child);
    }
    ::close(ready[1]);
    ::close(go[0]);
    // Every copy says it is ready (or ends); then all go at once.
    int readyCount = 0;
    char byte = 0;
    while (readyCount < int(children.size()) && ::read(ready[0], &byte, 1) == 1) ++readyCount;
    ::close(ready[0]);
    ::close(go[1]);
    EXPECT_EQ(readyCount, kProcesses);
    for (pid_t child : children) {
        const auto status = testsupport::waitForChild(child, std::chrono::seconds(120));
        ASSERT_TRUE(status) << "a process never ended";
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status;
    }
    for (int i = 0; i < kProcesses; ++i) {
        SCOPED_TRACE(i);
        const auto sealed = core::readFileBytes(home_ / ("sealed" + std::to_string(i)));
        ASSERT_TRUE(sealed);
        EXPECT_EQ(StoredSecret::open(*sealed, "slot"), "v" + std::to_string(i));
    }
}

}  // namespace
}  // namespace dataflow
