#include "DataFlow/StoredSecret.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/AtomicFile.h"
#include "tests/DataFlow/TestHome.h"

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

TEST_F(StoredSecretTest, ProcessesStartingAtOnceAgreeOnOneKey) {
    // Each process seals a value with the key it finds or makes; every value must open with
    // the one key that is left.
    constexpr int kProcesses = 8;
    std::vector<pid_t> children;
    for (int i = 0; i < kProcesses; ++i) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const std::string sealed = StoredSecret::seal("v" + std::to_string(i), "slot");
            const bool ok = core::writeFileAtomic(home_ / ("sealed" + std::to_string(i)), sealed);
            ::_exit(ok && !sealed.empty() ? 0 : 1);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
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
