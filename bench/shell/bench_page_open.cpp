// Opening the pages of the query menu: the client in the process against the stand-in, logged
// in and on the query menu, then each tab's page opened afresh (the menu's pages dropped
// first, so that each open builds its page) in turn, every round in a shifted order:
//   build   the tab press, which builds the page and adds it, and the layout;
//   first   the frame drawn before the page's data has come;
//   data    the main thread's CPU time while the page's requests run (their answers taken in
//           and shown; the worker threads and the stand-in are not counted), the requests'
//           pause taken out;
//   last    the layout and the frame with the data.
// An open is the sum of the four. The menu itself is drawn once before the first open, as the
// window shows it before a tab is pressed (reported as menu_frame_ms: the first frame of the
// process). Interleaved with an open: the same page's next frame (a steady frame, the floor of
// the frames) and a blit of the same pixels. Reports medians and 75th
// percentiles over all opens but the first round's (each page's first open in the process,
// reported apart), and per tab (all rounds) and each first open on the error stream.
// BENCH_ROUNDS sets the number of rounds (40), BENCH_FIRST_TAB the tab the first round starts
// from (1).
#include "bench/shell/ClientAtPage.h"
#include "DataFlow/RequestData.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Application.h"
#include "shell/query/QueryViewController.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using benchclient::percentile;
using benchclient::threadCpuMs;

const char* kQueryMenu =
    "include login.inc\n"
    "wait 1\n"
    "tap-text 查询\n"
    "expect-text 国际及港澳台漫游\n"
    "wait 0.5\n";

int envInt(const char* name, int otherwise) {
    const char* v = std::getenv(name);
    return v && std::atoi(v) > 0 ? std::atoi(v) : otherwise;
}

double ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

std::shared_ptr<shell::QueryViewController> findQueryMenu(const ui::ViewController::Ptr& c) {
    if (!c) return nullptr;
    if (auto q = std::dynamic_pointer_cast<shell::QueryViewController>(c)) return q;
    for (const auto& child : c->childViewControllers())
        if (auto q = findQueryMenu(child)) return q;
    return findQueryMenu(c->presentedViewController());
}

// Runs every task due now, until none is left.
void drain() {
    while (core::RunLoop::main().runOnce() > 0) {
    }
}

// Pumps the loop until no request has been in flight for `quiet`.
void waitForRequests(std::chrono::milliseconds quiet) {
    auto idleSince = Clock::now();
    while (true) {
        core::RunLoop::main().runOnce(std::chrono::milliseconds(2));
        if (dataflow::RequestData::inFlight() > 0)
            idleSince = Clock::now();
        else if (Clock::now() - idleSince >= quiet)
            return;
    }
}

struct Times {
    std::vector<double> open, build, first, data, last, steady, blit;
};

void BM_QueryPageOpen(benchmark::State& state) {
    benchclient::ClientAtPage client(kQueryMenu);
    if (!client.reached()) {
        state.SkipWithError(client.error().c_str());
        return;
    }
    const auto& window = ui::Application::shared().keyWindow();
    auto menu = findQueryMenu(window->rootViewController());
    if (!menu) {
        state.SkipWithError("no query menu");
        return;
    }
    // The answers come at once: the requests' fixed pause is not part of an open.
    const auto pause = dataflow::RequestData::pause();
    dataflow::RequestData::setPause(std::chrono::milliseconds(0));
    const int w = client.width(), h = client.height();
    render::Renderer renderer;
    renderer.setDrawsCaret(false);
    // Frames are drawn into a buffer kept from frame to frame, as the window's is.
    cairo_surface_t* buffer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    const int tabs = menu->queryCount() == 0 ? shell::QueryViewController::kTabCount - 1
                                             : shell::QueryViewController::kTabCount;
    Times all, cold;
    std::map<int, Times> byTab;
    std::vector<int> coldTabs;
    const int firstTab = envInt("BENCH_FIRST_TAB", 1) - 1;
    // The script reached the menu without drawing: the window has shown the menu (its column,
    // bar and frame) before the user presses a tab, so one frame of it, without a page, is
    // drawn first. Otherwise the first page opened pays for the menu's first drawing too.
    menu->clearAll();
    waitForRequests(std::chrono::milliseconds(30));
    drain();
    window->layoutIfNeeded();
    const auto menu0 = Clock::now();
    benchclient::drawFrame(renderer, buffer, *window);
    const double menuFrame = ms(menu0, Clock::now());
    int round = 0;
    for (auto _ : state) {
        double total = 0;
        for (int i = 0; i < tabs; ++i) {
            const int tab = 1 + (i + round + firstTab) % tabs;
            menu->clearAll();
            waitForRequests(std::chrono::milliseconds(30));
            drain();
            const auto t0 = Clock::now();
            menu->tabPressed(tab);
            window->layoutIfNeeded();
            const auto t1 = Clock::now();
            benchclient::drawFrame(renderer, buffer, *window);
            const auto t2 = Clock::now();
            const double cpu0 = threadCpuMs();
            waitForRequests(std::chrono::milliseconds(30));
            const double data = threadCpuMs() - cpu0;
            const auto t3 = Clock::now();
            window->layoutIfNeeded();
            benchclient::drawFrame(renderer, buffer, *window);
            const auto t4 = Clock::now();
            benchclient::drawFrame(renderer, buffer, *window);
            const auto t5 = Clock::now();
            benchclient::blit(copy, buffer);
            const auto t6 = Clock::now();
            const double open = ms(t0, t2) + data + ms(t3, t4);
            // The first round opens each page for the first time in the process (its pictures
            // read, its texts laid out): kept apart from the rest.
            for (Times* t : {round == 0 ? &cold : &all, &byTab[tab]}) {
                t->open.push_back(open);
                t->build.push_back(ms(t0, t1));
                t->first.push_back(ms(t1, t2));
                t->data.push_back(data);
                t->last.push_back(ms(t3, t4));
                t->steady.push_back(ms(t4, t5));
                t->blit.push_back(ms(t5, t6));
            }
            if (round == 0) coldTabs.push_back(tab);
            total += open;
        }
        state.SetIterationTime(total / 1000 / tabs);
        ++round;
    }
    cairo_surface_destroy(copy);
    cairo_surface_destroy(buffer);
    dataflow::RequestData::setPause(pause);
    menu->clearAll();
    waitForRequests(std::chrono::milliseconds(30));

    auto report = [&](const std::string& prefix, const Times& t) {
        state.counters[prefix + "open_med_ms"] = percentile(t.open, 0.5);
        state.counters[prefix + "open_p75_ms"] = percentile(t.open, 0.75);
        state.counters[prefix + "build_med_ms"] = percentile(t.build, 0.5);
        state.counters[prefix + "first_med_ms"] = percentile(t.first, 0.5);
        state.counters[prefix + "data_med_ms"] = percentile(t.data, 0.5);
        state.counters[prefix + "last_med_ms"] = percentile(t.last, 0.5);
        state.counters[prefix + "steady_med_ms"] = percentile(t.steady, 0.5);
        state.counters[prefix + "blit_med_ms"] = percentile(t.blit, 0.5);
        state.counters[prefix + "open_per_steady"] =
            percentile(t.open, 0.5) / percentile(t.steady, 0.5);
    };
    report("", all);
    report("first_round_", cold);
    state.counters["first_round_open_max_ms"] = percentile(cold.open, 1);
    state.counters["menu_frame_ms"] = menuFrame;
    double worst = 0;
    std::fprintf(stderr,
                 "tab  open med (p75)   build  first   data   last  steady  blit  [ms]\n");
    for (const auto& [tab, t] : byTab) {
        std::fprintf(stderr, "%3d  %6.2f (%6.2f) %6.2f %6.2f %6.2f %6.2f %6.2f %5.2f\n", tab,
                     percentile(t.open, 0.5), percentile(t.open, 0.75), percentile(t.build, 0.5),
                     percentile(t.first, 0.5), percentile(t.data, 0.5), percentile(t.last, 0.5),
                     percentile(t.steady, 0.5), percentile(t.blit, 0.5));
        worst = std::max(worst, percentile(t.open, 0.75));
    }
    state.counters["worst_tab_open_p75_ms"] = worst;
    // Each page's first open in the process, in the order the first round opened them.
    std::fprintf(stderr, "first opens:\ntab  open   build  first   data   last  [ms]\n");
    for (size_t i = 0; i < cold.open.size(); ++i)
        std::fprintf(stderr, "%3d %6.2f  %6.2f %6.2f %6.2f %6.2f\n", coldTabs[i], cold.open[i],
                     cold.build[i], cold.first[i], cold.data[i], cold.last[i]);
    state.SetLabel(std::to_string(tabs) + " tabs, " + std::to_string(w) + "x" +
                   std::to_string(h));
}

BENCHMARK(BM_QueryPageOpen)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(envInt("BENCH_ROUNDS", 40));

}  // namespace
