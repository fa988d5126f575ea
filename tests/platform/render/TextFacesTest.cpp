// The client's faces, readied as its start readies them, set text with no thread to be had:
// pango then makes no thread of its own, which GLib would end the process for when the
// user's process limit is full. Each run is the probe program (TextFacesProbe.cpp), so that the
// refusal of threads touches nothing of this process.
#include "platform/core/RunLoop.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;

struct TextFacesProbeRun {
    int status = -1;
    std::string out, err;
};

// Runs the probe with `argument` ("", "tight" or "cold"), its output and errors in files; waits for
// its end (bounded).
TextFacesProbeRun runTextFacesProbe(const std::string& argument) {
    TextFacesProbeRun run;
    testsupport::TempDir folder("text-faces");
    const std::string outPath = (folder.path() / "out").string();
    const std::string errPath = (folder.path() / "err").string();
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&files, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    std::string program = TEXT_FACES_PROBE;
    std::string arg = argument;
    std::vector<char*> argv{program.data()};
    if (!arg.empty()) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned == 0) {
        bool ended = false;
        core::RunLoop::main().runUntil(
            [&] {
                ended = ::waitpid(pid, &run.status, WNOHANG) == pid;
                return ended;
            },
            60s);
        if (!ended) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &run.status, 0);
        }
    }
    run.out = testsupport::readFile(outPath);
    run.err = testsupport::readFile(errPath);
    return run;
}

}  // namespace

TEST(TextFaces, ReadiedFacesSetTheStartAndLoginTextsWithNoThreadToBeHad) {
    core::RunLoop::main();
    const auto ready = runTextFacesProbe("");
    ASSERT_TRUE(WIFEXITED(ready.status)) << ready.err;
    EXPECT_EQ(WEXITSTATUS(ready.status), 0) << ready.err;
    EXPECT_EQ(ready.out, "set\n");

    // The same texts in faces not readied: pango wants its threads, and GLib ends the probe.
    const auto cold = runTextFacesProbe("cold");
    EXPECT_FALSE(WIFEXITED(cold.status) && WEXITSTATUS(cold.status) == 0);
    EXPECT_EQ(cold.out, "");
    EXPECT_NE(cold.err.find("[pango]"), std::string::npos) << cold.err;
}

// The faces readied one after the other never need more tasks than one face's pango threads
// (two pairs, made one after the other while the face is measured): under a process limit that
// leaves room for just those four, every face is readied. The client counts on it under a
// process limit of 10, with the display server, its shell and its own three threads counted.
TEST(TextFaces, FacesReadiedUnderALimitOfOneFacesThreads) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root: runs the probe as another user";
    core::RunLoop::main();
    const auto tight = runTextFacesProbe("tight");
    ASSERT_TRUE(WIFEXITED(tight.status)) << tight.err;
    EXPECT_EQ(WEXITSTATUS(tight.status), 0) << tight.err;
    EXPECT_EQ(tight.out, "set\n");
}
