// Frames of the data pages: the client in the process against the stand-in, driven by a script
// to the home page, the monthly bill and the itemised call records, then each page's view tree
// drawn in full, timed interleaved with its floor: a blit of the same pixels (the drawn frame
// copied onto a surface of the same size), and with the frame as drawn before scaled pictures
// were kept and covered fills left out. Each run reports the medians and the 75th percentiles,
// the frames over the blit, and how many pixels of the two frames differ and by how much. A fresh
// home and delegate for each page. With BENCH_FRAMES_PNG set to a folder, each page's first
// frame is written there ("home.png", "bill.png", "itemised.png") to be compared with another build's.
#include "bench/shell/ClientAtPage.h"
#include "platform/render/ImagePainter.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Application.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using benchclient::percentile;

// The way from the start to each page (the shared steps of the end-to-end scripts included).
const char* kHome =
    "include opening.inc\n"
    "expect-text 我的账单\n"
    "expect-text 详单查询\n"
    "wait 1.5\n";
// The bill in portrait (the query menu's column shows the tab there), as the end-to-end script.
const char* kBill =
    "include opening.inc\n"
    "wait 0.5\n"
    "tap-text 查询\n"
    "expect-text 我的账单\n"
    "rotate\n"
    "wait 0.5\n"
    "tap-text 我的账单\n"
    "expect-text 服务密码登录\n"
    "tap-tag 1097\n"
    "wait 0.5\n"
    "tap 460 372\n"
    "type 13600136000\n"
    "tap 460 425\n"
    "type 246810\n"
    "tap-text 登录\n"
    "wait 2\n"
    "tap-text 我的账单\n"
    "expect-text 账单总额\n"
    "wait 0.5\n";
const char* kItemised =
    "include login.inc\n"
    "expect-text 话费余额:\n"
    "wait 1\n"
    "tap 927 640\n"
    "expect-text 点击获取\n"
    "tap-text 点击获取\n"
    "tap-tag 1001\n"
    "type 123456\n"
    "tap-tag 1002\n"
    "type 123456\n"
    "wait 0.5\n"
    "tap 530 345\n"
    "expect-text 通话详单\n"
    "tap-text 11月\n"
    "wait 0.5\n"
    "tap-text 通话详单\n"
    "expect-text 客户姓名：张明\n"
    "wait 0.5\n";

void framesOf(benchmark::State& state, const char* steps, const char* page) {
    benchclient::ClientAtPage client(steps);
    if (!client.reached()) {
        state.SkipWithError(client.error().c_str());
        return;
    }
    const auto& window = ui::Application::shared().keyWindow();
    window->layoutIfNeeded();
    const int w = client.width(), h = client.height();
    // The frame as drawn now, and as drawn before scaled pictures were kept and covered fills
    // left out (the same renderer with both off), timed in turn with the blit.
    render::Renderer renderer, before;
    renderer.setDrawsCaret(false);
    before.setDrawsCaret(false);
    before.setSkipsCoveredFills(false);
    auto drawBefore = [&] {
        render::ImagePainter::setKeepsScaled(false);
        auto s = before.renderToSurface(*window, w, h);
        render::ImagePainter::setKeepsScaled(true);
        return s;
    };
    // The first frames are not counted; their pixels are compared.
    auto first = renderer.renderToSurface(*window, w, h);
    auto firstBefore = drawBefore();
    // The first frame kept as a picture, to be compared with the frames of another build.
    if (const char* dir = std::getenv("BENCH_FRAMES_PNG"))
        cairo_surface_write_to_png(first.get(),
                                   (std::string(dir) + "/" + page + ".png").c_str());
    // Pixels that differ, and by how many levels at most in one channel.
    const int stride = cairo_image_surface_get_stride(first.get());
    const unsigned char* a = cairo_image_surface_get_data(first.get());
    const unsigned char* b = cairo_image_surface_get_data(firstBefore.get());
    int differing = 0, largest = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int d = 0;
            for (int c = 0; c < 4; ++c) {
                const size_t i = size_t(y) * stride + size_t(x) * 4 + c;
                d = std::max(d, std::abs(int(a[i]) - int(b[i])));
            }
            differing += d > 0;
            largest = std::max(largest, d);
        }
    }
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    std::vector<double> frames, olds, blits;
    for (auto _ : state) {
        auto t0 = Clock::now();
        auto drawn = renderer.renderToSurface(*window, w, h);
        auto t1 = Clock::now();
        benchclient::blit(copy, drawn.get());
        auto t2 = Clock::now();
        auto old = drawBefore();
        auto t3 = Clock::now();
        benchmark::DoNotOptimize(drawn.get());
        benchmark::DoNotOptimize(old.get());
        auto ms = [](auto a, auto b) {
            return std::chrono::duration<double, std::milli>(b - a).count();
        };
        frames.push_back(ms(t0, t1));
        blits.push_back(ms(t1, t2));
        olds.push_back(ms(t2, t3));
        state.SetIterationTime(frames.back() / 1000);
    }
    cairo_surface_destroy(copy);
    state.counters["frame_med_ms"] = percentile(frames, 0.5);
    state.counters["frame_p75_ms"] = percentile(frames, 0.75);
    state.counters["before_med_ms"] = percentile(olds, 0.5);
    state.counters["before_p75_ms"] = percentile(olds, 0.75);
    state.counters["blit_med_ms"] = percentile(blits, 0.5);
    state.counters["blit_p75_ms"] = percentile(blits, 0.75);
    state.counters["frame_per_blit"] = percentile(frames, 0.5) / percentile(blits, 0.5);
    state.counters["before_per_blit"] = percentile(olds, 0.5) / percentile(blits, 0.5);
    state.counters["px_differing"] = differing;
    state.counters["px_largest_diff"] = largest;
    state.SetLabel(std::to_string(w) + "x" + std::to_string(h));

}

void BM_HomeFrame(benchmark::State& state) {
    framesOf(state, kHome, "home");
}
void BM_BillFrame(benchmark::State& state) {
    framesOf(state, kBill, "bill");
}
void BM_ItemisedFrame(benchmark::State& state) {
    framesOf(state, kItemised, "itemised");
}

BENCHMARK(BM_HomeFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(400);
BENCHMARK(BM_BillFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(400);
BENCHMARK(BM_ItemisedFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(400);

}  // namespace
