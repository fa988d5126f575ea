// Start-up to the first drawn frame. In the process: the delegate's preparation (folders,
// interface library, dictionaries, statistics, reachability), the window with the root
// controller, the split layout and the start picture, then one full frame drawn by the
// renderer. As a process: the client program started headless with a script that takes one
// shot and quits, timed from the spawn to its exit (the process's own start, linking, the
// text metrics and the exit included). The start's 0.2 s timer comes after this frame.
#include "DataFlow/CommonClass.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Config.h"
#include "platform/core/RunLoop.h"
#include "platform/render/PangoTextMetrics.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Application.h"
#include "shell/start/AppDelegate.h"

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

extern char** environ;

namespace {

std::filesystem::path freshFolder(const char* prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / prefix).string() + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    return pattern;
}

void BM_LaunchToFirstFrame(benchmark::State& state) {
    core::RunLoop::main();
    render::PangoTextMetrics::install();
    for (auto _ : state) {
        state.PauseTiming();
        const auto home = freshFolder("bench-start");
        core::AppPaths::setHomeForTesting(home);
        core::Config::shared().reload();
        dataflow::SessionDictionary::shared().clear();
        ui::Application::shared().reset();
        state.ResumeTiming();

        auto delegate = std::make_shared<shell::AppDelegate>();
        delegate->didFinishLaunchingWithOptions();
        const auto& window = ui::Application::shared().keyWindow();
        window->layoutIfNeeded();
        auto frame = render::Renderer().renderToSurface(*window, 1024, 768);
        benchmark::DoNotOptimize(frame.get());

        state.PauseTiming();
        delegate.reset();
        ui::Application::shared().reset();
        std::filesystem::remove_all(home);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LaunchToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

#ifdef SELFSERVICE_CLIENT
void BM_ProcessStartToFirstShot(benchmark::State& state) {
    const auto folder = freshFolder("bench-start-process");
    const auto script = folder / "first.script";
    std::ofstream(script) << "shot first.png\nquit\n";
    for (auto _ : state) {
        const auto home = folder / "home";
        std::string client = SELFSERVICE_CLIENT, homeArg = home.string(),
                    scriptArg = script.string(), shots = folder.string();
        char* argv[] = {client.data(),    const_cast<char*>("--home"),
                        homeArg.data(),   const_cast<char*>("--script"),
                        scriptArg.data(), const_cast<char*>("--headless-shots"),
                        shots.data(),     nullptr};
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("cannot start the client");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        state.PauseTiming();
        if (!std::filesystem::exists(folder / "first.png")) state.SkipWithError("no shot");
        std::filesystem::remove_all(home);
        std::filesystem::remove(folder / "first.png");
        state.ResumeTiming();
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ProcessStartToFirstShot)->Unit(benchmark::kMillisecond)->Iterations(10);
#endif

}  // namespace
