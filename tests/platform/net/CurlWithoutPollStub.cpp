// A stand-in for a libcurl older than the client needs: it has a multi interface but neither
// `curl_multi_poll` nor `curl_multi_wakeup` (added in libcurl 7.66), nor anything else the
// client calls. Its multi handle is real enough to be waited on, were the wait there: a client
// that took the library as it is would wait on nothing and turn without end.
#define CURL_DISABLE_TYPECHECK 1
#include <curl/curl.h>

namespace {
int multiHandle = 0;
}  // namespace

extern "C" {

CURLcode curl_global_init(long) {
    return CURLE_OK;
}

CURLM* curl_multi_init() {
    return reinterpret_cast<CURLM*>(&multiHandle);
}

CURLMcode curl_multi_perform(CURLM*, int* running) {
    if (running != nullptr) *running = 0;
    return CURLM_OK;
}

CURLMsg* curl_multi_info_read(CURLM*, int* left) {
    if (left != nullptr) *left = 0;
    return nullptr;
}

CURLMcode curl_multi_cleanup(CURLM*) {
    return CURLM_OK;
}

}  // extern "C"
