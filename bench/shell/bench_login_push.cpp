// A login answer's push items ("LoginPushList" of code 53) handed to the login page: the
// longest turn of the main loop from the answer's callback until the message store and the
// notifications' file are written (the turns in between included), and, beside it, the time
// until both are written. With 2, 100 and 1,000 items.
#include "DataFlow/CommonClass.h"
#include "DataFlow/DataStruct.h"
#include "DataFlow/MessageStore.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Background.h"
#include "platform/core/Config.h"
#include "platform/core/LocalNotifications.h"
#include "platform/core/RunLoop.h"
#include "shell/login/LoginViewController.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Gives a fresh folder of its own to the run. mkdtemp replaces the six X in place, so `pattern`
// holds the finished path afterwards; a failure aborts, since the benchmark has no home to write
// to without it.
std::filesystem::path pushBenchFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "bench-login-push").string() + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    return pattern;
}

// Builds a successful answer (return code 0) whose items differ in id and text: 2 items give P0
// and P1.
std::shared_ptr<dataflow::DataStruct> pushAnswer(int items) {
    core::Array list;
    for (int i = 0; i < items; ++i) {
        list.push_back(core::Value::dictionary({{"PushId", "P" + std::to_string(i)},
                                                {"PushInfo", "尊敬的客户，本月流量优惠活动第" +
                                                                 std::to_string(i) + "期已开始"},
                                                {"PushType", "1"},
                                                {"PushFlag", "0"}}));
    }
    auto answer = std::make_shared<dataflow::DataStruct>();
    answer->setIntReturn(0);
    answer->setArrayReturnData(core::Value::dictionary({{"LoginPushList", core::Value(list)}}));
    return answer;
}

double millisecondsOf(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The home is redirected before the settings are reloaded and the page is made, so that the
// benchmark works in its temporary folder. One answer and one page serve all iterations; only the
// stored results are cleared between them.
void BM_LoginPushItems(benchmark::State& state) {
    core::RunLoop::main().adoptCurrentThreadAsMain();
    const auto home = pushBenchFolder();
    core::AppPaths::setHomeForTesting(home);
    core::Config::shared().reload();
    dataflow::CommonClass::setLogOnNumber("13800138000");
    auto& notifications = core::LocalNotifications::shared();
    const auto answer = pushAnswer(int(state.range(0)));
    auto page = std::make_shared<shell::LoginViewController>();
    double worstTurn = 0, worstWritten = 0;
    for (auto _ : state) {
        // Untimed reset: the flush comes before the clock starts, so that writing the cancellation
        // is not charged to the next answer. Removing a store file that does not exist yet is no
        // error.
        notifications.cancelAll();
        notifications.flush();
        std::filesystem::remove(dataflow::MessageStore::filePath());

        // The answer's callback is one turn; then every turn of the loop until the worker
        // has written both files.
        const auto start = Clock::now();
        page->receivePushRequestData(answer);
        Clock::duration longest = Clock::now() - start;
        // Only turns that ran a task compete for the longest: a callback of 3 ms followed by turns
        // of 1 and 5 ms gives 5. Empty polls sleep briefly instead of spinning beside the worker.
        while (core::background::running() > 0) {
            const auto turn = Clock::now();
            if (core::RunLoop::main().runOnce() > 0)
                longest = std::max(longest, Clock::now() - turn);
            else
                std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        // This wait counts towards the time until written, but not as a turn.
        notifications.flush();
        const double written = millisecondsOf(Clock::now() - start);
        // The manual time is in seconds and is the longest single turn, not the sum; the counters
        // keep the worst iteration.
        state.SetIterationTime(std::chrono::duration<double>(longest).count());
        worstTurn = std::max(worstTurn, millisecondsOf(longest));
        worstWritten = std::max(worstWritten, written);
        // At most 50 notifications are expected: 2 items give 2, while 100 and 1,000 both give 50.
        // A mismatch voids the measurement.
        if (notifications.scheduled().size() != std::min<std::size_t>(state.range(0), 50)) {
            state.SkipWithError("the notifications were not scheduled");
            break;
        }
    }
    state.counters["worst_turn_ms"] = worstTurn;
    state.counters["worst_written_ms"] = worstWritten;
    // The cancellation is written while the home is still the temporary one; the folder goes last.
    notifications.cancelAll();
    notifications.flush();
    page.reset();
    core::AppPaths::setHomeForTesting({});
    std::filesystem::remove_all(home);
}
BENCHMARK(BM_LoginPushItems)
    ->Arg(2)
    ->Arg(100)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

}  // namespace
