// AppPaths: the application's folders. The home holds the settings, configuration and
// state files; `documents()` is the documents folder (home/"Documents"); `resources()` is
// the read-only resources folder. The home is chosen by `--home DIR` (`configure`), else
// the environment variable SELFSERVICE_HOME, else $XDG_DATA_HOME/selfservice, else
// ~/.local/share/selfservice. Resources: env SELFSERVICE_RESOURCES, else the source tree's
// "resources" folder (env SELFSERVICE_SOURCE_DIR or the build's source directory).
// Thread rule: every member may be called from any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace core {

class AppPaths {
  public:
    // Reads "--home DIR" / "--home=DIR" from the command line.
    static void configure(int argc, const char* const* argv);
    // The home folder (created 0700 when missing, as every folder the client makes).
    static std::filesystem::path home();
    // home/"Documents" (created when missing).
    static std::filesystem::path documents();
    static std::filesystem::path resources();
    // The resource file `name`; nullopt when `name` is not a plain name or the file is
    // missing.
    static std::optional<std::filesystem::path> resource(std::string_view name);
    // Creates `dir` and its missing parents, each folder made here with mode 0700 (private to
    // the user); an existing folder keeps its mode. True when `dir` is a folder afterwards.
    static bool makeFolder(const std::filesystem::path& dir);
    // Points the home at `path` (tests give each case a fresh folder); an empty path goes
    // back to the normal choice.
    static void setHomeForTesting(const std::filesystem::path& path);
    // Counts the times the home was chosen anew (`configure`, `setHomeForTesting`).
    static std::uint64_t homeChanges();
};

// True when `text` may be used as one path component: not empty, not "." or "..", and
// without "/", "\\" or NUL.
bool isPlainName(std::string_view text);

}  // namespace core
