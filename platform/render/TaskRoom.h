// TaskRoom: whether this process may make a number of new tasks (threads, or processes it
// starts) now, under every limit the kernel applies to a new task:
// - the real user's process limit (RLIMIT_NPROC), which counts all the user's tasks on the
//   system, in every PID namespace; a real user root and a process with CAP_SYS_RESOURCE or
//   CAP_SYS_ADMIN are not held to it;
// - the pids cgroup, v1 or v2, at every level of the process's path: each level's "pids.max"
//   against its "pids.current";
// - the system's thread maximum ("threads-max", against all tasks of the system) and the PID
//   numbers left ("pid_max").
// The files show some of these only in part: in a PID namespace the user's tasks outside it are
// not listed, a cgroup namespace hides the levels above its root, and a PID namespace's numbers
// are drawn from its parents' too. So the answer is the kernel's own: the threads are made
// (`probe`), each waits at a gate until all are made or one cannot be, and then all are let go
// and joined. That holds the tasks for as long as it takes to make them (a millisecond or so
// for a few dozen); to keep from taking the last tasks of a process that plainly has too few,
// the files are read first and no thread is made when they already show too little room.
// Thread rule: any thread; `makeable` and `probe` block while the threads are made and joined
// (never call them on the main thread).
#pragma once

#include <optional>
#include <string>

namespace render {

class TaskRoom {
  public:
    // The tightest limit the kernel's files show: the tasks it leaves (may be 0 or less) and
    // what it is, for diagnostics ("pids cgroup /a/b", "threads-max", ...).
    struct Bound {
        long room = 0;
        std::string limit;
    };
    // Where the files are read: the proc file system, and a folder the mount points named in
    // its "self/mountinfo" are taken under ("" for the real ones; tests lay out their own).
    struct Paths {
        std::string proc = "/proc";
        std::string root;
    };
    // The room the files show, the least over every limit they show; none when none bounds this
    // process (or none could be read).
    static std::optional<Bound> fromFiles(const Paths& paths);
    static std::optional<Bound> fromFiles() { return fromFiles(Paths{}); }
    // Makes `count` threads that wait for each other, then lets them go and joins them: how
    // many could be made (`count` when all could). Each holds a small stack only.
    static long probe(long count);
    // How many of `want` more tasks this process can make now (at most `want`): read from the
    // files alone when they show room for fewer than `need` (no thread is then made), else
    // what a probe of `want` threads, or of the fewer the files allow, could make.
    static long makeable(long need, long want);
};

}  // namespace render
