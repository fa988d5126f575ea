// Costs of the values every screen passes around: copying and comparing a nested
// dictionary, and a property-list XML round trip of a settings-sized one.
#include <benchmark/benchmark.h>

#include "platform/core/Plist.h"
#include "platform/core/Value.h"

namespace {

// About 1000 entries: 100 records of 9 fields, one nested list each.
core::Value nestedDictionary() {
    core::Value root = core::Value::dictionary();
    for (int i = 0; i < 100; ++i) {
        // Fields vary with i and mix strings, numbers, booleans and a list: for i = 2 the number
        // is "13800001002", the balance 25.0 and active true. Adding 1000 keeps the numbers
        // equally long for all i.
        core::Value rec = core::Value::dictionary({
            {"number", "1380000" + std::to_string(1000 + i)},
            {"name", "营业厅" + std::to_string(i)},
            {"balance", 12.5 * i},
            {"count", i},
            {"active", i % 2 == 0},
            {"address", "北京市海淀区某某路" + std::to_string(i) + "号"},
            {"lat", 39.9 + i * 0.001},
            {"lng", 116.3 + i * 0.001},
            {"items", core::Value::array({1, 2, 3, "四"})},
        });
        // The index makes each key distinct, "record0" to "record99", so no record replaces
        // another.
        root.set("record" + std::to_string(i), std::move(rec));
    }
    return root;
}

void BM_ValueCopy(benchmark::State& state) {
    const core::Value v = nestedDictionary();
    for (auto _ : state) {
        // The copy dies at the end of each turn, so its destruction is timed too.
        core::Value copy = v;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_ValueCopy);

void BM_ValueCompare(benchmark::State& state) {
    const core::Value a = nestedDictionary();
    // Equal operands leave the comparison no difference to stop at early.
    const core::Value b = a;
    for (auto _ : state) benchmark::DoNotOptimize(a == b);
}
BENCHMARK(BM_ValueCompare);

void BM_PlistXmlWrite(benchmark::State& state) {
    const core::Value v = nestedDictionary();
    for (auto _ : state) benchmark::DoNotOptimize(core::Plist::toXml(v));
}
BENCHMARK(BM_PlistXmlWrite);

void BM_PlistXmlRoundTrip(benchmark::State& state) {
    const core::Value v = nestedDictionary();
    for (auto _ : state) {
        auto back = core::Plist::parse(core::Plist::toXml(v));
        // This check runs inside the timed loop, so the figure includes one comparison as well as
        // writing and parsing. An empty result is tested first, before it is dereferenced.
        if (!back || !(*back == v)) state.SkipWithError("round trip changed the value");
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_PlistXmlRoundTrip);

}  // namespace
