// SyncLog: records every flush to disk a case makes (through the flush observer of
// platform/core/AtomicFile.h): which file (the target of a temporary file, or a folder) and on
// which thread.
#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/AtomicFile.h"

namespace core::testing {

class SyncLog {
  public:
    SyncLog() {
        core::setSyncObserverForTesting([this](const std::filesystem::path& path) {
            std::lock_guard lock(mutex_);
            std::string name = path.filename().string();
            // ".<name>.XXXXXX" is the temporary file of <name>.
            if (name.size() > 8 && name[0] == '.' && name[name.size() - 7] == '.')
                name = name.substr(1, name.size() - 8);
            files_.push_back(name);
            threads_.push_back(std::this_thread::get_id());
        });
    }
    ~SyncLog() { core::setSyncObserverForTesting({}); }
    SyncLog(const SyncLog&) = delete;
    SyncLog& operator=(const SyncLog&) = delete;

    std::vector<std::string> files(const std::string& only = "") const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        for (const auto& f : files_)
            if (only.empty() || f == only) out.push_back(f);
        return out;
    }
    bool anyOn(std::thread::id thread) const {
        std::lock_guard lock(mutex_);
        for (const auto& t : threads_)
            if (t == thread) return true;
        return false;
    }
    std::size_t count() const {
        std::lock_guard lock(mutex_);
        return files_.size();
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> files_;
    std::vector<std::thread::id> threads_;
};

}  // namespace core::testing
