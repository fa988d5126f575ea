// ImageCache: the shared picture cache. The picture of an address lives in the cache root
// (Documents/"cusionFile") in a file named by the MD5 of the address text (32 lower-case
// hexadecimal digits), readable by the user only. `fetch` answers from the cache when the
// file is there, else downloads the address and keeps the body only when the answer was a
// 2xx and the body passes the caller's check (that it decodes as a picture), so an error page
// is never kept as a picture. The check (a decoding) and the file's reading and writing run
// on workers, two pictures at a time, never on the main thread. A download that has not ended
// after kPictureTimeout fails, so that a host that never answers frees its connections.
// The toolkit's helpers for image views and buttons build on it.
// Thread rule: main thread (completions run there); `cachedPath` and `cachedData` from any
// thread; the validator runs on a worker.
#pragma once

#include <chrono>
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
    // A picture download that has not ended by then fails.
    static constexpr std::chrono::seconds kPictureTimeout{15};
    // Whether downloaded bytes are a picture worth keeping (called on a worker thread).
    using Validator = std::function<bool(const std::string& bytes)>;
    // The picture's bytes, or nullopt when it could not be had (failure, not a picture).
    using Completion = std::function<void(const std::optional<std::string>& bytes)>;

    // The cache of the current home, downloading through the shared client.
    static ImageCache& shared();
    // A cache in `root` (created 0700 when first written).
    ImageCache(std::filesystem::path root, HttpClient& client);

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
    // Stops the fetch (its download or its check); its completion will not run.
    void cancel(RequestId id);

  private:
    struct Fetches;
    static bool storeIn(const std::filesystem::path& folder, std::string_view url,
                        const std::string& bytes);

    std::function<std::filesystem::path()> root_;
    HttpClient& client_;
    std::shared_ptr<Fetches> fetches_;
};

}  // namespace net
