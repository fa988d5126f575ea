// The request road's cost: from CommonClass::dataRequest to the callback on the main run loop,
// the pause of 0.3 s included, beside a hand-written floor that does the least the same result
// can cost: a thread of its own that takes the same pause, makes the same call of the interface
// library to the same in-process stand-in (balance, code 701) and hands the answer over to the
// main run loop as the road does, waiting until it is taken. The two are timed interleaved;
// the packing and the conversion alone are measured on their own.
#include "DataFlow/CommonClass.h"
#include "bench/BareCurl.h"
#include "bench/BenchStandIn.h"
#include "DataFlow/PackageData.h"
#include "DataFlow/ParserData.h"
#include "DataFlow/RequestData.h"
#include "interface/iface.h"
#include "platform/core/AppPaths.h"
#include "platform/core/RunLoop.h"
#include "standin/Server.h"
#include "tests/support/StandInConfig.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace dataflow;

struct Environment {
    benchsupport::BenchStandIn standIn{"bench-request"};

    Environment() {
        core::RunLoop::main();  // this thread is the main thread
        core::AppPaths::setHomeForTesting(standIn.root() / "home");
        const auto documents = standIn.root() / "home" / "Documents";
        standIn.setUpInterface(documents / "cusionFile", documents / "checkFilePath");
        SavedDictionary::shared().load();
        CommonClass::setLogOnNumber("13800138000");
        SessionDictionary::shared().set("LocProvince", "11");
        SessionDictionary::shared().set("LocCity", "1101");
    }
    ~Environment() {
        iface_shutdown();
        core::AppPaths::setHomeForTesting({});
    }
};

Environment& env() {
    static Environment e;
    return e;
}

// dataRequest to the callback on the main thread, the pause included.
std::chrono::steady_clock::duration roadRequest(int code) {
    bool done = false;
    const auto start = std::chrono::steady_clock::now();
    CommonClass::dataRequest(code, nullptr, [&](std::shared_ptr<DataStruct>) { done = true; });
    core::RunLoop::main().runUntil([&] { return done; }, std::chrono::seconds(30));
    return std::chrono::steady_clock::now() - start;
}

// The floor of the road, written by hand: a thread of its own takes the same pause, runs `call`
// (nothing when null) and hands its answer to the main thread, waiting until the main thread
// has taken it, as the road's worker does; the time runs from the thread's start to the
// hand-over on the main thread. The thread is joined after the time is taken.
template <typename Answer>
std::chrono::steady_clock::duration floorRequest(Answer* (*call)(), void (*release)(Answer*)) {
    bool done = false;
    const auto start = std::chrono::steady_clock::now();
    std::thread worker([&] {
        std::this_thread::sleep_for(RequestData::pause());
        Answer* answer = call != nullptr ? call() : nullptr;
        core::RunLoop::main().postAndWait([&] {
            benchmark::DoNotOptimize(answer);
            done = true;
        });
        if (release != nullptr) release(answer);
    });
    core::RunLoop::main().runUntil([&] { return done; }, std::chrono::seconds(30));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    worker.join();
    return elapsed;
}

// The balance query as the road's worker makes it, on a request record packed once.
AmountAnswer* bareBalanceCall() {
    static PackageData* const package = [] {
        auto* p = new PackageData;  // made once, never freed
        p->packaging(nullptr, 701);
        return p;
    }();
    AmountAnswer* answer = nullptr;
    iface_query_balance(package->dataPacked().as<RequestHeader>(), &answer);
    return answer;
}

// The road of `code` beside its floor, one after the other in each iteration (their order
// alternating) so that both see the same load. The counters give the medians and 75th
// percentiles of each in milliseconds, and their ratios.
template <typename Answer>
void roadBesideFloor(benchmark::State& state, int code, Answer* (*call)(),
                     void (*release)(Answer*)) {
    env();
    std::vector<double> floor, road;
    const auto ms = [](std::chrono::steady_clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    };
    bool roadFirst = false;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn == 0) == roadFirst)
                road.push_back(ms(roadRequest(code)));
            else
                floor.push_back(ms(floorRequest(call, release)));
        }
        roadFirst = !roadFirst;
    }
    core::RunLoop::main().runUntil([] { return RequestData::inFlight() == 0; });
    state.counters["floor_ms"] = benchcurl::quantile(floor, 0.5);
    state.counters["floor_p75_ms"] = benchcurl::quantile(floor, 0.75);
    state.counters["road_ms"] = benchcurl::quantile(road, 0.5);
    state.counters["road_p75_ms"] = benchcurl::quantile(road, 0.75);
    state.counters["road_less_floor_ms"] =
        benchcurl::quantile(road, 0.5) - benchcurl::quantile(floor, 0.5);
    state.counters["ratio"] = benchcurl::quantile(road, 0.5) / benchcurl::quantile(floor, 0.5);
    state.counters["ratio_p75"] =
        benchcurl::quantile(road, 0.75) / benchcurl::quantile(floor, 0.75);
    state.SetLabel("pause " + std::to_string(RequestData::pause().count()) + " ms included");
}

void BM_RoadBalanceBesideFloor(benchmark::State& state) {
    roadBesideFloor<AmountAnswer>(state, 701, &bareBalanceCall, &iface_query_balance_free);
}
BENCHMARK(BM_RoadBalanceBesideFloor)->Unit(benchmark::kMillisecond)->Iterations(30);

// A code without an operation (thread, pause, notification registration and the hand-over to
// the main thread only) beside the floor without a call.
void BM_RoadWithoutTransferBesideFloor(benchmark::State& state) {
    roadBesideFloor<AmountAnswer>(state, 7, nullptr, nullptr);
}
BENCHMARK(BM_RoadWithoutTransferBesideFloor)->Unit(benchmark::kMillisecond)->Iterations(30);

// Packing a points-history request and converting an answer of 30 items (a code without an
// action id, so that no statistics write is timed).
void BM_PackAndConvertPointsHistory(benchmark::State& state) {
    env();
    PointsHistoryAnswer answer{};
    answer.header.status = 200;
    PointsItem items[30]{};
    for (int i = 0; i < 30; ++i) {
        std::strcpy(items[i].SCORE_TIME, "2026-12-01 10:00:00");
        std::strcpy(items[i].SCORE, "120");
        if (i + 1 < 30) items[i].next = &items[i + 1];
    }
    answer.body.entries = &items[0];
    for (auto _ : state) {
        PackageData package;
        package.packaging(nullptr, 9);
        ParserData parser;
        parser.parser(9, &answer, 0);
        benchmark::DoNotOptimize(parser.dataStruct());
    }
}
BENCHMARK(BM_PackAndConvertPointsHistory)->Unit(benchmark::kMicrosecond);

}  // namespace
