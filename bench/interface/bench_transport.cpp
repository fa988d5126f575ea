// One answer posted through iface_post beside a bare libcurl POST of the same bytes to the same
// in-process stand-in, over plain HTTP (behaviour endpoint) and HTTPS (service endpoint), so
// that the library's own cost reads as the ratio of the two. Every post uses a new handle and
// "Connection: close", as the library does.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "interface/iface_transport.h"
#include "standin/Server.h"

namespace {

const char* kRequest = "<ROOT>\n<TEL_NO>13800000000</TEL_NO>\n<PS>123456</PS>\n</ROOT>\n";

struct Environment {
    std::filesystem::path root;
    standin::Server* server = nullptr;
    std::string serviceUrl;
    std::string behaviourUrl;

    Environment() {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "bench-transport-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
        root = tmpl;
        std::filesystem::create_directories(root / "cache");
        std::filesystem::create_directories(root / "session");
        standin::Server::Options options;
        options.dataDir = (root / "standin").string();
        options.httpsPort = 0;
        options.httpPort = 0;
        server = new standin::Server(options);
        if (!server->start()) std::abort();
        serviceUrl = "https://localhost:" + std::to_string(server->httpsPort()) + "/tcpbus/mobile";
        behaviourUrl = "http://127.0.0.1:" + std::to_string(server->httpPort()) + "/Behavior/work";
        iface_set_endpoints(serviceUrl.c_str(), behaviourUrl.c_str(), server->caCertPath().c_str());
        iface_set_proxy("", "");
        iface_setup((root / "cache").c_str(), (root / "session").c_str(), 0);
    }
    ~Environment() {
        iface_shutdown();
        server->stop();
        delete server;
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

Environment& env() {
    static Environment e;
    return e;
}

size_t discard(char*, size_t size, size_t count, void*) {
    return size * count;
}

CURLcode addCa(CURL*, void* ctx, void* path) {
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(ctx));
    return X509_STORE_load_file(store, static_cast<const char*>(path)) == 1
               ? CURLE_OK
               : CURLE_SSL_CACERT_BADFILE;
}

enum class Trust { CaOnly, SystemAndCa };

void barePost(const std::string& url, const char* code, Trust trust) {
    CURL* h = curl_easy_init();
    curl_slist* headers = nullptr;
    const std::string codeHeader = std::string("Code: ") + code;
    headers = curl_slist_append(headers, codeHeader.c_str());
    headers = curl_slist_append(headers, "Content-Type: text/xml;charset=utf-8");
    headers = curl_slist_append(headers, "User-agent: BlueHollow.Inc");
    headers = curl_slist_append(headers, "Connection: close");
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, kRequest);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROXY, "");
    const std::string ca = env().server->caCertPath();
    if (trust == Trust::CaOnly) {
        curl_easy_setopt(h, CURLOPT_CAINFO, ca.c_str());
    } else {
        curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, addCa);
        curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, ca.c_str());
    }
    if (curl_easy_perform(h) != CURLE_OK) std::abort();
    curl_slist_free_all(headers);
    curl_easy_cleanup(h);
}

void ifacePost(benchmark::State& state, const char* code) {
    env();
    RequestHeader header{};
    for (auto _ : state) {
        char* answer = nullptr;
        std::size_t length = 0;
        if (iface_post(header, kRequest, 0, code, &answer, &length) != 200) {
            state.SkipWithError("post failed");
            break;
        }
        std::free(answer);
    }
}

void BM_IfacePostBehaviourHttp(benchmark::State& state) {
    ifacePost(state, "57");
}
void BM_BarePostBehaviourHttp(benchmark::State& state) {
    for (auto _ : state) barePost(env().behaviourUrl, "57", Trust::CaOnly);
}
void BM_IfacePostServiceHttps(benchmark::State& state) {
    ifacePost(state, "5");
}
void BM_BarePostServiceHttpsCaOnly(benchmark::State& state) {
    for (auto _ : state) barePost(env().serviceUrl, "5", Trust::CaOnly);
}
void BM_BarePostServiceHttpsSystemAndCa(benchmark::State& state) {
    for (auto _ : state) barePost(env().serviceUrl, "5", Trust::SystemAndCa);
}

BENCHMARK(BM_IfacePostBehaviourHttp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BarePostBehaviourHttp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IfacePostServiceHttps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BarePostServiceHttpsCaOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BarePostServiceHttpsSystemAndCa)->Unit(benchmark::kMicrosecond);

}  // namespace
