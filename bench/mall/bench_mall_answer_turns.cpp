// The main loop's longest turn while a large mall answer arrives: a request sent through a mall
// session object (`ROZavuHDUserAuthentication::getRequest`) to the in-process stand-in over
// TLS, the answer of 3 MB or 8 MB read on its worker and handed to a screen on the main thread,
// which runs the answer handling every mall screen runs (`MallAnswerHandler::finished`) and
// reads the top of the payload (its rows or its record's members), and lets the outcome go.
// Every turn of the main loop is timed from the send until the screen has had the answer and
// no worker of the road runs (the read, the release of the tree); the longest is the figure.
// Two shapes, each accepted and refused (the same tree with one member of the wrong kind):
// - gift rows: a gift list ("lptj") of 500 rows, the most a list holds, each a gift record
//   whose pictures' list ("wareImages", small objects with names of some 200 bytes) fills the
//   row to its share of the size;
// - small objects: a gift record ("lpxqym") whose parameters ("wareParams") are small objects
//   of two members (a value of 200 bytes) up to the size.
#include "mall/frame/protocol/MallAnswerHandler.h"
#include "mall/frame/protocol/ROZavuHDUserAuthentication.h"
#include "bench/BenchStandIn.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Background.h"
#include "platform/core/Config.h"
#include "platform/core/RunLoop.h"
#include "standin/MallService.h"
#include "tests/support/StandInConfig.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace mall::frame;
using Clock = std::chrono::steady_clock;

benchsupport::StandInHome& env() {
    static benchsupport::StandInHome e{"bench-mall-answers"};
    return e;
}

enum Shape { kGiftRows = 0, kSmallObjects = 1 };

const char* interfaceOf(Shape shape) {
    return shape == kGiftRows ? "lptj" : "lpxqym";
}

nlohmann::json giftRecord(int i) {
    return {{"wareId", 100000 + i},
            {"wareName", "移动电源 10000毫安 双接口 " + std::to_string(i)},
            {"funcDesc", "轻薄机身，支持快充，附赠数据线"},
            {"mainPicFile", "2026/12/" + std::to_string(i) + ".jpg"},
            {"wareIntegralValue", "3280"},
            {"hCurValue", "3280"},
            {"qCurValue", "3500"},
            {"rCurValue", "3400"},
            {"wareSupportBrand", {"H", "Q", "R"}},
            {"integralValue", "3280"},
            {"provinceName", "北京"}};
}

// Names and values long enough that 8 MB of small objects stay within the values an answer may
// hold (`kMallMaxJsonValues`).
const std::string kLongName(200, 'n');

// An answer body of about `bytes` of `shape`; `accepted` false gives the same tree with one
// member of the wrong kind, which the shape check refuses.
std::string answerBody(Shape shape, std::size_t bytes, bool accepted) {
    nlohmann::json retInfo;
    if (shape == kGiftRows) {
        constexpr int kRows = 500;
        const std::size_t perRow = bytes / kRows;
        retInfo = nlohmann::json::array();
        for (int i = 0; i < kRows; ++i) {
            nlohmann::json row = giftRecord(i);
            nlohmann::json pictures = nlohmann::json::array();
            std::size_t size = row.dump().size() + 16;
            for (int p = 0; size < perRow; ++p) {
                nlohmann::json picture = {{"fileName", kLongName + std::to_string(p) + ".jpg"}};
                size += picture.dump().size() + 1;
                pictures.push_back(std::move(picture));
            }
            row["wareImages"] = std::move(pictures);
            retInfo.push_back(std::move(row));
        }
        if (!accepted) retInfo.back()["wareName"] = 7;
    } else {
        retInfo = giftRecord(0);
        nlohmann::json params = nlohmann::json::array();
        std::size_t size = retInfo.dump().size() + 16;
        for (int p = 0; size < bytes; ++p) {
            nlohmann::json param = {{"k", "参数" + std::to_string(p)}, {"v", kLongName}};
            size += param.dump().size() + 1;
            params.push_back(std::move(param));
        }
        retInfo["wareParams"] = std::move(params);
        if (!accepted) retInfo.erase("wareName");
    }
    return nlohmann::json{{"isSuccess", "1"}, {"retInfo", std::move(retInfo)}}.dump();
}

// A mall screen: the answer handling, then the top of the payload.
struct Screen : MallRequestReceiver {
    bool ended = false;
    bool payload = false;
    std::size_t read = 0;
    void requestFinished(const MallFinishedRequest& request) override {
        ROZavuHDUserAuthentication session;
        const MallAnswerOutcome outcome =
            MallAnswerHandler(MallAnswerHandling::publicScreen(2015)).finished(session, request);
        payload = outcome.action == MallAnswerAction::Payload;
        read = outcome.retInfo.size();
        ended = true;
    }
    void requestFailed(const MallFinishedRequest&) override { ended = true; }
};

double millisecondsOf(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, std::size_t(q * double(v.size() - 1) + 0.5))];
}

void BM_LongestTurnWhileAnAnswerArrives(benchmark::State& state) {
    env();
    const auto shape = static_cast<Shape>(state.range(0));
    const std::size_t bytes = std::size_t(state.range(1)) * 1000 * 1000;
    const bool accepted = state.range(2) != 0;
    const std::string name = interfaceOf(shape);
    standin::MallOverride answer;
    answer.body = answerBody(shape, bytes, accepted);
    env().standIn.server().mall().setOverride(name, answer);
    ROZavuHDUserAuthentication session;
    std::vector<double> turns;
    for (auto _ : state) {
        auto screen = std::make_shared<Screen>();
        auto bean = session.getHttpPostParamData(name);
        if (shape == kSmallObjects) {
            bean["wareId"] = 100000;
            bean["switchPara"] = 3;
        }
        const auto start = Clock::now();
        session.getRequest(name, bean.dump(), screen);
        Clock::duration longest = Clock::now() - start;
        while (!screen->ended || core::background::running() > 0) {
            const auto turn = Clock::now();
            if (core::RunLoop::main().runOnce() > 0)
                longest = std::max(longest, Clock::now() - turn);
            else
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            if (Clock::now() - start > std::chrono::seconds(60)) break;
        }
        if (!screen->ended || screen->payload != accepted || (accepted && screen->read == 0)) {
            state.SkipWithError("the answer did not arrive as it should");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(longest).count());
        turns.push_back(millisecondsOf(longest));
    }
    state.counters["turn_p50_ms"] = quantile(turns, 0.5);
    state.counters["turn_p75_ms"] = quantile(turns, 0.75);
    state.counters["turn_max_ms"] = quantile(turns, 1.0);
    state.counters["body_MB"] = double(answer.body->size()) / 1e6;
    env().standIn.server().mall().clearOverrides();
}

BENCHMARK(BM_LongestTurnWhileAnAnswerArrives)
    ->ArgNames({"shape", "MB", "accepted"})
    ->ArgsProduct({{kGiftRows, kSmallObjects}, {3, 8}, {1, 0}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace
