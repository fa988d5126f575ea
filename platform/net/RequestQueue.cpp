/*
 * Moves requests from a waiting line into a map keyed by the client's id, refilling free places
 * whenever one ends. After `go`, adding starts whatever fits at once, even following a
 * `cancelAll`, which leaves `started_` set.
 */
#include "platform/net/RequestQueue.h"

namespace net {

RequestQueue::RequestQueue(HttpClient& client)
    : client_(client), self_(std::make_shared<RequestQueue*>(this)) {}

RequestQueue::~RequestQueue() {
    cancelAll();
}

void RequestQueue::add(HttpRequest request, int tag) {
    waiting_.push_back({std::move(request), tag});
    if (started_) startMore();
}

void RequestQueue::go() {
    started_ = true;
    startMore();
}

void RequestQueue::cancelAll() {
    for (const auto& [id, item] : running_) client_.cancel(id);
    running_.clear();
    waiting_.clear();
}

void RequestQueue::startMore() {
    // With the default limit of 4 and six requests added, `go` starts four; the fifth starts when
    // one ends.
    while (!waiting_.empty() && static_cast<int>(running_.size()) < maxConcurrent_) {
        Item item = std::move(waiting_.front());
        waiting_.pop_front();
        std::weak_ptr<RequestQueue*> self = self_;
        // The id is known only once `start` returns, so the callback reads it through this shared
        // box.
        auto id = std::make_shared<RequestId>(0);
        *id = client_.start(item.request, [self, id](const HttpResult& result) {
            if (auto queue = self.lock()) (*queue)->ended(*id, result);
        });
        running_.emplace(*id, std::move(item));
    }
}

void RequestQueue::ended(RequestId id, const HttpResult& result) {
    auto it = running_.find(id);
    if (it == running_.end()) return;
    const Item item = std::move(it->second);
    // Erased before the callback, so a request added there can take the freed place.
    running_.erase(it);
    // A callback may drop the queue: it is not touched once it has gone.
    std::weak_ptr<RequestQueue*> self = self_;
    const Callback callback = result.ok() ? onFinished_ : onFailed_;
    if (callback) callback(item.tag, item.request, result);
    if (self.expired()) return;
    startMore();
    if (count() == 0 && onQueueFinished_) {
        const auto queueFinished = onQueueFinished_;
        queueFinished();
    }
}

}  // namespace net
