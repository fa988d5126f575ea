// A scratch folder for fuzz targets that read files: made once per process under the system's
// temporary folder and removed when the process ends.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace fuzzsupport {

inline const std::filesystem::path& scratchFolder() {
    struct Folder {
        std::filesystem::path path;
        Folder() {
            std::string pattern =
                (std::filesystem::temp_directory_path() / "fuzz-scratch-XXXXXX").string();
            if (::mkdtemp(pattern.data()) == nullptr) std::abort();
            path = pattern;
        }
        ~Folder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static Folder folder;
    return folder.path;
}

}  // namespace fuzzsupport
