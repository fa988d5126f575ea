// The logged-in number read on request workers while the main thread logs in and out:
// every reader gets a whole number, never a half-read session.
#include "DataFlow/CommonClass.h"
#include "TestHome.h"

#include <atomic>
#include <set>
#include <thread>

namespace dataflow {
namespace {

using testing::TestHome;

class SessionThreads : public TestHome {};

TEST_F(SessionThreads, MainNumberStaysWholeWhileTheUserLogsOut) {
    constexpr int kRounds = 2000;
    // Long enough that a read of a number already logged out would touch freed memory.
    const std::string number = "1380000000000000000000";
    CommonClass::setKeyWords("13900000001", "F001-1");

    std::atomic<bool> done{false};
    std::thread session([&] {
        for (int i = 0; i < kRounds; ++i) {
            CommonClass::setLogOnNumber(number);
            CommonClass::setLogOnNumber(std::nullopt);
        }
        done = true;
    });
    std::atomic<int> wrong{0};
    std::thread reader([&] {
        while (!done) {
            const std::string main = CommonClass::getMainMobileNumber();
            if (main != number && main != "13900000001") ++wrong;
        }
    });
    std::thread recorder([&] {
        for (int i = 0; i < 200; ++i) CommonClass::tollUserAction(1001, "s", "e", true);
    });
    session.join();
    reader.join();
    recorder.join();

    EXPECT_EQ(wrong, 0);
    // Actions go to the number's group or to the guest group, nowhere else.
    std::set<std::string> groups;
    const core::Value log = CommonClass::getCommonDict().get("userActionToll");
    for (const auto& g : log.asArray()) {
        groups.insert(g["userPhoneNumber"].toString());
    }
    for (const auto& g : groups) {
        SCOPED_TRACE(g);
        EXPECT_TRUE(g.empty() || g == number);
    }
}

}  // namespace
}  // namespace dataflow
