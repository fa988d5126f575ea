// Frames of the data pages: the client in the process against the stand-in, driven by a script
// to the home page, the monthly bill and the itemised call records, then each page's view tree
// drawn in full, timed interleaved with its floor: a blit of the same pixels (the drawn frame
// copied onto a surface of the same size), and with the frame as drawn before scaled pictures
// were kept and covered fills left out. Each run reports the medians and the 75th percentiles,
// the frames over the blit, and how many pixels of the two frames differ and by how much. A fresh
// home and delegate for each page.
#include "app/AllScreens.h"
#include "DataFlow/CommonClass.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Config.h"
#include "platform/core/RunLoop.h"
#include "platform/render/ImagePainter.h"
#include "platform/render/PangoTextMetrics.h"
#include "platform/render/Renderer.h"
#include "platform/render/Script.h"
#include "platform/render/ScriptDriver.h"
#include "platform/render/ToolkitStage.h"
#include "platform/ui/Application.h"
#include "shell/start/AppDelegate.h"
#include "tests/shell/StandInAnswers.h"
#include "tests/support/StandInConfig.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

fs::path freshFolder(const char* prefix) {
    std::string pattern = (fs::temp_directory_path() / prefix).string() + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    return pattern;
}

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
    "tap 778 640\n"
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

// The stand-in, started once: no update offered, and the records check takes any code.
testsupport::StandIn& standIn() {
    static testsupport::StandIn* server = [] {
        auto* s = new testsupport::StandIn();
        standin::Override noUpdate;
        noUpdate.body = shelltest::startAnswer("2");
        s->setOverride("1", noUpdate);
        standin::Override types;
        types.rspCode = 0;
        types.body =
            "<ROOT>\n<INFO_LIST>\n"
            "<ITEM><TP>01</TP><TP_NAME>套餐及固定费</TP_NAME></ITEM>"
            "<ITEM><TP>02</TP><TP_NAME>通话详单</TP_NAME></ITEM>"
            "<ITEM><TP>03</TP><TP_NAME>短信/彩信详单</TP_NAME></ITEM>"
            "<ITEM><TP>04</TP><TP_NAME>上网详单</TP_NAME></ITEM>"
            "\n</INFO_LIST>\n</ROOT>\n";
        s->setOverride("64", types);
        if (!s->start()) {
            std::cerr << "the stand-in did not start: " << s->lastError() << "\n";
            std::abort();
        }
        return s;
    }();
    return *server;
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

void framesOf(benchmark::State& state, const char* steps) {
    core::RunLoop::main();
    render::PangoTextMetrics::install();
    // The screens of every subsystem, as the client registers them.
    static const bool registered = [] {
        app::registerAllScreens();
        return true;
    }();
    benchmark::DoNotOptimize(registered);
    auto& server = standIn();
    const fs::path folder = freshFolder("bench-frames");
    for (const char* inc : {"opening.inc", "login.inc"})
        fs::copy_file(fs::path(SELFSERVICE_E2E_DIR) / inc, folder / inc);
    const fs::path script = folder / "page.script";
    std::ofstream(script) << steps;
    const fs::path home = folder / "home";
    server.configureHome(home);
    core::AppPaths::setHomeForTesting(home);
    core::Config::shared().reload();
    dataflow::SessionDictionary::shared().clear();
    ui::Application::shared().reset();

    auto delegate = std::make_shared<shell::AppDelegate>();
    delegate->didFinishLaunchingWithOptions();
    auto parsed = render::Script::load(script.string());
    if (!parsed.ok()) {
        state.SkipWithError(parsed.error.c_str());
        return;
    }
    bool done = false, ok = false;
    render::ToolkitStage stage([&] { done = true; });
    render::ScriptDriver driver(std::move(parsed.commands), folder.string(), stage,
                                [&](bool success) {
                                    ok = success;
                                    done = true;
                                });
    driver.start();
    while (!done) core::RunLoop::main().runOnce(std::chrono::milliseconds(20));
    if (!ok) {
        state.SkipWithError("the script did not reach the page");
        return;
    }
    const auto& window = ui::Application::shared().keyWindow();
    window->layoutIfNeeded();
    const int w = stage.width(), h = stage.height();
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
        cairo_t* cr = cairo_create(copy);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, drawn.get(), 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(copy);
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

    delegate.reset();
    ui::Application::shared().reset();
    core::AppPaths::setHomeForTesting({});
    std::error_code ec;
    fs::remove_all(folder, ec);
}

void BM_HomeFrame(benchmark::State& state) {
    framesOf(state, kHome);
}
void BM_BillFrame(benchmark::State& state) {
    framesOf(state, kBill);
}
void BM_ItemisedFrame(benchmark::State& state) {
    framesOf(state, kItemised);
}

BENCHMARK(BM_HomeFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(400);
BENCHMARK(BM_BillFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(400);
BENCHMARK(BM_ItemisedFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(400);

}  // namespace
