// The request road's own cost: from CommonClass::dataRequest to the callback on the main run
// loop, less the fixed pause of 0.3 s, beside the bare entry function of the same operation
// against the same in-process stand-in (balance, code 701), timed interleaved. The road's own
// cost is the difference of the two; the packing and the conversion alone are measured on
// their own.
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

// The entry function alone, as a worker calls it.
void bareBalanceCall(PackageData& package) {
    AmountAnswer* answer = nullptr;
    iface_query_balance(package.dataPacked().as<RequestHeader>(), &answer);
    benchmark::DoNotOptimize(answer);
    iface_query_balance_free(answer);
}

// dataRequest to callback, the fixed pause taken out.
std::chrono::steady_clock::duration roadRequest(int code) {
    bool done = false;
    const auto start = std::chrono::steady_clock::now();
    CommonClass::dataRequest(code, nullptr, [&](std::shared_ptr<DataStruct>) { done = true; });
    core::RunLoop::main().runUntil([&] { return done; }, std::chrono::seconds(30));
    return std::chrono::steady_clock::now() - start - RequestData::pause();
}

// The road of a balance query beside the bare entry function of the same query, one after
// the other in each iteration (their order alternating) so that both see the same load. The
// counters give the medians and 75th percentiles of each and their ratios.
void BM_RoadBalanceBesideBareCall(benchmark::State& state) {
    env();
    PackageData package;
    package.packaging(nullptr, 701);
    std::vector<double> bare, road;
    bool roadFirst = false;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn == 0) == roadFirst) {
                road.push_back(std::chrono::duration<double, std::milli>(roadRequest(701)).count());
            } else {
                const auto start = std::chrono::steady_clock::now();
                bareBalanceCall(package);
                bare.push_back(std::chrono::duration<double, std::milli>(
                                   std::chrono::steady_clock::now() - start)
                                   .count());
            }
        }
        roadFirst = !roadFirst;
    }
    core::RunLoop::main().runUntil([] { return RequestData::inFlight() == 0; });
    state.counters["bare_ms"] = benchcurl::quantile(bare, 0.5);
    state.counters["bare_p75_ms"] = benchcurl::quantile(bare, 0.75);
    state.counters["road_ms"] = benchcurl::quantile(road, 0.5);
    state.counters["road_p75_ms"] = benchcurl::quantile(road, 0.75);
    state.counters["ratio"] = benchcurl::quantile(road, 0.5) / benchcurl::quantile(bare, 0.5);
    state.counters["ratio_p75"] = benchcurl::quantile(road, 0.75) / benchcurl::quantile(bare, 0.75);
}
BENCHMARK(BM_RoadBalanceBesideBareCall)->Unit(benchmark::kMillisecond)->Iterations(30);

// A code without an operation: thread, pause, notification registration and the hand-over
// to the main thread only.
void BM_RoadWithoutTransfer(benchmark::State& state) {
    env();
    for (auto _ : state) {
        state.SetIterationTime(std::chrono::duration<double>(roadRequest(7)).count());
    }
    core::RunLoop::main().runUntil([] { return RequestData::inFlight() == 0; });
}
BENCHMARK(BM_RoadWithoutTransfer)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(30);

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
