// The client in the process against the stand-in, driven by a script to one page: the shared
// set-up of the shell benchmarks. The stand-in starts once (no update offered, the itemised
// records' check takes any code); each page gets a fresh home, delegate and script folder.
#pragma once

#include "app/AllScreens.h"
#include "platform/core/RunLoop.h"
#include "platform/render/PangoTextMetrics.h"
#include "platform/render/Renderer.h"
#include "platform/render/Script.h"
#include "platform/render/ScriptDriver.h"
#include "platform/render/ToolkitStage.h"
#include "shell/start/AppDelegate.h"
#include "tests/shell/StandInAnswers.h"
#include "tests/support/ClientReset.h"
#include "tests/support/StandInConfig.h"

#include <cairo.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace benchclient {

namespace fs = std::filesystem;

inline fs::path freshFolder(const char* prefix) {
    std::string pattern = (fs::temp_directory_path() / prefix).string() + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    return pattern;
}

inline testsupport::StandIn& standIn() {
    static testsupport::StandIn* server = [] {
        auto* s = new testsupport::StandIn();
        shelltest::answerStartsWithoutUpdate(*s);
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

inline double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

// The processor time of the calling thread, in milliseconds.
inline double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The floor of a frame: the drawn pixels copied onto a surface of the same size.
inline void blit(cairo_surface_t* to, cairo_surface_t* from) {
    cairo_t* cr = cairo_create(to);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, from, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(to);
}

// One frame of `root` drawn over the whole of `buffer`, a surface kept from frame to frame as
// the window's own buffer is. (A fresh 1024x768 surface for each frame is 3 MiB of new memory,
// whose some 740 page faults cost up to 0.8 ms on the frames where the allocator has just
// given the last one back to the system.)
inline void drawFrame(const render::Renderer& renderer, cairo_surface_t* buffer,
                      const ui::View& root) {
    cairo_t* cr = cairo_create(buffer);
    renderer.drawScreen(cr, root, cairo_image_surface_get_width(buffer),
                        cairo_image_surface_get_height(buffer));
    cairo_destroy(cr);
    cairo_surface_flush(buffer);
}

// Pixels of two surfaces of one size that differ, and by how many levels at most in one
// channel.
struct PixelDifference {
    int differing = 0, largest = 0;
};
inline PixelDifference compare(cairo_surface_t* first, cairo_surface_t* second) {
    cairo_surface_flush(first);
    cairo_surface_flush(second);
    const int w = cairo_image_surface_get_width(first);
    const int h = cairo_image_surface_get_height(first);
    const int stride = cairo_image_surface_get_stride(first);
    const unsigned char* a = cairo_image_surface_get_data(first);
    const unsigned char* b = cairo_image_surface_get_data(second);
    PixelDifference d;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int most = 0;
            for (int c = 0; c < 4; ++c) {
                const size_t i = size_t(y) * stride + size_t(x) * 4 + c;
                most = std::max(most, std::abs(int(a[i]) - int(b[i])));
            }
            d.differing += most > 0;
            d.largest = std::max(d.largest, most);
        }
    }
    return d;
}

// The client driven by `steps` (a script; the end-to-end scripts' shared steps may be
// included). `reached()` tells whether the script ran through; the destructor lets the
// client go and removes the folder.
class ClientAtPage {
  public:
    explicit ClientAtPage(const std::string& steps) {
        core::RunLoop::main();
        render::PangoTextMetrics::install();
        // The screens of every subsystem, as the client registers them.
        static const bool registered = [] {
            app::registerAllScreens();
            return true;
        }();
        (void)registered;
        auto& server = standIn();
        folder_ = freshFolder("bench-client");
        for (const char* inc : {"opening.inc", "login.inc"})
            fs::copy_file(fs::path(SELFSERVICE_E2E_DIR) / inc, folder_ / inc);
        const fs::path script = folder_ / "page.script";
        std::ofstream(script) << steps;
        const fs::path home = folder_ / "home";
        server.configureHome(home);
        // Each client starts signed out, on its own home's saved state, as a new process would.
        testsupport::startClientOn(home);

        delegate_ = std::make_shared<shell::AppDelegate>();
        delegate_->didFinishLaunchingWithOptions();
        auto parsed = render::Script::load(script.string());
        if (!parsed.ok()) {
            error_ = parsed.error;
            return;
        }
        bool done = false, ok = false;
        stage_ = std::make_unique<render::ToolkitStage>([this] { quit_ = true; });
        render::ScriptDriver driver(std::move(parsed.commands), folder_.string(), *stage_,
                                    [&](bool success) {
                                        ok = success;
                                        done = true;
                                    });
        driver.start();
        while (!done && !quit_) core::RunLoop::main().runOnce(std::chrono::milliseconds(20));
        if (!ok) error_ = "the script did not reach the page";
    }
    ~ClientAtPage() {
        // The orientation outlives the client: the next page starts in landscape.
        std::string ignored;
        if (stage_ && stage_->portrait()) stage_->rotate(ignored);
        stage_.reset();
        testsupport::endClient(delegate_, std::chrono::seconds(60));
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    ClientAtPage(const ClientAtPage&) = delete;
    ClientAtPage& operator=(const ClientAtPage&) = delete;

    bool reached() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    int width() const { return stage_->width(); }
    int height() const { return stage_->height(); }

  private:
    fs::path folder_;
    std::shared_ptr<shell::AppDelegate> delegate_;
    std::unique_ptr<render::ToolkitStage> stage_;
    std::string error_;
    bool quit_ = false;
};

}  // namespace benchclient
