// Parse time of answers by their width: many siblings in one element, many attributes on one
// element, at sizes around the parse budget and at the answer size limit. Each case runs the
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

// A list of `count` items of `fields` fields each, as the protocol's record lists are.
std::string records(std::size_t count, std::size_t fields) {
    std::string item = "<ITEM>";
    for (std::size_t f = 0; f < fields; ++f) {
        const std::string name = "F" + std::to_string(f);
        item += "<" + name + ">1</" + name + ">";
    }
    item += "</ITEM>";
    std::string text = "<ROOT><LIST>";
    text.reserve(count * item.size() + 32);
    for (std::size_t i = 0; i < count; ++i) text += item;
    return text + "</LIST></ROOT>";
}

// `count` items each holding a text of `length` bytes.
std::string longTexts(std::size_t count, std::size_t length) {
    const std::string item = "<ITEM>" + std::string(length, 'x') + "</ITEM>";
    std::string text = "<ROOT><LIST>";
    for (std::size_t i = 0; i < count; ++i) text += item;
    return text + "</LIST></ROOT>";
}

void BM_LongTexts(benchmark::State& state) {
    parse(state, longTexts(static_cast<std::size_t>(state.range(0)),
                           static_cast<std::size_t>(state.range(1))));
}
BENCHMARK(BM_LongTexts)
    ->Args({7000, 1})
    ->Args({7000, 16})
    ->Args({7000, 64})
    ->Args({7000, 256})
    ->Args({7000, 1000})
    ->Unit(benchmark::kMillisecond);

void BM_Records(benchmark::State& state) {
    parse(state, records(static_cast<std::size_t>(state.range(0)),
                         static_cast<std::size_t>(state.range(1))));
}
BENCHMARK(BM_Records)
    ->Args({14000, 0})
    ->Args({14000, 1})
    ->Args({14000, 4})
    ->Args({14000, 12})
    ->Args({7000, 0})
    ->Args({7000, 1})
    ->Args({7000, 4})
    ->Args({7000, 12})
    ->Args({7000, 30})
    ->Args({7000, 60})
    ->Args({3500, 12})
    ->Unit(benchmark::kMillisecond);

// The longest list of each shape the budget admits (found by halving), parsed: what the
// budget lets through costs at most this. Shapes: bare siblings, items with a short text,
// items with a 1,000-byte text, items of 1, 4, 12 and 30 fields, attributes of one element.
std::string shape(int kind, std::size_t count) {
    switch (kind) {
        case 0:
            return "<ROOT>" + std::string() + [&] {
                std::string t;
                for (std::size_t i = 0; i < count; ++i) t += "<a/>";
                return t;
            }() + "</ROOT>";
        case 1:
            return siblings(count);
        case 2:
            return longTexts(count, 1000);
        case 3:
            return records(count, 1);
        case 4:
            return records(count, 4);
        case 5:
            return records(count, 12);
        case 6:
            return records(count, 30);
        default:
            return attributes(count);
    }
}

std::size_t longestAdmitted(int kind) {
    std::size_t admitted = 1, refused = 1;
    auto fits = [kind](std::size_t count) {
        const std::string text = shape(kind, count);
        return text.size() <= kIfaceDefaultMaxAnswerSize &&
               iface_xml_within_budget(text.data(), text.size(), &kIfaceAnswerBudget) == 1;
    };
    while (fits(refused)) refused *= 2;
    admitted = refused / 2;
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
