#include "platform/core/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <utility>

#include "platform/core/FileWriter.h"
#include "platform/core/RunLoop.h"

namespace core {

namespace {

// Owns an open descriptor.
class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    bool close() {
        if (fd_ < 0) return true;
        int rc = ::close(fd_);
        fd_ = -1;
        return rc == 0;
    }

  private:
    int fd_;
};

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

constexpr std::string_view kTempSuffix = ".XXXXXX";

// ".<name>.XXXXXX" with six characters in place of the X: a name of `writeFileAtomic`.
bool isTemporaryName(const std::string& name) {
    const std::size_t suffix = kTempSuffix.size();
    if (name.size() < suffix + 2 || name[0] != '.' || name[name.size() - suffix] != '.') {
        return false;
    }
    for (std::size_t i = name.size() - suffix + 1; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (!std::isalnum(c)) return false;
    }
    return true;
}

// Whether `path` is a regular file of mode `mode` that holds exactly `bytes`. Stores rewrite
// their whole file on every change, and at start several rewrite what is already there; such
// a write is left out, since the two flushes to disk it costs are what the start waits on.
bool alreadyHolds(const std::filesystem::path& path, std::string_view bytes, unsigned mode) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (fd.get() < 0) return false;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        (st.st_mode & 07777) != static_cast<mode_t>(mode & 07777) ||
        static_cast<std::size_t>(st.st_size) != bytes.size())
        return false;
    std::string held(bytes.size(), '\0');
    std::size_t got = 0;
    while (got < held.size()) {
        const ssize_t n = ::read(fd.get(), held.data() + got, held.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return held == bytes;
}

std::mutex& observerMutex() {
    static std::mutex m;
    return m;
}

std::function<void(const std::filesystem::path&)>& syncObserver() {
    static std::function<void(const std::filesystem::path&)> observer;
    return observer;
}

// Whether a test observes the flushes: without one, a flush takes no lock, so that a child
// forked while another thread held the observer's lock never waits for it (the holder is not
// in the child to let it go).
std::atomic<bool> gObserved{false};

thread_local int tDiskWaitAllowed = 0;

#ifdef SELFSERVICE_CHECK_DISK_WAITS
std::mutex& diskWaitHandlerMutex() {
    static std::mutex m;
    return m;
}

std::function<void(const std::filesystem::path&)>& diskWaitHandler() {
    static std::function<void(const std::filesystem::path&)> handler;
    return handler;
}
#endif

// Called before every flush to disk: the test builds report one made on the main thread.
void checkDiskWait([[maybe_unused]] const std::filesystem::path& path) {
#ifdef SELFSERVICE_CHECK_DISK_WAITS
    if (tDiskWaitAllowed > 0 || !RunLoop::isMainThread()) return;
    std::function<void(const std::filesystem::path&)> handler;
    {
        std::lock_guard lock(diskWaitHandlerMutex());
        handler = diskWaitHandler();
    }
    if (handler) handler(path);
#endif
}

void observeSync(const std::filesystem::path& path) {
    checkDiskWait(path);
    if (!gObserved.load(std::memory_order_acquire)) return;
    std::function<void(const std::filesystem::path&)> observer;
    {
        std::lock_guard lock(observerMutex());
        observer = syncObserver();
    }
    if (observer) observer(path);
}

}  // namespace

MainThreadDiskWaitAllowed::MainThreadDiskWaitAllowed() {
    ++tDiskWaitAllowed;
}

MainThreadDiskWaitAllowed::~MainThreadDiskWaitAllowed() {
    --tDiskWaitAllowed;
}

bool mainThreadDiskWaitsChecked() {
#ifdef SELFSERVICE_CHECK_DISK_WAITS
    return true;
#else
    return false;
#endif
}

void setMainThreadDiskWaitHandler(
    [[maybe_unused]] std::function<void(const std::filesystem::path&)> handler) {
#ifdef SELFSERVICE_CHECK_DISK_WAITS
    std::lock_guard lock(diskWaitHandlerMutex());
    diskWaitHandler() = std::move(handler);
#endif
}

void setSyncObserverForTesting(std::function<void(const std::filesystem::path&)> observer) {
    std::lock_guard lock(observerMutex());
    gObserved.store(static_cast<bool>(observer), std::memory_order_release);
    syncObserver() = std::move(observer);
}

PreparedFile::PreparedFile(std::filesystem::path path, std::string temp)
    : path_(std::move(path)), temp_(std::move(temp)) {}

PreparedFile::PreparedFile(PreparedFile&& other) noexcept
    : path_(std::move(other.path_)), temp_(std::exchange(other.temp_, std::string())) {}

PreparedFile::~PreparedFile() {
    if (!temp_.empty()) ::unlink(temp_.c_str());
}

std::optional<PreparedFile> PreparedFile::prepare(const std::filesystem::path& path,
                                                  std::string_view bytes, unsigned mode,
                                                  bool flushToDisk) {
    if (path.filename().empty()) return std::nullopt;
    if (alreadyHolds(path, bytes, mode)) return PreparedFile(path, std::string());
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    // Hidden temporary name beside the target: ".<name>.XXXXXX".
    std::string tempName = path.filename().string();
    tempName.insert(tempName.begin(), '.');
    tempName.append(kTempSuffix);
    std::string temp = (folder / tempName).string();
    int raw = ::mkstemp(temp.data());
    if (raw < 0) return std::nullopt;
    Fd fd(raw);
    bool ok = ::fchmod(fd.get(), static_cast<mode_t>(mode)) == 0 &&
              writeAll(fd.get(), bytes.data(), bytes.size());
    if (ok && flushToDisk) {
        observeSync(temp);
        ok = ::fsync(fd.get()) == 0;
    }
    ok = fd.close() && ok;
    if (!ok) {
        ::unlink(temp.c_str());
        return std::nullopt;
    }
    return PreparedFile(path, std::move(temp));
}

bool PreparedFile::commit() {
    if (temp_.empty()) return true;
    const std::string temp = std::exchange(temp_, std::string());
    if (::rename(temp.c_str(), path_.c_str()) == 0) return true;
    ::unlink(temp.c_str());
    return false;
}

void syncFile(const std::filesystem::path& path) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (fd.get() >= 0) {
        observeSync(path);
        ::fsync(fd.get());
    }
}

void syncFolderAt(const std::filesystem::path& folder) {
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) {
        observeSync(folder);
        ::fsync(dir.get());
    }
}

bool writeFileAtomic(const std::filesystem::path& path, std::string_view bytes, unsigned mode) {
    // Through the file writer, so that a content of the same file waiting there never lands
    // over this newer one. The main thread does not wait for the flush: the file is in place
    // now, durable a moment later (the writer's thread flushes it and its folder).
    if (RunLoop::isMainThread() && tDiskWaitAllowed == 0)
        return FileWriter::shared().replaceNow(path, bytes, mode);
    return FileWriter::shared().replaceAndFlush(path, bytes, mode);
}

bool writeFileAtomic(const std::filesystem::path& path, const Bytes& bytes, unsigned mode) {
    return writeFileAtomic(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), mode);
}

void removeTemporaryFiles(const std::filesystem::path& folder, bool recursive) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::file_status status = it->symlink_status(ec);
        if (ec) break;
        if (fs::is_directory(status)) {
            if (recursive) removeTemporaryFiles(it->path(), true);
        } else if (fs::is_regular_file(status) && isTemporaryName(it->path().filename().string())) {
            fs::remove(it->path(), ec);
            ec.clear();
        }
    }
}

std::optional<std::string> readFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // Read in blocks: a byte at a time through the stream's iterators costs several calls a byte.
    std::string out;
    char block[1 << 16];
    while (in.read(block, sizeof block) || in.gcount() > 0)
        out.append(block, static_cast<std::size_t>(in.gcount()));
    if (in.bad()) return std::nullopt;
    return out;
}

}  // namespace core
