// HttpRequest and HttpResult: what the asynchronous HTTP client sends and what it delivers.
// A request is a plain value made by one of the builders (GET into memory, GET into a file,
// URL-encoded form post, multipart form post, post of ready-made bytes) and adjusted by its
// fields. A result counts as success only with a 2xx status; a 404 or 500 is a failure that
// still carries its status, headers and body.
// Thread rule: values; use from any thread.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace net {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// One part of a multipart form: a field (`fileName` empty) or a file.
struct MultipartPart {
    std::string name;
    std::string data;
    std::string fileName;
    std::string contentType;  // "" leaves it out (fields) or lets the library choose (files)
};

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    HeaderList headers;
    std::string body;  // the POST body (form and raw posts)
    std::vector<MultipartPart> parts;  // a multipart post when not empty
    // A download: the body goes to this file, written only once the transfer succeeded
    // (a failure leaves the file as it was).
    std::filesystem::path destination;
    // 0: the client's default (the configuration's "HttpTimeoutSeconds").
    std::chrono::milliseconds timeout{0};
    // Keep and send cookies through the client's cookie store.
    bool useCookies = true;
    // A connection of its own, closed after this request.
    bool freshConnection = false;

    static HttpRequest get(std::string url);
    static HttpRequest download(std::string url, std::filesystem::path destination);
    // application/x-www-form-urlencoded; names and values are percent-encoded here.
    static HttpRequest formPost(std::string url,
                                const std::vector<std::pair<std::string, std::string>>& fields);
    // multipart/form-data with a boundary the library chooses.
    static HttpRequest multipartPost(std::string url, std::vector<MultipartPart> parts);
    // A body already encoded by the caller, sent as it is with `contentType`.
    static HttpRequest rawPost(std::string url, std::string body, const std::string& contentType);

    HttpRequest& header(std::string name, std::string value);
};

// `text` with every byte but the unreserved ones (letters, digits, "-", ".", "_", "~") as "%XX":
// one path segment or one form value.
std::string percentEncoded(std::string_view text);

enum class HttpErrorKind {
    None,
    Network,     // no answer: refused, reset, name not resolved, bad URL or scheme
    Timeout,     // the time-out passed
    Tls,         // the peer's certificate or host name could not be verified
    HttpStatus,  // an answer with a status outside 200-299
    File,        // the download could not be written
    TooLarge,    // the decoded body passed the client's size limit; nothing of it was kept
};

struct HttpResponse {
    long status = 0;
    HeaderList headers;  // of the last answer, in arrival order
    std::string body;    // empty for downloads
    std::string effectiveUrl;

    // The first header of that name (case-insensitive), or "".
    std::string header(std::string_view name) const;
};

struct HttpResult {
    HttpResponse response;
    HttpErrorKind error = HttpErrorKind::None;
    std::string errorMessage;

    bool ok() const { return error == HttpErrorKind::None; }
};

}  // namespace net
