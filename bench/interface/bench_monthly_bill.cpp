// The monthly bill operation end to end against the in-process stand-in, timed interleaved with
// a bare libcurl POST of the same request bytes under the same connection and TLS policy (new
// handle, "Connection: close", HTTPS verified against the system store plus the stand-in's CA,
// built once, TLS sessions and names shared, as the library does; for reference also with the
// store loaded for every post), so the library's own cost reads as a ratio; and a bill served from
// the answer cache (read, decrypt, parse) beside a bare loopback plain-HTTP POST of the same bytes.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/BareCurl.h"
#include "bench/BenchStandIn.h"
#include "interface/iface.h"
#include "standin/Server.h"
#include "tests/support/StandInConfig.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Environment {
    benchsupport::BenchStandIn standIn{"bench-bill"};
    testsupport::StandIn* server = &standIn.server();
    std::string serviceUrl = server->serviceURL();
    std::string behaviourUrl = server->behaviourURL();
    std::string caPath = server->caCertPath();
    MonthQueryRequest current{};  // never cached: every call posts
    MonthQueryRequest past{};     // cached after the first call
    std::string requestText;

    Environment() {
        standIn.setUpInterface(standIn.root() / "cache", standIn.root() / "session");
        iface_set_server_date("2026-11-20 10:00:00");
        for (MonthQueryRequest* r : {&current, &past}) {
            std::strcpy(r->header.phoneNumber, "13800138000");
            std::strcpy(r->header.systemType, "7");
            std::strcpy(r->header.interfaceCode, "1101");
            std::strcpy(r->header.province, "11");
            std::strcpy(r->header.city, "1101");
        }
        std::strcpy(current.QUERY_DATE, "11");
        std::strcpy(past.QUERY_DATE, "10");
        char* text = nullptr;
        char code[10] = {};
        iface_build_request(&current, 3, &text, code);
        requestText = text;
        std::free(text);
    }
    ~Environment() { iface_shutdown(); }
};

Environment& env() {
    static Environment e;
    return e;
}

size_t keep(char* block, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(block, size * count);
    return size * count;
}

CURLcode addCa(CURL*, void* ctx, void* path) {
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(ctx));
    return X509_STORE_load_file(store, static_cast<const char*>(path)) == 1
               ? CURLE_OK
               : CURLE_SSL_CACERT_BADFILE;
}

// TLS sessions and resolved names kept between posts, as the library's share keeps them.
CURLSH* postShare() {
    static CURLSH* share = benchcurl::newShare({CURL_LOCK_DATA_SSL_SESSION, CURL_LOCK_DATA_DNS});
    return share;
}

enum class Trust {
    AsLibrary,    // the library's policy: the system store plus the CA built once, sessions shared
    SystemAndCa,  // the system store plus the CA, loaded for every post
};

// One POST of the bill request with the library's headers; the answer is kept, as the library
// keeps it.
void barePost(const std::string& url, Trust trust = Trust::AsLibrary) {
    std::string answer;
    CURL* h = curl_easy_init();
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Code: 1101");
    headers = curl_slist_append(headers, "Content-Type: text/xml;charset=utf-8");
    headers = curl_slist_append(headers, "User-agent: BlueHollow.Inc");
    headers = curl_slist_append(headers, "Connection: close");
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, env().requestText.c_str());
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "gzip");
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, keep);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROXY, "");
    curl_easy_setopt(h, CURLOPT_TIMEOUT, 30L);
    if (trust == Trust::AsLibrary) {
        curl_easy_setopt(h, CURLOPT_CAINFO, nullptr);
        curl_easy_setopt(h, CURLOPT_CAPATH, nullptr);
        curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, benchcurl::installBuiltTrust);
        curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, env().caPath.c_str());
        curl_easy_setopt(h, CURLOPT_SHARE, postShare());
    } else {
        curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, addCa);
        curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, env().caPath.c_str());
    }
    if (curl_easy_perform(h) != CURLE_OK) std::abort();
    curl_slist_free_all(headers);
    curl_easy_cleanup(h);
    benchmark::DoNotOptimize(answer.data());
}

void queryBill(const MonthQueryRequest& request) {
    MonthlyBillAnswer* answer = nullptr;
    iface_query_monthly_bill(&request, &answer);
    if (!answer || answer->header.status != 200 || !answer->body.entries) std::abort();
    iface_query_monthly_bill_free(answer);
}

// Times `library` and `bare` alternately, one after the other in each iteration (the order
// swapped every iteration), and reports the library's time with both means and their ratio.
template <typename Library, typename Bare>
void interleaved(benchmark::State& state, Library library, Bare bare) {
    env();
    double libraryTotal = 0;
    double bareTotal = 0;
    bool libraryFirst = true;
    for (auto _ : state) {
        auto time = [](auto&& fn) {
            const auto start = Clock::now();
            fn();
            return std::chrono::duration<double>(Clock::now() - start).count();
        };
        double l = 0;
        double b = 0;
        if (libraryFirst) {
            l = time(library);
            b = time(bare);
        } else {
            b = time(bare);
            l = time(library);
        }
        libraryFirst = !libraryFirst;
        libraryTotal += l;
        bareTotal += b;
        state.SetIterationTime(l);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["library_us"] = libraryTotal / n * 1e6;
    state.counters["bare_us"] = bareTotal / n * 1e6;
    state.counters["ratio"] = libraryTotal / bareTotal;
}

void BM_MonthlyBillVsBareHttpsPost(benchmark::State& state) {
    interleaved(
        state, [] { queryBill(env().current); }, [] { barePost(env().serviceUrl); });
}

// The transport alone (iface_post of the same bytes) beside the bare post: what of the ratio
// above is the transport's, and what the operation's own (build, read, copy, free).
void BM_TransportPostVsBareHttpsPost(benchmark::State& state) {
    interleaved(
        state,
        [] {
            char* answer = nullptr;
            std::size_t length = 0;
            if (iface_post(env().current.header, env().requestText.c_str(), 3, "1101", &answer,
                           &length) != 200)
                std::abort();
            std::free(answer);
        },
        [] { barePost(env().serviceUrl); });
}

void BM_MonthlyBillVsBareHttpsPostSystemStore(benchmark::State& state) {
    interleaved(
        state, [] { queryBill(env().current); },
        [] { barePost(env().serviceUrl, Trust::SystemAndCa); });
}

void BM_CachedBillVsBarePlainHttpPost(benchmark::State& state) {
    queryBill(env().past);  // fetched once, then served from the cache
    interleaved(
        state, [] { queryBill(env().past); }, [] { barePost(env().behaviourUrl); });
}

BENCHMARK(BM_MonthlyBillVsBareHttpsPost)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TransportPostVsBareHttpsPost)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MonthlyBillVsBareHttpsPostSystemStore)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CachedBillVsBarePlainHttpPost)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
