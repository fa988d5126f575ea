// The caller's wait for a program started for the user (`core::userprograms::spawn`) beside its
// floor, `posix_spawnp` of the same program with the same environment, in a process holding
// 0, 128 MiB or 1 GiB of resident memory: a start that copied the process would grow with it.
// Each iteration times one start of each, interleaved; only the caller's wait is timed (the
// child is reaped outside). Reported: the medians of both (microseconds) and their ratio.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/core/UserPrograms.h"

namespace {

using Clock = std::chrono::steady_clock;

// `mib` MiB of written memory, held for the process's life.
void holdResident(std::size_t mib) {
    static std::map<std::size_t, void*> held;
    if (mib == 0 || held.count(mib)) return;
    const std::size_t bytes = mib << 20;
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) std::abort();
    std::memset(memory, 1, bytes);
    held[mib] = memory;
}

void reap(pid_t pid) {
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void StartBesidePosixSpawn(benchmark::State& state) {
    holdResident(std::size_t(state.range(0)));
    const std::vector<std::string> argv{"true"};
    std::vector<std::string> env = core::userprograms::environment();
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string name = "true";
    char* args[] = {name.data(), nullptr};
    std::vector<double> ours, floor;
    for (auto _ : state) {
        auto begin = Clock::now();
        const pid_t pid = core::userprograms::spawn(argv);
        auto end = Clock::now();
        if (pid <= 0) {
            state.SkipWithError("the start failed");
            break;
        }
        ours.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
        reap(pid);
        pid_t other = 0;
        begin = Clock::now();
        const int failed = posix_spawnp(&other, "true", nullptr, nullptr, args, envp.data());
        end = Clock::now();
        if (failed != 0) {
            state.SkipWithError("posix_spawnp failed");
            break;
        }
        floor.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
        reap(other);
    }
    const double a = median(ours), b = median(floor);
    state.counters["spawn_us"] = a;
    state.counters["posix_spawn_us"] = b;
    state.counters["ratio"] = b > 0 ? a / b : 0;
}
BENCHMARK(StartBesidePosixSpawn)->Arg(0)->Arg(128)->Arg(1024)->Iterations(400)->Repetitions(3);

}  // namespace
