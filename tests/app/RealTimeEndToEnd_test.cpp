// The running client with a web page open: no thread of the client, nor of the web engine's
// processes it started, runs in a real-time scheduling class. WebKitGTK raises some of its
// threads to SCHED_RR where the process may (as root here); such a thread spinning on a lock the
// main thread holds stops the window until the kernel throttles it. The test reads every
// thread's policy from outside, through /proc, while the guide page stands loaded.
#include "tests/app/EndToEnd.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A task's state line, from /proc/PID/stat or /proc/PID/task/TID/stat: the command name and
// the fields after it (the name may hold spaces and parentheses, so it is read up to the last
// ')').
struct TaskStat {
    std::string name;
    std::vector<std::string> fields;  // fields[0] is the state (field 3 of the line)
};

std::optional<TaskStat> readStat(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    if (!std::getline(in, line)) return std::nullopt;
    const auto open = line.find('(');
    const auto close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return std::nullopt;
    TaskStat stat;
    stat.name = line.substr(open + 1, close - open - 1);
    std::istringstream rest(line.substr(close + 1));
    for (std::string field; rest >> field;) stat.fields.push_back(field);
    return stat;
}

// Field n of the stat line (1-based, as proc(5) counts them), or -1.
long statField(const TaskStat& stat, std::size_t n) {
    return n >= 3 && n - 3 < stat.fields.size() ? std::stol(stat.fields[n - 3]) : -1;
}

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every process's parent, by pid.
std::map<pid_t, pid_t> parents() {
    std::map<pid_t, pid_t> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/proc", ec)) {
        const std::string name = e.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        if (auto stat = readStat(e.path() / "stat"))
            out[pid_t(std::stol(name))] = pid_t(statField(*stat, 4));
    }
    return out;
}

// The client's process: the program with `home` on its command line (arguments are NUL-
// separated), or -1.
pid_t clientProcess(const fs::path& home) {
    const std::string client = fs::canonical(SELFSERVICE_CLIENT).string();
    std::error_code ec;
    for (const auto& [pid, parent] : parents()) {
        const fs::path dir = fs::path("/proc") / std::to_string(pid);
        if (fs::read_symlink(dir / "exe", ec).string() != client) continue;
        const std::string args = readText(dir / "cmdline");
        if (args.find(std::string(1, '\0') + home.string() + '\0') != std::string::npos)
            return pid;
    }
    return -1;
}

// `root` and every process below it.
std::vector<pid_t> processTree(pid_t root) {
    const auto all = parents();
    std::vector<pid_t> tree = {root};
    for (std::size_t i = 0; i < tree.size(); ++i)
        for (const auto& [pid, parent] : all)
            if (parent == tree[i]) tree.push_back(pid);
    return tree;
}

const char* policyName(long policy) {
    switch (policy) {
        case SCHED_FIFO: return "SCHED_FIFO";
        case SCHED_RR: return "SCHED_RR";
        default: return "?";
    }
}

TEST(RealTimeEndToEnd, NoThreadOfTheClientOrItsEngineProcessesRunsInARealTimeClass) {
    e2e::Client client("realtime");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();
    auto played = std::async(std::launch::async, [&] { return client.play("realtime.script"); });
    // The script ends with the loaded page open once its dump is written, and the client stays
    // until this case ends it with a stop signal; a script that fails before ends the client at
    // once. Should the case stop before its signal, the client is ended all the same.
    struct EndsTheClient {
        fs::path home;
        std::future<int>& played;
        ~EndsTheClient() {
            if (!played.valid() ||
                played.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
                return;
            if (const pid_t pid = clientProcess(home); pid > 0) ::kill(pid, SIGKILL);
        }
    } endsTheClient{client.home(), played};
    const fs::path pageDump = client.output() / "realtime-page.txt";
    while (!fs::exists(pageDump) &&
           played.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
    }
    if (!fs::exists(pageDump)) FAIL() << "the guide page did not load: " << played.get();

    const pid_t app = clientProcess(client.home());
    ASSERT_GT(app, 0);
    std::vector<std::string> realTime;
    std::vector<std::string> processNames;
    for (pid_t pid : processTree(app)) {
        const fs::path dir = fs::path("/proc") / std::to_string(pid);
        if (auto stat = readStat(dir / "stat")) processNames.push_back(stat->name);
        std::error_code ec;
        for (const auto& task : fs::directory_iterator(dir / "task", ec)) {
            const auto stat = readStat(task.path() / "stat");
            if (!stat) continue;  // the thread ended meanwhile
            const long policy = statField(*stat, 41);
            if (policy == SCHED_FIFO || policy == SCHED_RR)
                realTime.push_back(std::to_string(pid) + "/" + task.path().filename().string() +
                                   " \"" + stat->name + "\" " + policyName(policy) +
                                   " priority " + std::to_string(statField(*stat, 40)));
        }
    }
    // The guide's page runs in the engine's web process, beside its network process, both
    // started by the client.
    auto started = [&](const std::string& prefix) {
        for (const auto& n : processNames)
            if (n.rfind(prefix, 0) == 0) return true;
        return false;
    };
    EXPECT_TRUE(started("WebKitWebProces")) << ::testing::PrintToString(processNames);
    EXPECT_TRUE(started("WebKitNetworkPr")) << ::testing::PrintToString(processNames);
    EXPECT_TRUE(realTime.empty()) << ::testing::PrintToString(realTime);

    // The stop signal ends the client as a quit does.
    ::kill(app, SIGTERM);
    EXPECT_EQ(played.get(), 128 + SIGTERM);
    const std::string tree = testsupport::readFile(pageDump);
    EXPECT_NE(tree.find(" loaded page="), std::string::npos) << tree;
    client.expectShots({"realtime-page.png"});
}

}  // namespace
