/*
 * Turns the builders' arguments into plain request values and looks up the headers of an answer.
 * Nothing is sent here: a download is a GET with a destination added, and a form post is encoded
 * first and then built as a raw post.
 */
#include "platform/net/HttpRequest.h"

namespace net {

// Written out rather than through libcurl's escape, which grows its text a byte at a time:
// every form post encodes its values here, the mall's whole request bean among them.
std::string percentEncoded(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Three characters per byte is the worst case, so the text never regrows.
    out.reserve(text.size() * 3);
    for (const char c : text) {
        // Unsigned, because a negative char would give a negative index into the digits below:
        // byte 0xC3 gives 12 and 3, so "%C3".
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                                c == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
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
        // Even a field with empty name and value leaves "=", so only the first one goes without
        // "&".
        if (!body.empty()) body += '&';
        body += percentEncoded(name);
        body += '=';
        body += percentEncoded(value);
    }
    return rawPost(std::move(url), std::move(body), "application/x-www-form-urlencoded");
}

HttpRequest HttpRequest::multipartPost(std::string url, std::vector<MultipartPart> parts) {
    HttpRequest r;
    r.method = "POST";
    r.url = std::move(url);
    // No Content-Type is set, since it must name the boundary, which is chosen later.
    r.parts = std::move(parts);
    return r;
}

HttpRequest HttpRequest::rawPost(std::string url, std::string body,
                                 const std::string& contentType) {
    HttpRequest r;
    r.method = "POST";
    r.url = std::move(url);
    r.body = std::move(body);
    r.headers.emplace_back("Content-Type", contentType);
    return r;
}

HttpRequest& HttpRequest::header(std::string name, std::string value) {
    // Appends without replacing: a name given twice stays in the list twice.
    headers.emplace_back(std::move(name), std::move(value));
    return *this;
}

std::string HttpResponse::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        // Equal lengths keep name[i] in range below.
        if (key.size() != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < key.size() && same; ++i) {
            same = std::tolower(static_cast<unsigned char>(key[i])) ==
                   std::tolower(static_cast<unsigned char>(name[i]));
        }
        if (same) return value;
    }
    // A missing header looks the same as one with an empty value.
    return {};
}

}  // namespace net
