// Whole-file reads and atomic whole-file replacement.
// `writeFileAtomic` writes to a temporary file in the same folder, flushes it to disk,
// sets its mode and renames it over the target; on any failure the previous file stays
// whole and the temporary file is removed. A file that already holds exactly these bytes
// with this mode is left as it is (nothing is written).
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
// disk (the slow part); `commit` renames it over the target (the quick part); `syncFolder`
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
    void syncFolder() const;
    // False when the target already held these bytes (nothing to rename).
    bool changes() const { return !temp_.empty(); }

  private:
    PreparedFile(std::filesystem::path path, std::string temp);
    std::filesystem::path path_;
    std::string temp_;  // empty: the target already holds these bytes, or it was committed
};

// Flushes the file at `path` (when it is there) and its folder to disk.
void syncFileAndFolder(const std::filesystem::path& path);

// Tests: `observer` is called (on the thread that flushes) before every flush to disk, with the
// path flushed (the temporary file, or the folder after a rename); an empty function stops it.
void setSyncObserverForTesting(std::function<void(const std::filesystem::path&)> observer);

// Removes the temporary files that writes interrupted by a kill left in `folder` (and in its
// sub-folders when `recursive`). Call it only while no write into those folders runs.
void removeTemporaryFiles(const std::filesystem::path& folder, bool recursive);

// The whole file; nullopt when it cannot be read.
std::optional<std::string> readFileBytes(const std::filesystem::path& path);

}  // namespace core
