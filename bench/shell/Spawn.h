// Starting a program from a benchmark: `args` (the program's path first) with the variables of
// `env` ("NAME=value") put before the caller's environment, so that they win.
#pragma once

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>  // environ

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace benchclient {

// The started process, or -1 when it could not be started.
inline pid_t spawnWith(std::vector<std::string> args, const std::vector<std::string>& env) {
    std::vector<std::string> environment(env);
    for (char** e = environ; *e != nullptr; ++e) environment.emplace_back(*e);
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    return pid;
}

// The client `client` started on `home`, playing `steps` (a driver script, written to `folder`
// as `name`, beside the end-to-end scripts' shared steps copied from `includes`), its
// main-loop turns reported to `report` (removed first), with the variables of `env` besides.
// The started process, or -1.
inline pid_t startScripted(const std::string& client, const std::filesystem::path& includes,
                           const std::filesystem::path& folder, const std::filesystem::path& home,
                           const std::string& name, const std::string& steps,
                           const std::filesystem::path& report,
                           std::vector<std::string> env = {}) {
    namespace fs = std::filesystem;
    for (const char* inc : {"opening.inc", "login.inc"})
        fs::copy_file(includes / inc, folder / inc, fs::copy_options::overwrite_existing);
    const fs::path script = folder / name;
    std::ofstream(script) << steps;
    fs::remove(report);
    env.push_back("SELFSERVICE_TURN_REPORT=" + report.string());
    return spawnWith({client, "--home", home.string(), "--script", script.string()}, env);
}

// The processor time of a process's own threads (user and system), in seconds, from
// /proc/PID/stat; its children's are not counted. Read from an ended process not yet reaped,
// it is the whole run's.
inline double processorSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    // Past the name: the state is field 3, utime and stime fields 14 and 15.
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int n = 3; n <= 15 && fields >> field; ++n)
        if (n >= 14) ticks += std::atof(field.c_str());
    return ticks / double(sysconf(_SC_CLK_TCK));
}

// Waits for the end of a client started above: true when it ran its script through (exit
// status 0). With `peakKB`, the client's own high-water mark of memory, read while it runs
// (the kernel's figure at the exit, ru_maxrss, starts from the spawning process's peak); with
// `processor`, its own threads' processor time in seconds, read once it has ended (its web
// engine's processes not counted).
inline bool waitForClient(pid_t pid, long* peakKB = nullptr, double* processor = nullptr) {
    int status = 0;
    if (peakKB == nullptr && processor == nullptr) {
        waitpid(pid, &status, 0);
    } else {
        for (;;) {
            siginfo_t ended{};
            if (waitid(P_PID, id_t(pid), &ended, WEXITED | WNOHANG | WNOWAIT) != 0) break;
            if (ended.si_pid == pid) break;  // ended, not reaped yet: its figures stay readable
            if (peakKB != nullptr) {
                std::ifstream proc("/proc/" + std::to_string(pid) + "/status");
                for (std::string line; std::getline(proc, line);)
                    if (line.rfind("VmHWM:", 0) == 0)
                        *peakKB = std::max(*peakKB, std::atol(line.c_str() + 6));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (processor != nullptr) *processor = processorSeconds(pid);
        waitpid(pid, &status, 0);
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Where a command of `script` stands, as the turn report names it ("line N"): the line of the
// first occurrence of `command`.
inline std::string lineOf(const std::string& script, const char* command) {
    const auto at = script.find(command);
    return "line " +
           std::to_string(std::count(script.begin(), script.begin() + long(at), '\n') + 1);
}

// One line of a client's turn report (SELFSERVICE_TURN_REPORT): the script command's number,
// its main-loop turns, the longest in milliseconds, those over 16.7 and over 50 ms, and where
// the command stands ("line N").
struct TurnLine {
    int command = 0, turns = 0;
    double longestMs = 0;
    int over16 = 0, over50 = 0;
    std::string where;
};

inline std::vector<TurnLine> readTurnReport(const std::filesystem::path& report) {
    std::vector<TurnLine> lines;
    std::ifstream in(report);
    for (std::string text; std::getline(in, text);) {
        std::istringstream fields(text);
        TurnLine line;
        fields >> line.command >> line.turns >> line.longestMs >> line.over16 >> line.over50;
        std::getline(fields >> std::ws, line.where);
        lines.push_back(std::move(line));
    }
    return lines;
}

// The turns of a part of a run, summed over the lines of the commands it holds.
struct PartTurns {
    double longestMs = 0;
    int count = 0, over16 = 0, over50 = 0;
    std::string longestAt;
    std::string slow;  // the commands during which a turn passed 16.7 ms, with their longest
    void add(const TurnLine& line) {
        count += line.turns;
        over16 += line.over16;
        over50 += line.over50;
        if (line.over16 > 0) {
            std::ostringstream at;
            at << (slow.empty() ? "" : "; ") << line.where << ": " << line.over16 << " ("
               << line.longestMs << " ms)";
            slow += at.str();
        }
        if (line.longestMs > longestMs) {
            longestMs = line.longestMs;
            longestAt = line.where;
        }
    }
};

// The report's lines summed into parts: a part begins at the line of its mark's command
// (`lineOf`) and runs until the next mark; a mark with no part (nullptr) ends the one before.
inline void sumTurns(const std::filesystem::path& report,
                     const std::vector<std::pair<std::string, PartTurns*>>& marks) {
    PartTurns* part = nullptr;
    for (const auto& line : readTurnReport(report)) {
        for (const auto& [where, begun] : marks)
            if (line.where == where) part = begun;
        if (part) part->add(line);
    }
}

}  // namespace benchclient
