// The HTTP client at rest: the processor the whole process uses over 2 s after one request has
// ended (refused on loopback), with libcurl and with a libcurl that cannot be loaded. Each side
// runs in a fresh copy of this program (libcurl is loaded once per process), the second with
// "SELFSERVICE_LIBCURL" naming a file that is not there; the counter is the copy's processor
// time over the rest in milliseconds.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/net/HttpClient.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr const char* kOut = "BENCH_CLIENT_REST_OUT";

double processMs() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// In the copy: one request to its end, then the process's processor time over 2 s of rest.
void measureHere(benchmark::State& state) {
    core::RunLoop::main().adoptCurrentThreadAsMain();
    net::HttpClient client(net::HttpClient::Options{"", std::chrono::seconds(10)});
    double rest = 0;
    for (auto _ : state) {
        std::optional<net::HttpResult> result;
        client.start(net::HttpRequest::get("http://127.0.0.1:9/"),
                     [&](const net::HttpResult& r) { result = r; });
        core::RunLoop::main().runUntil([&] { return result.has_value(); }, 30s);
        const double before = processMs();
        std::this_thread::sleep_for(2s);
        rest = processMs() - before;
    }
    std::ofstream(std::getenv(kOut)) << rest;
}

// A fresh copy measures; its figure comes back through a file.
void inCopy(benchmark::State& state, const char* library) {
    const fs::path out =
        fs::temp_directory_path() / ("bench-client-rest-" + std::to_string(::getpid()));
    double rest = -1;
    for (auto _ : state) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        env.push_back(std::string(kOut) + "=" + out.string());
        if (library) env.push_back(std::string("SELFSERVICE_LIBCURL=") + library);
        std::vector<std::string> args = {fs::read_symlink("/proc/self/exe").string(),
                                         "--benchmark_filter=ClientAtRest/here"};
        std::vector<char*> argv, envp;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        // The copy's own table stays out of this one.
        posix_spawn_file_actions_t quiet;
        ::posix_spawn_file_actions_init(&quiet);
        ::posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        int status = 0;
        const int spawned = ::posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), envp.data());
        ::posix_spawn_file_actions_destroy(&quiet);
        if (spawned != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            state.SkipWithError("the copy failed");
            break;
        }
        std::ifstream(out) >> rest;
    }
    fs::remove(out);
    state.counters["rest_cpu_ms"] = rest;
}

const bool registered = [] {
    if (std::getenv(kOut) != nullptr) {
        benchmark::RegisterBenchmark("ClientAtRest/here", measureHere)->Iterations(1);
    } else {
        benchmark::RegisterBenchmark("ClientAtRest/with_libcurl",
                                     [](benchmark::State& s) { inCopy(s, nullptr); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(
            "ClientAtRest/libcurl_not_loadable",
            [](benchmark::State& s) { inCopy(s, "/nonexistent/libcurl.so.4"); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
