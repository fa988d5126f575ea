// Whole-file reads and atomic whole-file replacement.
// `writeFileAtomic` writes to a temporary file in the same folder, flushes it to disk,
// sets its mode and renames it over the target; on any failure the previous file stays
// whole and the temporary file is removed. A file that already holds exactly these bytes
// with this mode is left as it is (nothing is written). It takes the file writer's road
// (`FileWriter::replaceAndFlush`): a content of the file handed to the writer earlier never
// lands over it, and it never lands over a newer one.
// The main run loop thread never waits on the disk: called there, `writeFileAtomic` puts the
// new file in place at once (whole, by a rename) and leaves its flush to disk to the file
// writer's thread (`FileWriter::replaceNow`). In the test builds (SELFSERVICE_CHECK_DISK_WAITS)
// every flush to disk made on the main thread outside a `MainThreadDiskWaitAllowed` scope is
// reported to the handler the test programs install, which fails the running case.
// Thread rule: reentrant; callers serialise writes to the same file (under their lock).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Value.h"

namespace core {

bool writeFileAtomic(const std::filesystem::path& path, std::string_view bytes,
                     unsigned mode = 0644);
bool writeFileAtomic(const std::filesystem::path& path, const Bytes& bytes, unsigned mode = 0644);

// `writeFileAtomic` in its two steps, for a writer that decides at the last moment whether the
// new file still replaces the old one. `prepare` writes the temporary file and flushes it to
// disk (the slow part); `commit` renames it over the target (the quick part); `syncFolderAt`
// makes the rename durable. A prepared file that is never committed is removed when it goes.
class PreparedFile {
  public:
    // nullopt when the temporary file could not be written whole.
    // `flushToDisk` false leaves the flush to the caller (see `FileWriter::replaceNow`).
    static std::optional<PreparedFile> prepare(const std::filesystem::path& path,
                                               std::string_view bytes, unsigned mode,
                                               bool flushToDisk = true);
    PreparedFile(PreparedFile&& other) noexcept;
    PreparedFile& operator=(PreparedFile&&) = delete;
    PreparedFile(const PreparedFile&) = delete;
    ~PreparedFile();
    // Renames the temporary file over the target; false (old file untouched) when it failed.
    bool commit();
    // False when the target already held these bytes (nothing to rename).
    bool changes() const { return !temp_.empty(); }

  private:
    PreparedFile(std::filesystem::path path, std::string temp);
    std::filesystem::path path_;
    std::string temp_;  // empty: the target already holds these bytes, or it was committed
};

// Flushes the file at `path` to disk (when it is there).
void syncFile(const std::filesystem::path& path);
// Flushes the folder `folder` to disk: the renames into it become durable.
void syncFolderAt(const std::filesystem::path& folder);

// Allows the calling thread to wait on the disk while it lives, also when it is the main
// thread: the file writer writing on its caller when no thread of its own can be made.
class MainThreadDiskWaitAllowed {
  public:
    MainThreadDiskWaitAllowed();
    ~MainThreadDiskWaitAllowed();
    MainThreadDiskWaitAllowed(const MainThreadDiskWaitAllowed&) = delete;
    MainThreadDiskWaitAllowed& operator=(const MainThreadDiskWaitAllowed&) = delete;
};

// Whether this build reports flushes to disk on the main thread (the test builds).
bool mainThreadDiskWaitsChecked();
// The test builds: `handler` is told of every flush to disk on the main thread outside a
// `MainThreadDiskWaitAllowed` scope, with the path flushed; an empty function stops it.
void setMainThreadDiskWaitHandler(std::function<void(const std::filesystem::path&)> handler);

// Tests: `observer` is called (on the thread that flushes) before every flush to disk, with the
// path flushed (the temporary file, or the folder after a rename); an empty function stops it.
void setSyncObserverForTesting(std::function<void(const std::filesystem::path&)> observer);

// Removes the temporary files that writes interrupted by a kill left in `folder` (and in its
// sub-folders when `recursive`). Call it only while no write into those folders runs.
void removeTemporaryFiles(const std::filesystem::path& folder, bool recursive);

// The whole file; nullopt when it cannot be read.
std::optional<std::string> readFileBytes(const std::filesystem::path& path);

}  // namespace core
