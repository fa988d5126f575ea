// NetPictureQueue: the start pictures' download queue on the HTTP client's request queue.
// A download answered with a status outside 2xx is reported as finished with that status
// (the queue leaves no file for it); one that got no answer is reported as failed.
// Thread rule: main thread only.
#pragma once

#include "platform/net/RequestQueue.h"
#include "shell/start/PictureDownloads.h"

namespace shell {

class NetPictureQueue : public PictureDownloadQueue {
  public:
    void add(const std::string& url, const std::string& destination, int tag) override;
    std::size_t requestsCount() const override { return queue_.count(); }
    void go(Callbacks callbacks) override;

  private:
    net::RequestQueue queue_;
};

}  // namespace shell
