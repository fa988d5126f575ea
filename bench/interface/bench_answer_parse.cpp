// Parse time of answers by their width: many siblings in one element, many attributes on one
// element, at sizes around the parse budget and at the answer size limit. Each case runs the
// pre-scan and (when it admits the text) the XML library's parse and the document's release,
// as every answer reader does; a refused text counts with the time its refusal took.
#include <benchmark/benchmark.h>

#include <string>

#include "interface/iface_envelope.h"
#include "interface/iface_transport.h"

namespace {

std::string siblings(std::size_t count) {
    std::string text = "<ROOT><LIST>";
    text.reserve(count * 16 + 32);
    for (std::size_t i = 0; i < count; ++i) text += "<ITEM>1</ITEM>";
    return text + "</LIST></ROOT>";
}

// Siblings of four bytes each ("<a/>"), as many as fit into the answer size limit.
std::string siblingsAtTheLimit() {
    std::string text = "<ROOT>";
    const std::size_t count = (kIfaceDefaultMaxAnswerSize - 13) / 4;
    text.reserve(kIfaceDefaultMaxAnswerSize);
    for (std::size_t i = 0; i < count; ++i) text += "<a/>";
    return text + "</ROOT>";
}

std::string attributes(std::size_t count) {
    std::string text = "<ROOT><E";
    for (std::size_t i = 0; i < count; ++i) text += " a" + std::to_string(i) + "=\"\"";
    return text + "/></ROOT>";
}

std::string attributesAtTheLimit() {
    std::string text = "<ROOT><E";
    for (std::size_t i = 0; text.size() + 32 < kIfaceDefaultMaxAnswerSize; ++i)
        text += " a" + std::to_string(i) + "=\"\"";
    return text + "/></ROOT>";
}

void parse(benchmark::State& state, const std::string& text) {
    bool admitted = false;
    for (auto _ : state) {
        IXML_Document* doc = iface_parse_text(text.data(), text.size());
        admitted = doc != nullptr;
        if (doc) ixmlDocument_free(doc);
        benchmark::ClobberMemory();
    }
    state.counters["bytes"] = static_cast<double>(text.size());
    state.counters["admitted"] = admitted ? 1 : 0;
}

void BM_Siblings(benchmark::State& state) {
    parse(state, siblings(static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(BM_Siblings)
    ->Arg(10000)
    ->Arg(14000)
    ->Arg(40000)
    ->Arg(80000)
    ->Unit(benchmark::kMillisecond);

void BM_SiblingsAtTheLimit(benchmark::State& state) {
    parse(state, siblingsAtTheLimit());
}
BENCHMARK(BM_SiblingsAtTheLimit)->Unit(benchmark::kMillisecond);

void BM_Attributes(benchmark::State& state) {
    parse(state, attributes(static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(BM_Attributes)
    ->Arg(5000)
    ->Arg(7000)
    ->Arg(10000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond);

void BM_AttributesAtTheLimit(benchmark::State& state) {
    parse(state, attributesAtTheLimit());
}
BENCHMARK(BM_AttributesAtTheLimit)->Unit(benchmark::kMillisecond);

// Many short lists: the budget's node count, not the work, bounds them.
void BM_ManyShortLists(benchmark::State& state) {
    const std::size_t lists = static_cast<std::size_t>(state.range(0));
    std::string text = "<ROOT>";
    for (std::size_t l = 0; l < lists; ++l) {
        text += "<LIST>";
        for (int i = 0; i < 100; ++i) text += "<ITEM>1</ITEM>";
        text += "</LIST>";
    }
    parse(state, text + "</ROOT>");
}
BENCHMARK(BM_ManyShortLists)->Arg(1000)->Arg(2400)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
