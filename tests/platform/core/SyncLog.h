// SyncLog: records every flush to disk a case makes (through the flush observer of
// platform/core/AtomicFile.h): which file (the target of a temporary file, or a folder) and on
// which thread.
#pragma once

#include <chrono>
#include <condition_variable>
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
            marked_.push_back(markedThread());
            logged_.notify_all();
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
    // Marks the calling thread for `anyOnMarked`: a thread that has ended may hand its id to
    // a thread made later, its mark goes with it.
    static void markThisThread() { markedThread() = true; }
    bool anyOnMarked() const {
        std::lock_guard lock(mutex_);
        for (const bool m : marked_)
            if (m) return true;
        return false;
    }
    // Waits until a flush of `name` is logged; false if none came within `limit`.
    bool waitForFile(const std::string& name, std::chrono::milliseconds limit) const {
        std::unique_lock lock(mutex_);
        return logged_.wait_for(lock, limit, [&] {
            for (const auto& f : files_)
                if (f == name) return true;
            return false;
        });
    }
    std::size_t count() const {
        std::lock_guard lock(mutex_);
        return files_.size();
    }

  private:
    static bool& markedThread() {
        thread_local bool marked = false;
        return marked;
    }
    mutable std::mutex mutex_;
    mutable std::condition_variable logged_;
    std::vector<std::string> files_;
    std::vector<std::thread::id> threads_;
    std::vector<bool> marked_;
};

}  // namespace core::testing
