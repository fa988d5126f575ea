// Parse time of answers by their width: many siblings in one element, many attributes on one
// element, lists of records, at sizes around the parse budget, at the budget's edge for each
// shape and at the answer size limit. Each case runs the
// pre-scan and (when it admits the text) the XML library's parse and the document's release,
// as every answer reader does; a refused text counts with the time its refusal took.
#include <benchmark/benchmark.h>

#include <string>

#include "interface/iface_envelope.h"
#include "interface/iface_transport.h"
#include "interface/iface_xml_guard.h"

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

// `count` copies of `item` in one list.
std::string list(std::size_t count, const std::string& item) {
    std::string text = "<ROOT><LIST>";
    text.reserve(count * item.size() + 32);
    for (std::size_t i = 0; i < count; ++i) text += item;
    return text + "</LIST></ROOT>";
}

// An item of `fields` fields, as the protocol's records are.
std::string record(std::size_t fields) {
    std::string item = "<ITEM>";
    for (std::size_t f = 0; f < fields; ++f) {
        const std::string name = "F" + std::to_string(f);
        item += "<" + name + ">1</" + name + ">";
    }
    return item + "</ITEM>";
}

// Lists of records: the parse's walks past the siblings cost more the larger each item is
// (its nodes lie between the siblings in memory).
void BM_Records(benchmark::State& state) {
    parse(state, list(static_cast<std::size_t>(state.range(0)),
                      record(static_cast<std::size_t>(state.range(1)))));
}
BENCHMARK(BM_Records)
    ->Args({14000, 0})
    ->Args({14000, 1})
    ->Args({14000, 12})
    ->Args({3000, 8})
    ->Unit(benchmark::kMillisecond);

// The longest list of each shape the budget admits (found by halving), parsed: what the
// budget lets through costs at most this. Shapes: bare siblings, items with a short text,
// items with a 1,000-byte text, items of 1, 4, 12 and 30 fields, attributes of one element.
std::string shape(int kind, std::size_t count) {
    switch (kind) {
        case 0:
            return list(count, "<a/>");
        case 1:
            return list(count, "<ITEM>1</ITEM>");
        case 2:
            return list(count, "<ITEM>" + std::string(1000, 'x') + "</ITEM>");
        case 3:
            return list(count, record(1));
        case 4:
            return list(count, record(4));
        case 5:
            return list(count, record(12));
        case 6:
            return list(count, record(30));
        default:
            return attributes(count);
    }
}

std::size_t longestAdmitted(int kind) {
    auto fits = [kind](std::size_t count) {
        const std::string text = shape(kind, count);
        return text.size() <= kIfaceDefaultMaxAnswerSize &&
               iface_xml_within_budget(text.data(), text.size(), &kIfaceAnswerBudget) == 1;
    };
    std::size_t refused = 1;
    while (fits(refused)) refused *= 2;
    std::size_t admitted = refused / 2;
    while (refused - admitted > 1) {
        const std::size_t middle = admitted + (refused - admitted) / 2;
        (fits(middle) ? admitted : refused) = middle;
    }
    return admitted;
}

void BM_AtTheBudget(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const std::size_t count = longestAdmitted(kind);
    parse(state, shape(kind, count));
    state.counters["count"] = static_cast<double>(count);
}
BENCHMARK(BM_AtTheBudget)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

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
