#include "platform/render/TaskRoom.h"

#include <dirent.h>
#include <limits.h>
#include <pthread.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

namespace render {

namespace {

// A number read whole from the start of `text` (spaces before it allowed); none otherwise.
std::optional<long> number(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(begin, &end, 10);
    if (end == begin || errno != 0 || value < 0 || value > LONG_MAX) return std::nullopt;
    return long(value);
}

// The first line of a file; none when it cannot be read.
std::optional<std::string> firstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line)) return std::nullopt;
    return line;
}

std::vector<std::string> split(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, by)) parts.push_back(part);
    return parts;
}

bool listHas(const std::string& list, const std::string& item) {
    for (const auto& part : split(list, ','))
        if (part == item) return true;
    return false;
}

// A path of mountinfo, its octal escapes ("\040" for a space) undone.
std::string unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size() &&
            std::isdigit(static_cast<unsigned char>(text[i + 1]))) {
            out += char(std::strtol(text.substr(i + 1, 3).c_str(), nullptr, 8));
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Keeps the tighter of `bound` and a limit leaving `room`.
void tighten(std::optional<TaskRoom::Bound>& bound, long room, std::string limit) {
    if (!bound || room < bound->room) bound = TaskRoom::Bound{room, std::move(limit)};
}

// The pids cgroup levels of this process, leaf first, each as its folder; v1's pids hierarchy
// and v2's unified one, whichever are mounted.
std::vector<std::string> pidsCgroupFolders(const TaskRoom::Paths& paths) {
    // Where this process is: the pids hierarchy's path (v1) and the unified one's (v2).
    std::optional<std::string> v1Path, v2Path;
    {
        std::ifstream in(paths.proc + "/self/cgroup");
        std::string line;
        while (std::getline(in, line)) {
            const auto first = line.find(':');
            const auto second = line.find(':', first + 1);
            if (first == std::string::npos || second == std::string::npos) continue;
            const std::string controllers = line.substr(first + 1, second - first - 1);
            const std::string path = line.substr(second + 1);
            if (line.compare(0, first, "0") == 0 && controllers.empty())
                v2Path = path;
            else if (listHas(controllers, "pids"))
                v1Path = path;
        }
    }
    std::vector<std::string> folders;
    std::ifstream in(paths.proc + "/self/mountinfo");
    std::string line;
    while (std::getline(in, line)) {
        // id parent major:minor root mount-point options [optional...] - type source options
        const auto fields = split(line, ' ');
        const auto dash = std::find(fields.begin(), fields.end(), "-");
        if (fields.size() < 5 || dash == fields.end() || fields.end() - dash < 4) continue;
        const std::string& type = *(dash + 1);
        const std::string& superOptions = *(dash + 3);
        std::optional<std::string> path;
        if (type == "cgroup2")
            path = v2Path;
        else if (type == "cgroup" && listHas(superOptions, "pids"))
            path = v1Path;
        if (!path) continue;
        // The process's folder under this mount: its path less the mount's own root.
        std::string mountRoot = unescape(fields[3]);
        if (mountRoot == "/") mountRoot.clear();
        if (path->compare(0, mountRoot.size(), mountRoot) != 0) continue;
        std::string below = path->substr(mountRoot.size());
        if (!below.empty() && below[0] != '/') continue;
        const std::string mountPoint = paths.root + unescape(fields[4]);
        // Each level from the leaf up to the mount's root.
        while (true) {
            folders.push_back(mountPoint + below);
            if (below.empty() || below == "/") break;
            below.erase(below.rfind('/'));
        }
    }
    return folders;
}

struct Status {
    long realUid = -1;
    long threads = 0;
    std::uint64_t effectiveCaps = 0;
};

Status readStatus(const std::string& path) {
    Status status;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("Uid:", 0) == 0)
            status.realUid = number(line.substr(4)).value_or(-1);
        else if (line.rfind("Threads:", 0) == 0)
            status.threads = number(line.substr(8)).value_or(0);
        else if (line.rfind("CapEff:", 0) == 0)
            status.effectiveCaps = std::strtoull(line.substr(7).c_str(), nullptr, 16);
    }
    return status;
}

// The soft process limit of this process from its limits file; none when unlimited.
std::optional<long> processLimit(const TaskRoom::Paths& paths) {
    std::ifstream in(paths.proc + "/self/limits");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("Max processes", 0) != 0) continue;
        return number(line.substr(sizeof "Max processes" - 1));  // "unlimited": none
    }
    return std::nullopt;
}

constexpr int kCapSysAdmin = 21;
constexpr int kCapSysResource = 24;

// The tasks of the processes /proc lists: all of them, and those of the real user `uid`.
struct TaskCount {
    long all = 0;
    long user = 0;
};

TaskCount countTasks(const TaskRoom::Paths& paths, long uid) {
    TaskCount count;
    DIR* proc = opendir(paths.proc.c_str());
    if (proc == nullptr) return count;
    while (const dirent* entry = readdir(proc)) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9') continue;
        const Status status = readStatus(paths.proc + "/" + entry->d_name + "/status");
        if (status.realUid < 0) continue;  // ended meanwhile
        const long threads = std::max(status.threads, 1L);
        count.all += threads;
        if (status.realUid == uid) count.user += threads;
    }
    closedir(proc);
    return count;
}

// What the probe's threads share: the gate they wait at.
struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
};

void* waitAtGate(void* arg) {
    auto* gate = static_cast<Gate*>(arg);
    std::unique_lock lock(gate->mutex);
    gate->opened.wait(lock, [gate] { return gate->open; });
    return nullptr;
}

// A probe thread waits and nothing more: a small stack is plenty, also under the sanitizers.
constexpr std::size_t kProbeStack = 128 * 1024;

}  // namespace

std::optional<TaskRoom::Bound> TaskRoom::fromFiles(const Paths& paths) {
    std::optional<Bound> bound;
    for (const auto& folder : pidsCgroupFolders(paths)) {
        const auto max = firstLine(folder + "/pids.max");
        if (!max || *max == "max") continue;  // no limit at this level
        const auto limit = number(*max);
        const auto current = firstLine(folder + "/pids.current");
        if (!limit || !current || !number(*current)) continue;
        tighten(bound, *limit - *number(*current), "pids cgroup " + folder);
    }

    const Status self = readStatus(paths.proc + "/self/status");
    const TaskCount tasks = countTasks(paths, self.realUid);
    // The user's tasks this process can see; in a PID namespace there may be more.
    const bool exempt = self.realUid == 0 ||
                        (self.effectiveCaps >> kCapSysAdmin & 1) != 0 ||
                        (self.effectiveCaps >> kCapSysResource & 1) != 0;
    if (const auto limit = processLimit(paths); limit && !exempt)
        tighten(bound, *limit - tasks.user, "the user's process limit");

    // The system's tasks against its thread maximum (the load average's count is the system's,
    // whatever the namespace).
    const auto threadsMax = firstLine(paths.proc + "/sys/kernel/threads-max");
    const auto loadavg = firstLine(paths.proc + "/loadavg");
    if (threadsMax && loadavg && number(*threadsMax)) {
        const auto fields = split(*loadavg, ' ');
        if (fields.size() >= 4 && fields[3].find('/') != std::string::npos) {
            if (const auto all = number(fields[3].substr(fields[3].find('/') + 1)))
                tighten(bound, *number(*threadsMax) - *all, "threads-max");
        }
    }
    // PID numbers: each task holds one, from 1 to pid_max - 1.
    if (const auto pidMax = firstLine(paths.proc + "/sys/kernel/pid_max"); pidMax && number(*pidMax))
        tighten(bound, *number(*pidMax) - 1 - tasks.all, "pid_max");
    return bound;
}

long TaskRoom::probe(long count) {
    Gate gate;
    std::vector<pthread_t> threads;
    threads.reserve(std::size_t(std::max(count, 0L)));
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return 0;
    pthread_attr_setstacksize(&attr, std::max<std::size_t>(kProbeStack, PTHREAD_STACK_MIN));
    for (long i = 0; i < count; ++i) {
        pthread_t thread;
        if (pthread_create(&thread, &attr, waitAtGate, &gate) != 0) break;  // the kernel's no
        threads.push_back(thread);
    }
    pthread_attr_destroy(&attr);
    {
        std::lock_guard lock(gate.mutex);
        gate.open = true;
    }
    gate.opened.notify_all();
    for (pthread_t thread : threads) pthread_join(thread, nullptr);
    return long(threads.size());
}

long TaskRoom::makeable(long need, long want) {
    const auto files = fromFiles();
    if (files && files->room < need) return std::max(files->room, 0L);
    return probe(files ? std::min(want, files->room) : want);
}

}  // namespace render
