// The gift page's record of a large answer, and an answer of too many values.
// - record: a gift record ("lpxqym") of about 8 MB arrives through the mall request road
//   (`ROZavuHDUserAuthentication::getRequest`, the in-process stand-in over TLS, the read on its
//   worker), the answer handling every mall screen runs takes its payload, and the record is
//   kept as the gift page keeps it (`mallSharedTree`, shared with an order confirmation); then
//   the page closes: the record's last holder lets go of it on the main thread. The figure is
//   the main loop's longest turn from that moment until no worker of the road runs.
//   The record holds the gift's members and one extra member of 8 MB: 30,000 texts of some
//   250 bytes (within the values an answer may hold).
// - values: an answer of 8.3 MB whose record holds 2 million empty objects arrives the same way
//   and is refused (the failure alert); the figure is the growth of the process's peak resident
//   size (VmHWM) from before the send until the screen has the refusal.
#include "bench/BenchStandIn.h"
#include "mall/frame/protocol/MallAnswerHandler.h"
#include "mall/frame/protocol/ROZavuHDUserAuthentication.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Background.h"
#include "platform/core/Config.h"
#include "platform/core/RunLoop.h"
#include "standin/MallService.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace mall::frame;
using Clock = std::chrono::steady_clock;

benchsupport::StandInHome& env() {
    static benchsupport::StandInHome e{"bench-mall-gift-record"};
    return e;
}

// The process's peak resident size in kB.
long peakKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return 0;
}

std::string recordBody() {
    nlohmann::json extra = nlohmann::json::array();
    for (int i = 0; i < 30000; ++i) extra.push_back(std::string(260, 'x') + std::to_string(i));
    return nlohmann::json{{"isSuccess", "1"},
                          {"retInfo",
                           {{"wareId", 100000},
                            {"wareName", "移动电源 10000毫安"},
                            {"htmlDesc", "<p>说明</p>"},
                            {"extra", std::move(extra)}}}}
        .dump();
}

std::string manyValuesBody() {
    // 6 MB of empty objects after a description of 2.3 MB.
    std::string body = R"({"isSuccess":"1","retInfo":{"wareId":100000,"wareName":"礼品",)" +
                       std::string(R"("htmlDesc":")") + std::string(2'300'000, 'x') +
                       R"(","extra":[{})";
    for (int i = 1; i < 2'000'000; ++i) body += ",{}";
    return body + "]}}";
}

// The gift page as far as its record goes.
struct GiftPage : MallRequestReceiver {
    bool ended = false;
    MallAnswerAction action = MallAnswerAction::Error;
    std::shared_ptr<nlohmann::json> record;
    void requestFinished(const MallFinishedRequest& request) override {
        ROZavuHDUserAuthentication session;
        // The gift page's handling of its page answer: public, failure tag 2018.
        MallAnswerHandling handling;
        handling.loginBound = false;
        handling.failureTag = 2018;
        MallAnswerOutcome outcome = MallAnswerHandler(handling).finished(session, request);
        action = outcome.action;
        if (action == MallAnswerAction::Payload)
            record = mallSharedTree(std::move(outcome.retInfo), outcome.bodyBytes);
        ended = true;
    }
    void requestFailed(const MallFinishedRequest&) override { ended = true; }
};

// Runs the main loop until `done` and no worker runs; the longest turn.
template <typename Done>
Clock::duration runUntil(Done done) {
    Clock::duration longest{};
    const auto start = Clock::now();
    while (!done() || core::background::running() > 0) {
        const auto turn = Clock::now();
        if (core::RunLoop::main().runOnce() > 0)
            longest = std::max(longest, Clock::now() - turn);
        else
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        if (Clock::now() - start > std::chrono::seconds(60)) break;
    }
    return longest;
}

std::shared_ptr<GiftPage> openPage(const std::string& body) {
    standin::MallOverride answer;
    answer.body = body;
    env().standIn.server().mall().setOverride("lpxqym", answer);
    ROZavuHDUserAuthentication session;
    auto page = std::make_shared<GiftPage>();
    auto bean = session.getHttpPostParamData("lpxqym");
    bean["wareId"] = 100000;
    bean["switchPara"] = 3;
    session.getRequest("lpxqym", mallBeanText(bean), page);
    runUntil([&] { return page->ended; });
    env().standIn.server().mall().clearOverrides();
    return page;
}

void BM_ClosingTheGiftPage(benchmark::State& state) {
    env();
    const std::string body = recordBody();
    std::vector<double> turns;
    for (auto _ : state) {
        auto page = openPage(body);
        if (page->action != MallAnswerAction::Payload || !page->record) {
            state.SkipWithError("the record did not arrive");
            break;
        }
        const auto start = Clock::now();
        page.reset();  // the page closes: its record goes
        Clock::duration longest = Clock::now() - start;
        longest = std::max(longest, runUntil([] { return true; }));
        state.SetIterationTime(std::chrono::duration<double>(longest).count());
        turns.push_back(std::chrono::duration<double, std::milli>(longest).count());
    }
    std::sort(turns.begin(), turns.end());
    state.counters["turn_max_ms"] = turns.empty() ? 0 : turns.back();
    state.counters["body_MB"] = double(body.size()) / 1e6;
}

void BM_AnswerOfTwoMillionValues(benchmark::State& state) {
    env();
    const std::string body = manyValuesBody();
    const long before = peakKb();
    bool refused = true;
    for (auto _ : state) {
        auto page = openPage(body);
        refused = refused && page->ended && page->action == MallAnswerAction::Error;
    }
    if (!refused) state.SkipWithError("the answer was not refused");
    state.counters["peak_growth_MB"] = double(peakKb() - before) / 1000;
    state.counters["peak_MB"] = double(peakKb()) / 1000;
    state.counters["body_MB"] = double(body.size()) / 1e6;
}

BENCHMARK(BM_AnswerOfTwoMillionValues)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ClosingTheGiftPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
