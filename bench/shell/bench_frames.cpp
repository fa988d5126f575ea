// Frames of the data pages: the client in the process against the stand-in, driven by a script to
// the home page, a signed-in user's monthly bill and itemised call records, a guest's mall home,
// the redemption ranking's gift list and a gift's detail page, then each page's view tree drawn in
// full, timed interleaved with its floor: a blit of the same pixels (the drawn frame copied onto a
// surface of the same size), and with the frame as drawn before scaled pictures were kept and
// covered fills left out. Each run reports the medians and the 75th percentiles and the frames over
// the blit, and the frames' processor time (the drawing thread's: the wall time less the time the
// thread waited for its core). The timed frames are drawn into a buffer kept from frame to frame,
// as the window's is (the page faults of a frame are counted). Two counts of differing pixels are
// printed with each page's row: the kept buffer's last frame beside a first frame of the same
// renderer drawn into fresh memory, and that fresh frame beside one of the renderer as it drew
// before. A fresh home and delegate for each page. With BENCH_FRAMES_PNG set to a folder, each
// page's first frame is written there ("home.png", "bill.png", "itemised.png", "mallhome.png",
// "giftlist.png", "giftdetail.png") to be compared with another build's.
#include "bench/shell/ClientAtPage.h"
#include "platform/render/ImagePainter.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Application.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <sys/resource.h>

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
// The bill in portrait, on the end-to-end script's road: the query menu's column shows the
// bill's tab only once the screen is turned, so the menu is waited for by a tab landscape shows.
const char* kBill =
    "include opening.inc\n"
    "expect-idle\n"
    "tap-text 查询\n"
    "expect-text 国际及港澳台漫游\n"
    "rotate\n"
    "expect-text 我的账单\n"
    "tap-text 我的账单\n"
    "expect-text 服务密码登录\n"
    "tap-tag 1097\n"
    "expect-idle\n"
    "tap 460 372\n"
    "type 13600136000\n"
    "tap 460 425\n"
    "type 246810\n"
    "tap-text 登录\n"
    "expect-idle\n"
    "tap-text 我的账单\n"
    "expect-text 账单总额\n"
    "expect-idle\n";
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

// The points mall of a guest (no one signed in): the guest's mall home, the redemption
// ranking's gift list and a gift's detail page opened from the guest's mall.
const char* kMallHome =
    "include opening.inc\n"
    "tap-text 积分\n"
    "expect-text 帮助中心\n"
    "wait 2\n";
const char* kGiftList =
    "include opening.inc\n"
    "tap-text 积分\n"
    "expect-text 帮助中心\n"
    "wait 2\n"
    "tap-text 兑换排行榜\n"
    "expect-text 四件套 38号\n"
    "wait 1\n";
const char* kGiftDetail =
    "include opening.inc\n"
    "tap-text 积分\n"
    "expect-text 帮助中心\n"
    "open ROZavuHDGiftDetialVC W0006 陶瓷餐具 6号\n"
    "expect-text 评分:\n"
    "wait 1\n";

void framesOf(benchmark::State& state, const char* steps, const char* page, const char* whose) {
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
    // The first frames are not counted; their pixels are compared.
    auto first = renderer.renderToSurface(*window, w, h);
    render::ImagePainter::setKeepsScaled(false);
    auto firstBefore = before.renderToSurface(*window, w, h);
    render::ImagePainter::setKeepsScaled(true);
    // The first frame kept as a picture, to be compared with the frames of another build.
    if (const char* dir = std::getenv("BENCH_FRAMES_PNG"))
        cairo_surface_write_to_png(first.get(),
                                   (std::string(dir) + "/" + page + ".png").c_str());
    const auto firstDiff = benchclient::compare(first.get(), firstBefore.get());
    // The timed frames are drawn into buffers kept from frame to frame, as the window's are.
    cairo_surface_t* buffer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_t* bufferBefore = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    auto faults = [] {
        rusage use{};
        getrusage(RUSAGE_THREAD, &use);
        return use.ru_minflt;
    };
    std::vector<double> frames, frameCpu, olds, blits, pageFaults;
    for (auto _ : state) {
        const long faults0 = faults();
        const double cpu0 = benchclient::threadCpuMs();
        auto t0 = Clock::now();
        benchclient::drawFrame(renderer, buffer, *window);
        auto t1 = Clock::now();
        frameCpu.push_back(benchclient::threadCpuMs() - cpu0);
        pageFaults.push_back(double(faults() - faults0));
        benchclient::blit(copy, buffer);
        auto t2 = Clock::now();
        render::ImagePainter::setKeepsScaled(false);
        benchclient::drawFrame(before, bufferBefore, *window);
        render::ImagePainter::setKeepsScaled(true);
        auto t3 = Clock::now();
        auto ms = [](auto a, auto b) {
            return std::chrono::duration<double, std::milli>(b - a).count();
        };
        frames.push_back(ms(t0, t1));
        blits.push_back(ms(t1, t2));
        olds.push_back(ms(t2, t3));
        state.SetIterationTime(frames.back() / 1000);
    }
    // The last frame drawn over the earlier ones in the kept buffer beside the first one, drawn
    // into fresh memory by the same renderer.
    const auto keptDiff = benchclient::compare(first.get(), buffer);
    cairo_surface_destroy(copy);
    cairo_surface_destroy(buffer);
    cairo_surface_destroy(bufferBefore);
    state.counters["frame_med_ms"] = percentile(frames, 0.5);
    state.counters["frame_p75_ms"] = percentile(frames, 0.75);
    state.counters["frame_cpu_med_ms"] = percentile(frameCpu, 0.5);
    state.counters["frame_cpu_p75_ms"] = percentile(frameCpu, 0.75);
    state.counters["before_med_ms"] = percentile(olds, 0.5);
    state.counters["before_p75_ms"] = percentile(olds, 0.75);
    state.counters["blit_med_ms"] = percentile(blits, 0.5);
    state.counters["blit_p75_ms"] = percentile(blits, 0.75);
    state.counters["frame_per_blit"] = percentile(frames, 0.5) / percentile(blits, 0.5);
    state.counters["before_per_blit"] = percentile(olds, 0.5) / percentile(blits, 0.5);
    state.counters["frame_faults_med"] = percentile(pageFaults, 0.5);
    state.counters["frame_faults_p75"] = percentile(pageFaults, 0.75);
    state.counters["px_differing"] = firstDiff.differing;
    state.counters["px_largest_diff"] = firstDiff.largest;
    state.counters["px_kept_differing"] = keptDiff.differing;
    state.counters["px_kept_largest_diff"] = keptDiff.largest;
    const auto pixels = [](const benchclient::PixelDifference& d) {
        return std::to_string(d.differing) + " px (at most " + std::to_string(d.largest) +
               " levels)";
    };
    state.SetLabel(std::string(whose) + ", " + std::to_string(w) + "x" + std::to_string(h) +
                   "; differing from a fresh frame: the kept buffer's last frame " +
                   pixels(keptDiff) + ", the renderer with scaled pictures kept and covered " +
                   "fills left out " + pixels(firstDiff));
}

// Each page's frames, named BM_<Page>Frame; its first frame is written as <file>.png; `whose`
// says whose page it is in the output.
struct Page {
    const char* name;
    const char* steps;
    const char* file;
    const char* whose;
};
const Page kPages[] = {
    {"BM_HomeFrame", kHome, "home", "the home page, signed out"},
    {"BM_BillFrame", kBill, "bill", "a signed-in user's monthly bill, portrait"},
    {"BM_ItemisedFrame", kItemised, "itemised", "a signed-in user's itemised call records"},
    {"BM_GuestMallHomeFrame", kMallHome, "mallhome", "a guest's mall home"},
    {"BM_RankingGiftListFrame", kGiftList, "giftlist", "the redemption ranking's gift list"},
    {"BM_GiftDetailFrame", kGiftDetail, "giftdetail", "a gift's detail page, as a guest"}};

const bool kRegistered = [] {
    for (const Page& page : kPages)
        benchmark::RegisterBenchmark(page.name, [page](benchmark::State& state) {
            framesOf(state, page.steps, page.file, page.whose);
        })->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(400);
    return true;
}();

}  // namespace
