// Whole-file reads and atomic whole-file replacement.
// `writeFileAtomic` writes to a temporary file in the same folder, flushes it to disk,
// sets its mode and renames it over the target; on any failure the previous file stays
// whole and the temporary file is removed. A file that already holds exactly these bytes
// with this mode is left as it is (nothing is written).
// Thread rule: reentrant; callers serialise writes to the same file (under their lock).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Value.h"

namespace core {

bool writeFileAtomic(const std::filesystem::path& path, std::string_view bytes,
                     unsigned mode = 0644);
bool writeFileAtomic(const std::filesystem::path& path, const Bytes& bytes, unsigned mode = 0644);

// Removes the temporary files that writes interrupted by a kill left in `folder` (and in its
// sub-folders when `recursive`). Call it only while no write into those folders runs.
void removeTemporaryFiles(const std::filesystem::path& folder, bool recursive);

// The whole file; nullopt when it cannot be read.
std::optional<std::string> readFileBytes(const std::filesystem::path& path);

}  // namespace core
