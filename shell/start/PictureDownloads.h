// PictureDownloads: the download queue the start uses for its start pictures: GETs that
// write their body into a destination file, each with a tag, and finish, fail and
// queue-finished callbacks on the main run loop. The HTTP client's queue stands behind it;
// tests use a fake.
// Thread rule: main thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace shell {

class PictureDownloadQueue {
  public:
    struct Callbacks {
        // A download that came back: its tag and HTTP status (the file holds the body).
        std::function<void(int tag, int status)> finished;
        // A download that could not be made (no connection, time-out, file not writable).
        std::function<void(int tag)> failed;
        std::function<void()> queueFinished;
    };
    virtual ~PictureDownloadQueue() = default;
    virtual void add(const std::string& url, const std::string& destination, int tag) = 0;
    virtual std::size_t requestsCount() const = 0;
    // Starts the queued downloads.
    virtual void go(Callbacks callbacks) = 0;
};

using PictureQueueFactory = std::function<std::shared_ptr<PictureDownloadQueue>()>;

}  // namespace shell
