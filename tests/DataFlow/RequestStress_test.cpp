// Many requests of mixed codes in flight at once, with cancels posted among them: every
// request that was not cancelled calls back exactly once on the main thread, and no
// cancelled one does.
#include "RequestRoadFixture.h"

#include <array>
#include <vector>

namespace dataflow::testing {
namespace {

TEST_F(RequestRoad, StressMixedCodesWithCancels) {
    CommonClass::setLogOnNumber("13800138000");
    // Listening codes (cancelled when a cancel follows them) and codes that always deliver.
    constexpr std::array kListening{2801, 1101, 68, 1401};
    constexpr std::array kDelivering{701, 801, 97, 98};
    auto screen = std::make_shared<FakeScreen>(
        core::Dictionary{{"getSelectMonth", "11"}, {"provinceID", "11"}});

    struct Sent {
        int code;
        bool expectCallback;
    };
    std::vector<Sent> sent;
    std::vector<int> callbacks;
    bool offMainThread = false;
    auto send = [&](int code, bool cancelledLater) {
        const std::size_t index = sent.size();
        sent.push_back({code, !cancelledLater});
        callbacks.push_back(0);
        CommonClass::dataRequest(code, screen, [&, index](std::shared_ptr<DataStruct>) {
            ++callbacks[index];
            offMainThread = offMainThread || !core::RunLoop::isMainThread();
        });
    };

    int turn = 0;
    // Four rounds closed by a cancel: their listening requests are still in their pause.
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < 40; ++i, ++turn) {
            const bool listening = turn % 3 != 0;
            send(listening ? kListening[turn % kListening.size()]
                           : kDelivering[turn % kDelivering.size()],
                 listening);
        }
        core::NotificationCenter::defaultCenter().post("cancel_notification");
        core::RunLoop::main().runOnce();
    }
    // A last round after every cancel: all of it delivers.
    for (int i = 0; i < 40; ++i, ++turn) {
        send(turn % 2 ? kListening[turn % kListening.size()]
                      : kDelivering[turn % kDelivering.size()],
             false);
    }
    ASSERT_EQ(sent.size(), 200u);
    ASSERT_TRUE(allDone());

    EXPECT_FALSE(offMainThread);
    for (std::size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE("request " + std::to_string(i) + " code " + std::to_string(sent[i].code));
        EXPECT_EQ(callbacks[i], sent[i].expectCallback ? 1 : 0);
    }
}

}  // namespace
}  // namespace dataflow::testing
