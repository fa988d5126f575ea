// ImageCache: the shared picture cache. The picture of an address lives in the cache root
// (Documents/"cusionFile") in a file named by the MD5 of the address text (32 lower-case
// hexadecimal digits), readable by the user only. `fetch` answers from the cache when the
// file is there, else downloads the address and keeps the body only when the answer was a
// 2xx and the body passes the caller's check (that it decodes as a picture), so an error page
// is never kept as a picture. The check (a decoding) and the file's reading and writing run
// on workers, two pictures at a time, never on the main thread. A download that has not ended
// after kPictureTimeout fails, so that a host that never answers frees its connections.
// Memory: the bodies in hand that wait for a check (or are being checked) are bounded in
// bytes all together: while they hold the cache's bound (kMaxWaitingBytes unless
// `setMaxWaitingBytes` set another) or more, or kMaxDownloads downloads of
// the cache are running, further downloads wait and start as bytes are freed (a picture body
// may be as large as the client's answer bound, 8 MiB by default). Bytes brought by other
// means (`check`) wait for room the same way, in turn with the downloads. A screen of hundreds
// of pictures from a fast host thus never piles its bodies up in front of the two workers.
// Work: a check that runs long (a decoding) reads `checkCancelled` and stops once its fetch is
// cancelled. When no worker can be made for a check, the fetch fails and what was counted for
// it is given back; a check that throws fails its fetch, never its worker.
// Refusals: an address whose picture a check refused (downloaded or read from the cache) is
// remembered as refused for the cache's life (the shared cache's is the process's): a later
// `fetch` or `fetchCached` of it fails at once, without asking its host again nor reading or
// checking anything, so a refused picture that comes back into view costs nothing. The host
// may have put other bytes under the address since; they are asked for again only by a new
// process. A failed download (no answer, not a 2xx) is not a refusal and is asked again.
// The toolkit's helpers for image views and buttons build on it.
// Thread rule: main thread (completions run there); `cachedPath` and `cachedData` from any
// thread; the validator runs on a worker.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/net/HttpClient.h"

namespace net {

class ImageCache {
  public:
    // A picture download that has not ended by then fails (the default of `pictureTimeout`).
    static constexpr std::chrono::seconds kPictureTimeout{15};
    // Bytes of the bodies waiting for a check past which no further download starts (the
    // default of `setMaxWaitingBytes`).
    static constexpr std::size_t kMaxWaitingBytes = 24u << 20;
    // Downloads of one cache running at once (on the wire or waiting for their host).
    static constexpr std::size_t kMaxDownloads = 8;
    // Whether downloaded bytes are a picture worth keeping (called on a worker thread).
    using Validator = std::function<bool(const std::string& bytes)>;
    // The picture's bytes, or nullopt when it could not be had (failure, not a picture). They
    // are the completion's own: it may move them out (a picture's megabytes need not be copied
    // on the main thread).
    using Completion = std::function<void(std::optional<std::string>& bytes)>;
    // A `download`'s answer (its body taken out), and the body when the answer was a 2xx and
    // the body passed the check (the completion's own, as for Completion).
    using DownloadCompletion =
        std::function<void(HttpResult& result, std::optional<std::string>& bytes)>;

    // The cache of the current home, downloading through the shared client.
    static ImageCache& shared();
    // A cache in `root` (created 0700 when first written).
    ImageCache(std::filesystem::path root, HttpClient& client);
    // Stops the downloads still running (their completions never run).
    ~ImageCache();
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    std::filesystem::path root() const;
    // The file name of an address: the MD5 of its text.
    static std::string fileNameFor(std::string_view url);
    std::optional<std::filesystem::path> cachedPath(std::string_view url) const;
    std::optional<std::string> cachedData(std::string_view url) const;
    // Writes the bytes under the address's name (atomically); false when it failed.
    bool store(std::string_view url, const std::string& bytes);
    bool remove(std::string_view url);

    // The picture of `url`: from the cache once checked, else downloaded and checked.
    // Returns the fetch's id for `cancel` (0 and no call back for an empty address).
    RequestId fetch(const std::string& url, Validator isPicture, Completion completion);
    // The picture of `url` from the cache only, checked as `fetch` does: nullopt when it is not
    // cached (never downloaded). The completion always runs later, on the main thread.
    RequestId fetchCached(const std::string& url, Validator isPicture, Completion completion);
    // Checks bytes already in hand (a picture fetched by other means) on the same workers, the
    // bytes counted among those waiting once their turn came (they wait for room, in turn with
    // the held downloads); the completion gets them back when they passed.
    RequestId check(std::string bytes, Validator isPicture, Completion completion);
    // Downloads `request` (its own time-out) under the cache's bounds, as `fetch` does, and
    // checks a 2xx body on the same workers; for a caller that needs the answer itself. The
    // cache's files are neither read nor written.
    RequestId download(HttpRequest request, Validator isPicture, DownloadCompletion completion);
    // The cancel flag of the check running on the calling thread (null outside a check): a
    // validator that works long reads it to stop once its fetch is cancelled.
    static const std::atomic<bool>* checkCancelled();
    // Stops the fetch (its download or its check); its completion will not run.
    void cancel(RequestId id);
    // How long a download may run before it fails (kPictureTimeout); for downloads started
    // from now on.
    void setPictureTimeout(std::chrono::milliseconds timeout) { pictureTimeout_ = timeout; }
    // The bytes waiting for a check (all caches' together) past which this cache's downloads
    // and checks of bytes in hand wait (kMaxWaitingBytes); a test sets it small, so that its
    // pictures need be no larger than some kilobytes.
    void setMaxWaitingBytes(std::size_t bytes);
    // Whether a check refused the picture of `url` (see Refusals above).
    bool isRefused(const std::string& url) const;

    // Bytes of bodies now waiting for a check or being checked, all caches together (tests and
    // measurements read it; any thread).
    static std::size_t waitingBytes();
    // Downloads of this cache running now; and its fetches held back by the bounds: the
    // downloads not started and the checks of bytes in hand not yet queued (cancelled ones not
    // counted).
    std::size_t runningDownloads() const;
    std::size_t heldFetches() const;
    // Bytes of this cache's bodies handed to the checks (waiting for one, or being checked)
    // whose result has not come back to the main thread yet.
    std::size_t checkingBytes() const;

  private:
    struct Fetches;
    RequestId begin(const std::string& url, Validator isPicture, Completion completion,
                    bool download);
    static bool storeIn(const std::filesystem::path& folder, std::string_view url,
                        const std::string& bytes);

    std::function<std::filesystem::path()> root_;
    HttpClient& client_;
    std::chrono::milliseconds pictureTimeout_ = kPictureTimeout;
    std::shared_ptr<Fetches> fetches_;
};

}  // namespace net
