// The kill window of a change on a slow disk: the time from a store handing its file to the file
// writer until that file is durable (renamed and its folder flushed), with every flush to disk
// taking 400 ms. A kill inside the window loses the change. The control is the same change with
// no other file waiting; the measured case has other files (each in a folder of its own, as the
// session, cache, settings and saved files are) handed over just before, so that the change
// comes while their batch is being written.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "platform/core/AtomicFile.h"
#include "platform/core/FileWriter.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kSlowFlush = std::chrono::milliseconds(400);

std::filesystem::path freshFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kill-window-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    return pattern;
}

void KillWindow(benchmark::State& state) {
    const int ahead = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const auto root = freshFolder();
        const auto changeFolder = root / "change";
        std::filesystem::create_directories(changeFolder);
        const auto change = changeFolder / "UserDefaults.plist";
        std::mutex mutex;
        std::condition_variable durable;
        bool changeFlushed = false;
        Clock::time_point durableAt{};
        bool batchBegun = false;
        core::setSyncObserverForTesting([&](const std::filesystem::path& path) {
            std::this_thread::sleep_for(kSlowFlush);  // the flush itself, on a slow disk
            std::lock_guard lock(mutex);
            batchBegun = true;
            durable.notify_all();
            if (path.filename().string().find("UserDefaults.plist") != std::string::npos)
                changeFlushed = true;
            else if (path == changeFolder && changeFlushed && durableAt == Clock::time_point{})
                durableAt = Clock::now(), durable.notify_all();
        });
        {
            core::FileWriter writer;
            for (int i = 0; i < ahead; ++i) {
                const auto folder = root / ("f" + std::to_string(i));
                std::filesystem::create_directories(folder);
                writer.write(folder / "state.plist", std::string(512, 'x'), 0600);
            }
            if (ahead > 0) {
                // The change comes once the batch ahead of it is being written.
                std::unique_lock lock(mutex);
                durable.wait(lock, [&] { return batchBegun; });
            }
            const auto handed = Clock::now();
            writer.write(change, "the change", 0600);
            {
                std::unique_lock lock(mutex);
                durable.wait(lock, [&] { return durableAt != Clock::time_point{}; });
                state.SetIterationTime(std::chrono::duration<double>(durableAt - handed).count());
            }
            writer.flush();
        }
        core::setSyncObserverForTesting({});
        std::filesystem::remove_all(root);
    }
}

BENCHMARK(KillWindow)
    ->Arg(0)
    ->Arg(5)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
