// A plain libcurl request to the stand-in, the way another program would send it, for the
// stand-in's suites: the status, the answer's header lines and its body.
// Thread rule: any thread.
#pragma once

#include <curl/curl.h>

#include <string>
#include <vector>

namespace standintest {

struct PlainReply {
    long status = 0;  // 0: no answer
    std::string headers;
    std::string body;
};

inline size_t plainAppend(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// A POST of `body` when it is given, else a GET, with the extra header lines; over HTTPS it
// trusts `caPath` too when given.
inline PlainReply plainRequest(const std::string& url, const std::vector<std::string>& headers = {},
                               const std::string* body = nullptr, const std::string& caPath = {}) {
    PlainReply reply;
    CURL* h = curl_easy_init();
    curl_slist* list = nullptr;
    for (const auto& line : headers) list = curl_slist_append(list, line.c_str());
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, list);
    if (body) curl_easy_setopt(h, CURLOPT_POSTFIELDS, body->c_str());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, plainAppend);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &reply.body);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, plainAppend);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &reply.headers);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(h, CURLOPT_PROXY, "");
    if (!caPath.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, caPath.c_str());
    if (curl_easy_perform(h) == CURLE_OK)
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &reply.status);
    curl_slist_free_all(list);
    curl_easy_cleanup(h);
    return reply;
}

}  // namespace standintest
