#include "platform/net/HttpRequest.h"

#include <curl/curl.h>

#include <cctype>
#include <memory>

namespace net {
namespace {

struct CurlFree {
    void operator()(char* p) const { curl_free(p); }
};

}  // namespace

std::string percentEncoded(const std::string& text) {
    std::unique_ptr<char, CurlFree> out(
        curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size())));
    return out ? std::string(out.get()) : std::string();
}

HttpRequest HttpRequest::get(std::string url) {
    HttpRequest r;
    r.url = std::move(url);
    return r;
}

HttpRequest HttpRequest::download(std::string url, std::filesystem::path destination) {
    HttpRequest r = get(std::move(url));
    r.destination = std::move(destination);
    return r;
}

HttpRequest HttpRequest::formPost(std::string url,
                                  const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        if (!body.empty()) body += '&';
        body += percentEncoded(name) + "=" + percentEncoded(value);
    }
    return rawPost(std::move(url), std::move(body), "application/x-www-form-urlencoded");
}

HttpRequest HttpRequest::multipartPost(std::string url, std::vector<MultipartPart> parts) {
    HttpRequest r;
    r.method = "POST";
    r.url = std::move(url);
    r.parts = std::move(parts);
    return r;
}

HttpRequest HttpRequest::rawPost(std::string url, std::string body, const std::string& contentType) {
    HttpRequest r;
    r.method = "POST";
    r.url = std::move(url);
    r.body = std::move(body);
    r.headers.emplace_back("Content-Type", contentType);
    return r;
}

HttpRequest& HttpRequest::header(std::string name, std::string value) {
    headers.emplace_back(std::move(name), std::move(value));
    return *this;
}

std::string HttpResponse::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (key.size() != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < key.size() && same; ++i) {
            same = std::tolower(static_cast<unsigned char>(key[i])) ==
                   std::tolower(static_cast<unsigned char>(name[i]));
        }
        if (same) return value;
    }
    return {};
}

}  // namespace net
