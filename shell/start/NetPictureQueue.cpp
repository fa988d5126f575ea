/*
 * Adapts the HTTP request queue to the start pictures' download interface, installing its three
 * event handlers before the queue starts.
 */
#include "shell/start/NetPictureQueue.h"

namespace shell {

void NetPictureQueue::add(const std::string& url, const std::string& destination, int tag) {
    queue_.add(net::HttpRequest::download(url, destination), tag);
}

void NetPictureQueue::go(Callbacks callbacks) {
    // The three handlers share this one copy, which lives until the last of them is gone.
    auto shared = std::make_shared<Callbacks>(std::move(callbacks));
    queue_.setOnFinished([shared](int tag, const net::HttpRequest&, const net::HttpResult& r) {
        if (shared->finished) shared->finished(tag, static_cast<int>(r.response.status));
    });
    queue_.setOnFailed([shared](int tag, const net::HttpRequest&, const net::HttpResult& r) {
        // A 404 answer thus reaches the caller as finished(tag, 404), not as failed.
        if (r.error == net::HttpErrorKind::HttpStatus) {
            if (shared->finished) shared->finished(tag, static_cast<int>(r.response.status));
        } else if (shared->failed) {
            shared->failed(tag);
        }
    });
    queue_.setOnQueueFinished([shared] {
        if (shared->queueFinished) shared->queueFinished();
    });
    queue_.go();
}

}  // namespace shell
