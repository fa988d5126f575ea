// RequestQueue: a batch of requests (typically downloads into files) with a tag each, run
// with at most `maxConcurrent` at a time in the order they were added. Each request ends in
// `onFinished` (a 2xx answer, the download in place) or `onFailed` (anything else; a download
// then leaves no file); once every request of the batch has ended, `onQueueFinished` runs.
// Dropping the queue, or `cancelAll`, ends its requests without any callback.
// Thread rule: main thread only; callbacks run on the main thread.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>

#include "platform/net/HttpClient.h"

namespace net {

class RequestQueue {
  public:
    using Callback = std::function<void(int tag, const HttpRequest& request, const HttpResult&)>;

    explicit RequestQueue(HttpClient& client = HttpClient::shared());
    ~RequestQueue();
    RequestQueue(const RequestQueue&) = delete;
    RequestQueue& operator=(const RequestQueue&) = delete;

    void setOnFinished(Callback callback) { onFinished_ = std::move(callback); }
    void setOnFailed(Callback callback) { onFailed_ = std::move(callback); }
    void setOnQueueFinished(std::function<void()> callback) { onQueueFinished_ = std::move(callback); }
    void setMaxConcurrent(int count) { maxConcurrent_ = count < 1 ? 1 : count; }

    // Adds a request; it starts with `go`, or at once when the queue already runs.
    void add(HttpRequest request, int tag);
    void go();
    void cancelAll();
    // Requests added and not yet ended.
    std::size_t count() const { return waiting_.size() + running_.size(); }

  private:
    struct Item {
        HttpRequest request;
        int tag = 0;
    };
    void startMore();
    void ended(RequestId id, const HttpResult& result);

    HttpClient& client_;
    std::deque<Item> waiting_;
    std::map<RequestId, Item> running_;
    int maxConcurrent_ = 4;
    bool started_ = false;
    Callback onFinished_;
    Callback onFailed_;
    std::function<void()> onQueueFinished_;
    // Completions reach the queue only while it lives.
    std::shared_ptr<RequestQueue*> self_;
};

}  // namespace net
