// A program started for the user gets back what the process recorded as it was started: each
// recorded variable with its value then (or left out, when it was not set) while the others
// are as they are now, each recorded limit, every signal ignored or at its default as at the
// start and the start's signal mask; it holds descriptors 0 to 2 only, and it is found on PATH
// as execvp finds it. The start copies nothing of the process and runs no atfork handler.
#include "platform/core/UserPrograms.h"

#include "platform/core/RunLoop.h"
#include "tests/support/StartedPrograms.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

extern char** environ;

namespace {

using namespace core;

// What a case changes in the test process and puts back on every road out of it: the signals
// ignored and caught, the signal mask of its thread, the descriptors open.
struct ProcessState {
    std::string ignored, caught, blocked;
    std::set<std::string> descriptors;
    bool operator==(const ProcessState&) const = default;
};

ProcessState processState() {
    return {testsupport::statusLine("/proc/self/status", "SigIgn"),
            testsupport::statusLine("/proc/self/status", "SigCgt"),
            testsupport::statusLine("/proc/thread-self/status", "SigBlk"),
            testsupport::descriptorsOf(getpid())};
}

// Set in the copy that plays a case's failed wait, where no other case's threads open
// descriptors meanwhile: the case's end is checked to leave the process as the case found it.
constexpr const char* kCheckWhatIsLeft = "USER_PROGRAMS_CHECK_WHAT_IS_LEFT";
constexpr const char* kLeftAsFound = "the case left the process as it found it";

class UserProgramsTest : public ::testing::Test {
  protected:
    void SetUp() override { found_ = processState(); }
    void TearDown() override {
        userprograms::resetForTesting();
        for (const char* name : {"USER_PROGRAMS_SET", "USER_PROGRAMS_UNSET", "USER_PROGRAMS_NEW"})
            unsetenv(name);
        if (std::getenv(kCheckWhatIsLeft) == nullptr) return;
        const ProcessState left = processState();
        if (left == found_) {
            std::printf("%s\n", kLeftAsFound);
            std::fflush(stdout);
            return;
        }
        ADD_FAILURE() << "the case left the process changed: ignored " << found_.ignored << " -> "
                      << left.ignored << ", caught " << found_.caught << " -> " << left.caught
                      << ", blocked " << found_.blocked << " -> " << left.blocked << ", "
                      << found_.descriptors.size() << " -> " << left.descriptors.size()
                      << " descriptors";
    }

  private:
    ProcessState found_;
};

// Puts back, when it goes, the disposition signal `number` had when it was made.
class DispositionKept {
  public:
    explicit DispositionKept(int number) : number_(number) { sigaction(number, nullptr, &before_); }
    ~DispositionKept() { sigaction(number_, &before_, nullptr); }
    DispositionKept(const DispositionKept&) = delete;
    DispositionKept& operator=(const DispositionKept&) = delete;

  private:
    int number_;
    struct sigaction before_ {};
};

// Puts back, when it goes, the signal mask the calling thread had when it was made.
class SignalMaskKept {
  public:
    SignalMaskKept() { pthread_sigmask(SIG_SETMASK, nullptr, &before_); }
    ~SignalMaskKept() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
    SignalMaskKept(const SignalMaskKept&) = delete;
    SignalMaskKept& operator=(const SignalMaskKept&) = delete;

  private:
    sigset_t before_{};
};

// A descriptor the case opened, closed when it goes.
class OwnDescriptor {
  public:
    explicit OwnDescriptor(int fd) : fd_(fd) {}
    ~OwnDescriptor() {
        if (fd_ >= 0) close(fd_);
    }
    OwnDescriptor(const OwnDescriptor&) = delete;
    OwnDescriptor& operator=(const OwnDescriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

std::multiset<std::string> environmentOf(pid_t pid) {
    const std::string all = testsupport::readFile("/proc/" + std::to_string(pid) + "/environ");
    std::multiset<std::string> out;
    for (std::size_t at = 0; at < all.size();) {
        const auto end = all.find('\0', at);
        out.insert(all.substr(at, end - at));
        at = end == std::string::npos ? all.size() : end + 1;
    }
    return out;
}

std::multiset<std::string> ownEnvironment() {
    std::multiset<std::string> out;
    for (char** e = environ; *e; ++e) out.insert(*e);
    return out;
}

int ended(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

TEST_F(UserProgramsTest, AStartedProgramGetsTheRecordedVariablesAndLimitsBack) {
    ASSERT_EQ(setenv("USER_PROGRAMS_SET", "as started", 1), 0);
    ASSERT_EQ(unsetenv("USER_PROGRAMS_UNSET"), 0);
    rlimit files{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &files), 0);
    ASSERT_GT(files.rlim_cur, 1u);
    userprograms::keepLimit(RLIMIT_NOFILE);

    // What the process then sets for itself; a second record keeps the first.
    ASSERT_TRUE(userprograms::setVariable("USER_PROGRAMS_SET", "changed"));
    ASSERT_TRUE(userprograms::setVariable("USER_PROGRAMS_UNSET", "changed"));
    ASSERT_TRUE(userprograms::setVariable("USER_PROGRAMS_SET", "changed again"));
    ASSERT_EQ(setenv("USER_PROGRAMS_NEW", "new", 1), 0);
    const rlimit lowered{files.rlim_cur - 1, files.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);

    testsupport::TempDir dir("user-programs");
    const auto out = dir.path() / "seen";
    const pid_t pid = userprograms::spawn(
        {"sh", "-c",
         "printf '%s|%s|%s|%s\\n' \"${USER_PROGRAMS_SET-<none>}\" \"${USER_PROGRAMS_UNSET-<none>}\" "
         "\"$USER_PROGRAMS_NEW\" \"$(ulimit -Sn)\" > \"$1\"",
         "sh", out.string()});
    ASSERT_GT(pid, 0);
    const int status = ended(pid);
    setrlimit(RLIMIT_NOFILE, &files);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(testsupport::readFile(out),
              "as started|<none>|new|" + std::to_string(files.rlim_cur) + "\n");
    // The process itself keeps what it set.
    EXPECT_STREQ(std::getenv("USER_PROGRAMS_SET"), "changed again");
    // A variable set only where it is not set yet is recorded all the same.
    EXPECT_TRUE(userprograms::setVariable("USER_PROGRAMS_NEW", "other", false));
    EXPECT_STREQ(std::getenv("USER_PROGRAMS_NEW"), "new");
}

// How the process was started (SIGHUP ignored, as nohup leaves it; SIGUSR2 blocked), then
// what the process and its libraries change: a library ignores SIGPIPE, the stop signals are
// caught (SIGHUP among them), SIGUSR1 is ignored, the mask changes, connections and files are
// open without close-on-exec. The program started sees the start and holds only 0 to 2.
// Each change is put back on every road out of the case by a keeper made before it.
TEST_F(UserProgramsTest, AStartedProgramHoldsNothingOfTheProcessButItsStart) {
    const DispositionKept hupKept(SIGHUP), termKept(SIGTERM), pipeKept(SIGPIPE), usr1Kept(SIGUSR1);
    const SignalMaskKept maskKept;
    signal(SIGHUP, SIG_IGN);
    sigset_t startMask;
    sigemptyset(&startMask);
    sigaddset(&startMask, SIGUSR2);
    ASSERT_EQ(pthread_sigmask(SIG_SETMASK, &startMask, nullptr), 0);
    const std::string self = "/proc/thread-self/status";
    const std::string ignoredAtStart = testsupport::statusLine(self, "SigIgn");
    const std::string blockedAtStart = testsupport::statusLine(self, "SigBlk");
    const auto environmentAtStart = ownEnvironment();
    userprograms::recordStart();

    static std::atomic<int> caught{0};
    struct sigaction handler {};
    handler.sa_handler = [](int) { caught.fetch_add(1); };
    sigaction(SIGHUP, &handler, nullptr);
    sigaction(SIGTERM, &handler, nullptr);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, nullptr);
    sigaction(SIGUSR1, &ignore, nullptr);
    sigset_t changed;
    sigemptyset(&changed);
    sigaddset(&changed, SIGWINCH);
    ASSERT_EQ(pthread_sigmask(SIG_SETMASK, &changed, nullptr), 0);
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    const OwnDescriptor pairEnd(pair[0]), otherEnd(pair[1]);
    const OwnDescriptor random(open("/dev/urandom", O_RDONLY));
    ASSERT_GE(random.get(), 0);
    ASSERT_TRUE(userprograms::setVariable("USER_PROGRAMS_SET", "the client's own"));
    ASSERT_NE(testsupport::statusLine(self, "SigIgn"), ignoredAtStart);

    const pid_t pid = userprograms::spawn({"sleep", "600"});
    ASSERT_GT(pid, 0);
    const testsupport::ProgramGuard guard(pid);
    // The start returns once the child has begun the program's exec. The program's loader and
    // locale set-up hold files of their own for a moment after it: what the program holds is
    // read once its own start is over, when it sleeps.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return testsupport::sleepsInItsOwnCall(pid); },
                                         testsupport::startedProgramWait()))
        << "the program never slept: " << testsupport::whatItDoes(pid);
    const std::string program = "/proc/" + std::to_string(pid) + "/status";
    EXPECT_EQ(testsupport::statusLine(program, "Name"), "sleep");
    EXPECT_EQ(testsupport::statusLine(program, "SigIgn"), ignoredAtStart);
    EXPECT_EQ(testsupport::statusLine(program, "SigBlk"), blockedAtStart);
    EXPECT_EQ(testsupport::statusLine(program, "SigCgt"), "0000000000000000");
    EXPECT_EQ(testsupport::descriptorsOf(pid), (std::set<std::string>{"0", "1", "2"}));
    EXPECT_EQ(environmentOf(pid), environmentAtStart);
}

// A wait for the started program that fails (a `sleep` that never sleeps) fails within its bound,
// says what the program was doing, and leaves nothing running; the case's changes to the process
// (signals caught and ignored, the signal mask, descriptors) are put back all the same.
TEST_F(UserProgramsTest, AFailedWaitForTheStartedProgramSaysWhatItDoesAndEndsIt) {
    testsupport::expectAFailedWaitToNameTheProgramAndEndIt(
        "UserProgramsTest.AStartedProgramHoldsNothingOfTheProcessButItsStart",
        {std::string(kCheckWhatIsLeft) + "=1"}, kLeftAsFound);
}

// A name is looked up on PATH as execvp looks it up: a folder of that name, or a file that may
// not be run, is passed over for the next folder; a program without a start line runs under the
// shell. Where nothing can run, the start fails at once.
TEST_F(UserProgramsTest, ProgramsAreFoundOnPathAsExecvpFindsThem) {
    testsupport::TempDir dir("user-programs-path");
    const auto first = dir.path() / "first", second = dir.path() / "second";
    std::filesystem::create_directories(first);
    std::filesystem::create_directories(second);
    const auto out = dir.path() / "ran";
    const std::string program = "user-programs-probe";
    const std::string body = "echo \"$0 $1\" > \"" + out.string() + "\"\n";
    const auto executable = std::filesystem::perms::owner_all;
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    const struct {
        const char* name;
        std::function<void()> lay;
        bool runs;
    } cases[] = {
        {"a folder of the name first",
         [&] {
             std::filesystem::create_directories(first / program);
             testsupport::writeFile(second / program, "#!/bin/sh\n" + body);
             std::filesystem::permissions(second / program, executable);
         },
         true},
        {"a file that may not be run first",
         [&] {
             testsupport::writeFile(first / program, "#!/bin/sh\nexit 3\n");
             testsupport::writeFile(second / program, "#!/bin/sh\n" + body);
             std::filesystem::permissions(second / program, executable);
         },
         true},
        {"a script without a start line",
         [&] {
             testsupport::writeFile(second / program, body);
             std::filesystem::permissions(second / program, executable);
         },
         true},
        {"only a folder of the name", [&] { std::filesystem::create_directories(first / program); },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(first);
        std::filesystem::remove_all(second);
        std::filesystem::remove(out);
        std::filesystem::create_directories(first);
        std::filesystem::create_directories(second);
        c.lay();
        ASSERT_EQ(setenv("PATH", (first.string() + ":" + second.string() + ":" + path).c_str(), 1),
                  0);
        errno = 0;
        const pid_t pid = userprograms::spawn({program, "argument"});
        const int error = errno;
        setenv("PATH", path.c_str(), 1);
        if (!c.runs) {
            EXPECT_EQ(pid, -1);
            EXPECT_EQ(error, EACCES);
            continue;
        }
        ASSERT_GT(pid, 0);
        const int status = ended(pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(testsupport::readFile(out), (second / program).string() + " argument\n");
    }
    EXPECT_EQ(userprograms::spawn({"user-programs-no-such-program"}), -1);
    EXPECT_EQ(errno, ENOENT);
}

std::atomic<int> atforkRuns{0};

// The start neither copies the caller's memory nor runs the atfork handlers: after a fork the
// caller's pages are shared with the child until written, so writing each again faults each
// on the caller's thread; after this start none does.
TEST_F(UserProgramsTest, TheStartCopiesNothingAndRunsNoAtforkHandler) {
    static const bool registered = [] {
        const auto count = [] { atforkRuns.fetch_add(1); };
        return pthread_atfork(count, count, count) == 0;
    }();
    ASSERT_TRUE(registered);
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    const std::size_t pages = 16384;
    auto* memory = static_cast<char*>(mmap(nullptr, pages * page, PROT_READ | PROT_WRITE,
                                           MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(memory, MAP_FAILED);
    madvise(memory, pages * page, MADV_NOHUGEPAGE);  // one fault a page, whatever the system
    const auto writeEveryPage = [&](char value) {
        for (std::size_t p = 0; p < pages; ++p) memory[p * page] = value;
    };
    writeEveryPage(1);
    const auto faults = [] {
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        return usage.ru_minflt;
    };

    const int runsBefore = atforkRuns.load();
    const pid_t pid = userprograms::spawn({"true"});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(atforkRuns.load(), runsBefore);
    const long before = faults();
    writeEveryPage(2);
    const long after = faults();
    ended(pid);
    EXPECT_LT(after - before, long(pages / 8)) << "pages written again: " << pages;
    munmap(memory, pages * page);
}

}  // namespace
