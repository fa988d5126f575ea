#include "platform/curl/CurlLibrary.h"

// What libcurl's headers include, declared as usual before them.
#include <dlfcn.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/types.h>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>

// The definitions below take the place of libcurl's own in the programs that link this
// library: they are kept to the program (hidden), so libcurl, once loaded, still calls its own.
#pragma GCC visibility push(hidden)
#define CURL_DISABLE_TYPECHECK 1  // the definitions are of the functions, not the checking macros
#include <curl/curl.h>
#pragma GCC visibility pop

namespace {

// Every function of libcurl the programs call, and the TLS library's one.
#define CURL_FUNCTIONS(X)       \
    X(curl_global_init)         \
    X(curl_free)                \
    X(curl_easy_init)           \
    X(curl_easy_cleanup)        \
    X(curl_easy_perform)        \
    X(curl_easy_setopt)         \
    X(curl_easy_getinfo)        \
    X(curl_easy_strerror)       \
    X(curl_easy_escape)         \
    X(curl_easy_unescape)       \
    X(curl_slist_append)        \
    X(curl_slist_free_all)      \
    X(curl_share_init)          \
    X(curl_share_setopt)        \
    X(curl_share_cleanup)       \
    X(curl_url)                 \
    X(curl_url_set)             \
    X(curl_url_get)             \
    X(curl_url_cleanup)         \
    X(curl_multi_init)          \
    X(curl_multi_add_handle)    \
    X(curl_multi_remove_handle) \
    X(curl_multi_perform)       \
    X(curl_multi_poll)          \
    X(curl_multi_wakeup)        \
    X(curl_multi_info_read)     \
    X(curl_multi_cleanup)       \
    X(curl_mime_init)           \
    X(curl_mime_addpart)        \
    X(curl_mime_name)           \
    X(curl_mime_data)           \
    X(curl_mime_filename)       \
    X(curl_mime_type)           \
    X(curl_mime_free)

using SetCertStore = void (*)(void*, void*);

struct Library {
#define CURL_MEMBER(name) decltype(&::name) name = nullptr;
    CURL_FUNCTIONS(CURL_MEMBER)
#undef CURL_MEMBER
    SetCertStore setCertStore = nullptr;
    bool complete = false;  // every function above was found
};

// Loaded at the first call, from whichever thread makes it; never unloaded. A library that
// lacks one of the functions is not used: half of libcurl's interface would leave a caller
// with handles it cannot wait on (a multi handle without `curl_multi_poll` returns from every
// wait at once), so every function fails as when no library could be loaded.
const Library& library() {
    static const Library loaded = [] {
        Library l;
        const char* file = std::getenv("SELFSERVICE_LIBCURL");
        if (file == nullptr || *file == '\0') file = "libcurl.so.4";
        void* handle = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* why = ::dlerror();
            std::fprintf(stderr, "%s: %s\n", curllib::kNotLoaded, why ? why : file);
            return l;
        }
        const char* missing = nullptr;
#define CURL_LOOKUP(name)                                                \
    l.name = reinterpret_cast<decltype(l.name)>(::dlsym(handle, #name)); \
    if (l.name == nullptr && missing == nullptr) missing = #name;
        CURL_FUNCTIONS(CURL_LOOKUP)
#undef CURL_LOOKUP
        if (missing != nullptr) {
            std::fprintf(stderr, "%s: %s lacks %s\n", curllib::kNotLoaded, file, missing);
            // Nothing of it was called: it goes again.
            ::dlclose(handle);
            return Library{};
        }
        // Looked up in libcurl's own libraries: the TLS library it was built with.
        l.setCertStore = reinterpret_cast<SetCertStore>(::dlsym(handle, "SSL_CTX_set_cert_store"));
        l.complete = true;
        return l;
    }();
    return loaded;
}

// A variadic option's value, read as libcurl reads it: by the option's number range.
template <typename Call>
auto forwardOption(long option, va_list args, Call call) {
    if (option < CURLOPTTYPE_OBJECTPOINT) return call(va_arg(args, long));
    if (option < CURLOPTTYPE_FUNCTIONPOINT) return call(va_arg(args, void*));
    if (option < CURLOPTTYPE_OFF_T) return call(va_arg(args, void (*)()));
    if (option < CURLOPTTYPE_BLOB) return call(va_arg(args, curl_off_t));
    return call(va_arg(args, void*));
}

}  // namespace

namespace curllib {

const char* unavailable() {
    return library().complete ? nullptr : kNotLoaded;
}

void setCertStore(void* context, void* store) {
    if (auto f = library().setCertStore) f(context, store);
}

}  // namespace curllib

// Each function: libcurl's, or the failure libcurl itself would report.
#define CURL_CALL(name, failure, ...)                   \
    if (auto f = library().name) return f(__VA_ARGS__); \
    return failure

// The variadic functions take their last named parameter as libcurl declares it, an
// enumeration, which the calling convention passes as the int it promotes to: va_start counts
// from it as libcurl's own functions do. Clang warns of the promotion.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wvarargs"
#endif

extern "C" {

CURLcode curl_global_init(long flags) {
    CURL_CALL(curl_global_init, CURLE_FAILED_INIT, flags);
}

void curl_free(void* p) {
    if (auto f = library().curl_free) f(p);
}

CURL* curl_easy_init() {
    CURL_CALL(curl_easy_init, nullptr);
}

void curl_easy_cleanup(CURL* curl) {
    if (auto f = library().curl_easy_cleanup) f(curl);
}

CURLcode curl_easy_perform(CURL* curl) {
    CURL_CALL(curl_easy_perform, CURLE_FAILED_INIT, curl);
}

CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
    auto f = library().curl_easy_setopt;
    if (!f) return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, option);
    const CURLcode code =
        forwardOption(option, args, [&](auto value) { return f(curl, option, value); });
    va_end(args);
    return code;
}

CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
    auto f = library().curl_easy_getinfo;
    if (!f) return CURLE_FAILED_INIT;
    // Every kind of information is returned through a pointer.
    va_list args;
    va_start(args, info);
    void* into = va_arg(args, void*);
    va_end(args);
    return f(curl, info, into);
}

const char* curl_easy_strerror(CURLcode code) {
    CURL_CALL(curl_easy_strerror, curllib::kNotLoaded, code);
}

char* curl_easy_escape(CURL* curl, const char* text, int length) {
    CURL_CALL(curl_easy_escape, nullptr, curl, text, length);
}

char* curl_easy_unescape(CURL* curl, const char* text, int length, int* outLength) {
    CURL_CALL(curl_easy_unescape, nullptr, curl, text, length, outLength);
}

curl_slist* curl_slist_append(curl_slist* list, const char* text) {
    CURL_CALL(curl_slist_append, nullptr, list, text);
}

void curl_slist_free_all(curl_slist* list) {
    if (auto f = library().curl_slist_free_all) f(list);
}

CURLSH* curl_share_init() {
    CURL_CALL(curl_share_init, nullptr);
}

CURLSHcode curl_share_setopt(CURLSH* share, CURLSHoption option, ...) {
    auto f = library().curl_share_setopt;
    if (!f) return CURLSHE_NOT_BUILT_IN;
    va_list args;
    va_start(args, option);
    CURLSHcode code;
    switch (option) {
        case CURLSHOPT_SHARE:
        case CURLSHOPT_UNSHARE:
            code = f(share, option, va_arg(args, int));
            break;
        case CURLSHOPT_LOCKFUNC:
        case CURLSHOPT_UNLOCKFUNC:
            code = f(share, option, va_arg(args, void (*)()));
            break;
        default:
            code = f(share, option, va_arg(args, void*));
            break;
    }
    va_end(args);
    return code;
}

CURLSHcode curl_share_cleanup(CURLSH* share) {
    CURL_CALL(curl_share_cleanup, CURLSHE_INVALID, share);
}

CURLU* curl_url() {
    CURL_CALL(curl_url, nullptr);
}

CURLUcode curl_url_set(CURLU* url, CURLUPart what, const char* part, unsigned int flags) {
    CURL_CALL(curl_url_set, CURLUE_OUT_OF_MEMORY, url, what, part, flags);
}

CURLUcode curl_url_get(CURLU* url, CURLUPart what, char** part, unsigned int flags) {
    CURL_CALL(curl_url_get, CURLUE_OUT_OF_MEMORY, url, what, part, flags);
}

void curl_url_cleanup(CURLU* url) {
    if (auto f = library().curl_url_cleanup) f(url);
}

CURLM* curl_multi_init() {
    CURL_CALL(curl_multi_init, nullptr);
}

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* curl) {
    CURL_CALL(curl_multi_add_handle, CURLM_BAD_HANDLE, multi, curl);
}

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* curl) {
    CURL_CALL(curl_multi_remove_handle, CURLM_BAD_HANDLE, multi, curl);
}

CURLMcode curl_multi_perform(CURLM* multi, int* running) {
    CURL_CALL(curl_multi_perform, CURLM_BAD_HANDLE, multi, running);
}

CURLMcode curl_multi_poll(CURLM* multi, curl_waitfd extra[], unsigned int extraCount, int timeoutMs,
                          int* ready) {
    CURL_CALL(curl_multi_poll, CURLM_BAD_HANDLE, multi, extra, extraCount, timeoutMs, ready);
}

CURLMcode curl_multi_wakeup(CURLM* multi) {
    CURL_CALL(curl_multi_wakeup, CURLM_BAD_HANDLE, multi);
}

CURLMsg* curl_multi_info_read(CURLM* multi, int* left) {
    CURL_CALL(curl_multi_info_read, nullptr, multi, left);
}

CURLMcode curl_multi_cleanup(CURLM* multi) {
    CURL_CALL(curl_multi_cleanup, CURLM_BAD_HANDLE, multi);
}

curl_mime* curl_mime_init(CURL* curl) {
    CURL_CALL(curl_mime_init, nullptr, curl);
}

curl_mimepart* curl_mime_addpart(curl_mime* mime) {
    CURL_CALL(curl_mime_addpart, nullptr, mime);
}

CURLcode curl_mime_name(curl_mimepart* part, const char* name) {
    CURL_CALL(curl_mime_name, CURLE_FAILED_INIT, part, name);
}

CURLcode curl_mime_data(curl_mimepart* part, const char* data, size_t size) {
    CURL_CALL(curl_mime_data, CURLE_FAILED_INIT, part, data, size);
}

CURLcode curl_mime_filename(curl_mimepart* part, const char* name) {
    CURL_CALL(curl_mime_filename, CURLE_FAILED_INIT, part, name);
}

CURLcode curl_mime_type(curl_mimepart* part, const char* type) {
    CURL_CALL(curl_mime_type, CURLE_FAILED_INIT, part, type);
}

void curl_mime_free(curl_mime* mime) {
    if (auto f = library().curl_mime_free) f(mime);
}

}  // extern "C"
