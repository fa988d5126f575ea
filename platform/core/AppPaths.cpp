/*
 * Works out the application's folders at each call instead of keeping a result. The home comes
 * from two overrides held under one lock, then from the environment, so a change shows at the next
 * call while paths handed out earlier stay as they were. Asking for the home or the documents
 * folder also tries to create it, and the path is returned whether or not that worked.
 */
#include "platform/core/AppPaths.h"

#include "platform/core/FileWriter.h"

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>

namespace core {

namespace {

std::mutex gMutex;
std::filesystem::path gConfiguredHome;  // --home
std::filesystem::path gTestHome;
// Raised under `gMutex` together with the path it counts, but atomic so that `homeChanges` can
// read it without the lock.
std::atomic<std::uint64_t> gHomeChanges{0};

std::filesystem::path envPath(const char* name) {
    // A variable set to an empty string counts as unset, so the choice falls through to the next
    // source.
    const char* v = std::getenv(name);
    return v && *v ? std::filesystem::path(v) : std::filesystem::path();
}

std::filesystem::path chooseHome() {
    std::lock_guard lock(gMutex);
    if (!gTestHome.empty()) return gTestHome;
    if (!gConfiguredHome.empty()) return gConfiguredHome;
    if (auto p = envPath("SELFSERVICE_HOME"); !p.empty()) return p;
    if (auto p = envPath("XDG_DATA_HOME"); !p.empty()) return p / "selfservice";
    if (auto p = envPath("HOME"); !p.empty()) return p / ".local" / "share" / "selfservice";
    return std::filesystem::temp_directory_path() / "selfservice";
}

}  // namespace

void AppPaths::configure(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i] ? argv[i] : "";
        std::filesystem::path chosen;
        // A `--home` with nothing after it matches neither branch and is skipped. With several,
        // the last wins: `--home a --home=b` leaves b and counts two changes.
        if (arg == "--home" && i + 1 < argc && argv[i + 1]) {
            chosen = argv[++i];
        } else if (arg.starts_with("--home=")) {
            chosen = std::string(arg.substr(7));
        } else {
            continue;
        }
        std::lock_guard lock(gMutex);
        // Made absolute now, so a later change of the working directory does not move the home.
        gConfiguredHome = std::filesystem::absolute(chosen);
        ++gHomeChanges;
    }
}

std::filesystem::path AppPaths::home() {
    auto h = chooseHome();
    makeFolder(h);
    return h;
}

std::filesystem::path AppPaths::documents() {
    auto d = home() / "Documents";
    makeFolder(d);
    return d;
}

std::filesystem::path AppPaths::resources() {
    if (auto p = envPath("SELFSERVICE_RESOURCES"); !p.empty()) return p;
    if (auto p = envPath("SELFSERVICE_SOURCE_DIR"); !p.empty()) return p / "resources";
#ifdef SELFSERVICE_SOURCE_DIR_DEFAULT
    return std::filesystem::path(SELFSERVICE_SOURCE_DIR_DEFAULT) / "resources";
#else
    return std::filesystem::current_path() / "resources";
#endif
}

std::optional<std::filesystem::path> AppPaths::resource(std::string_view name) {
    // Checked before joining: "../x" would leave the resources folder, and an absolute name would
    // replace it.
    if (!isPlainName(name)) return std::nullopt;
    auto p = resources() / std::string(name);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(p, ec)) return std::nullopt;
    return p;
}

bool AppPaths::makeFolder(const std::filesystem::path& dir) {
    std::error_code ec;
    if (dir.empty()) return false;
    if (std::filesystem::is_directory(dir, ec)) return true;
    // Parents first; a folder that another thread or process makes meanwhile is fine.
    const auto parent = dir.parent_path();
    // For a/b/c this recurses to a, whose parent is empty, then makes a, b and c in turn. The root
    // is its own parent, which `parent != dir` catches.
    if (!parent.empty() && parent != dir && !makeFolder(parent)) return false;
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
    // EEXIST may also mean a plain file of that name, so the result is what stands there now.
    return std::filesystem::is_directory(dir, ec);
}

void AppPaths::setHomeForTesting(const std::filesystem::path& path) {
    // The state files still waiting for the home in use are written while it is there: a test
    // removes its home after leaving it, and a write left for it would fail later.
    FileWriter::shared().flush();
    // Locked only after the flush, so threads asking for the home do not wait on those writes.
    std::lock_guard lock(gMutex);
    gTestHome = path;
    ++gHomeChanges;
}

std::uint64_t AppPaths::homeChanges() {
    return gHomeChanges.load();
}

bool isPlainName(std::string_view text) {
    if (text.empty() || text == "." || text == "..") return false;
    // Dots inside a longer name pass: "a..b" is plain.
    for (char c : text)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return true;
}

}  // namespace core
