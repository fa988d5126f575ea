// The login road while another program fills the disk: the client's longest main-loop turn from
// its start through the opening and a service-password login, beside the same road on a quiet
// disk, interleaved in one run:
//   quiet    nothing else writes
//   writer   a file of --writer-gb GB (default 3) is being written, in 1 MiB blocks without
//            flushes (the kernel writes it back as it fills its dirty pages), from 3 s before
//            the client starts until it is written or the client has ended
// The stores write their files (settings, saved dictionary, message store, session files,
// answer cache) with a flush to disk each; a flush waits for the disk, which the writer keeps
// busy. The figure tells whether any of them waits on the main loop. The release client runs
// as a process of its own in a window (run the program under scripts/with-display.sh), against
// the stand-in in this process, each run on a fresh home in the folder given with --dir (the
// disk measured; default the system's temporary folder); its turns are those it reports
// (SELFSERVICE_TURN_REPORT). After each writer run the file is removed and the disk synced, so
// the next run starts quiet. Size --writer-gb to the free room of that disk (`df -h`).
// Usage: bench_login_disk [--runs N] [--writer-gb G] [--dir DIR]
#include "bench/shell/Spawn.h"
#include "tests/shell/StandInAnswers.h"
#include "tests/support/StandInConfig.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string script() {
    return "include login.inc\nexpect-idle\nquit\n";
}

// Writes `bytes` into `path` until written or `stop`; the bytes written.
class DiskWriter {
  public:
    DiskWriter(fs::path path, std::uint64_t bytes) : path_(std::move(path)), bytes_(bytes) {
        thread_ = std::thread([this] { run(); });
    }
    ~DiskWriter() {
        stop_ = true;
        thread_.join();
        std::error_code ec;
        fs::remove(path_, ec);
        ::sync();  // the next run starts on a quiet disk
    }
    std::uint64_t written() const { return written_; }

  private:
    void run() {
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) return;
        std::vector<char> block(1 << 20, 'x');
        while (!stop_ && written_ < bytes_) {
            const ssize_t n = ::write(fd, block.data(), block.size());
            if (n <= 0) break;
            written_ += std::uint64_t(n);
        }
        ::close(fd);
    }

    fs::path path_;
    std::uint64_t bytes_;
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> written_{0};
    std::thread thread_;
};

struct Run {
    bool ok = false;
    double writtenGB = 0;
    benchclient::PartTurns road;   // the whole run: start, opening and login
    benchclient::PartTurns login;  // from the login button's tap to the end
};

// Where the login button's tap stands in the turn report: "login.inc line N (included from
// line 1)".
std::string loginTapWhere() {
    std::ifstream in(fs::path(SELFSERVICE_E2E_DIR) / "login.inc");
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        ++n;
        if (line == "tap-text 登录") break;
    }
    return "login.inc line " + std::to_string(n) + " (included from line 1)";
}

Run runVariant(testsupport::StandIn& server, const fs::path& folder, bool withWriter,
               double writerGB, int run) {
    Run result;
    const std::string name = std::string(withWriter ? "writer" : "quiet") + "-" + std::to_string(run);
    const fs::path home = folder / ("home-" + name);
    if (!server.configureHome(home)) return result;
    std::unique_ptr<DiskWriter> writer;
    if (withWriter) {
        writer = std::make_unique<DiskWriter>(folder / "filler.bin",
                                              std::uint64_t(writerGB * 1024 * 1024 * 1024));
        std::this_thread::sleep_for(3s);
    }
    const std::string steps = script();
    const fs::path report = folder / "turns.tsv";
    const pid_t pid = benchclient::startScripted(SELFSERVICE_CLIENT, SELFSERVICE_E2E_DIR, folder,
                                                 home, "login.script", steps, report);
    if (pid < 0) return result;
    result.ok = benchclient::waitForClient(pid);
    if (writer) result.writtenGB = double(writer->written()) / (1024.0 * 1024 * 1024);
    writer.reset();
    // The whole road: from the first command (the window's first turns included) to the quit.
    const std::string loginTap = loginTapWhere();
    bool loginBegun = false;
    for (const auto& line : benchclient::readTurnReport(report)) {
        result.road.add(line);
        loginBegun = loginBegun || line.where == loginTap;
        if (loginBegun) result.login.add(line);
    }
    if (result.road.count == 0 || result.login.count == 0) result.ok = false;
    return result;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    double writerGB = 3;
    std::string dir = fs::temp_directory_path().string();
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--writer-gb") == 0) writerGB = std::atof(argv[i + 1]);
        if (std::strcmp(argv[i], "--dir") == 0) dir = argv[i + 1];
    }
    if (const char* display = std::getenv("DISPLAY"); !display || !*display) {
        std::fprintf(stderr, "no display: run it under scripts/with-display.sh\n");
        return 2;
    }
    std::string pattern = (fs::path(dir) / "bench-login-disk").string() + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) return 1;
    const fs::path folder = pattern;
    int failed = 0;
    std::vector<double> quiet, busy, quietLogin, busyLogin;
    {
        testsupport::StandIn server(folder / "standin");
        shelltest::answerStartsWithoutUpdate(server);
        if (!server.start()) {
            std::printf("the stand-in did not start: %s\n", server.lastError().c_str());
            return 1;
        }
        for (int run = 1; run <= runs; ++run) {
            for (bool withWriter : {false, true}) {
                const Run r = runVariant(server, folder, withWriter, writerGB, run);
                failed += r.ok ? 0 : 1;
                (withWriter ? busy : quiet).push_back(r.road.longestMs);
                (withWriter ? busyLogin : quietLogin).push_back(r.login.longestMs);
                std::printf("run %d, %-6s", run, withWriter ? "writer" : "quiet");
                if (withWriter) std::printf(" (%.2f GB written)", r.writtenGB);
                std::printf(
                    ": %slongest turn %.1f ms (at %s), over 50 ms %d, of %d turns; from the "
                    "login tap: longest %.1f ms (at %s), over 50 ms %d, of %d turns\n",
                    r.ok ? "" : "FAILED (the script did not run through), ", r.road.longestMs,
                    r.road.longestAt.c_str(), r.road.over50, r.road.count, r.login.longestMs,
                    r.login.longestAt.c_str(), r.login.over50, r.login.count);
                std::fflush(stdout);
            }
        }
    }
    auto range = [](const std::vector<double>& v) {
        return std::make_pair(*std::min_element(v.begin(), v.end()),
                              *std::max_element(v.begin(), v.end()));
    };
    const auto [qLo, qHi] = range(quiet);
    const auto [bLo, bHi] = range(busy);
    const auto [qlLo, qlHi] = range(quietLogin);
    const auto [blLo, blHi] = range(busyLogin);
    std::printf("longest turn, median of %d: quiet %.1f ms (%.1f-%.1f), writer %.1f ms "
                "(%.1f-%.1f); target: no turn over 250 ms with the writer\n",
                runs, median(quiet), qLo, qHi, median(busy), bLo, bHi);
    std::printf("from the login tap, longest turn, median of %d: quiet %.1f ms (%.1f-%.1f), "
                "writer %.1f ms (%.1f-%.1f)\n",
                runs, median(quietLogin), qlLo, qlHi, median(busyLogin), blLo, blHi);
    std::error_code ec;
    fs::remove_all(folder, ec);
    return failed == 0 ? 0 : 1;
}
