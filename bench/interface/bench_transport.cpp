// One answer posted through iface_post beside a bare libcurl POST of the same bytes to the same
// in-process stand-in, over plain HTTP (behaviour endpoint) and HTTPS (service endpoint),
// timed interleaved, so that the library's own cost reads as the ratio of the two. Every bare
// post uses a new handle and "Connection: close"; the library keeps its handles between posts
// and, like the bare post, opens a connection of its own for every post. Over HTTPS the bare
// post follows the library's TLS policy: the system store plus the stand-in's CA, built once,
// and TLS sessions and resolved names shared between posts.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BareCurl.h"
#include "bench/BenchStandIn.h"
#include "interface/iface_transport.h"
#include "standin/Server.h"
#include "tests/support/StandInConfig.h"

namespace {

const char* kRequest = "<ROOT>\n<TEL_NO>13800000000</TEL_NO>\n<PS>123456</PS>\n</ROOT>\n";

struct Environment {
    benchsupport::BenchStandIn standIn{"bench-transport"};
    testsupport::StandIn* server = &standIn.server();
    std::string serviceUrl = server->serviceURL();
    std::string behaviourUrl = server->behaviourURL();

    Environment() { standIn.setUpInterface(standIn.root() / "cache", standIn.root() / "session"); }
    ~Environment() { iface_shutdown(); }
};

Environment& env() {
    static Environment e;
    return e;
}

CURLcode addCa(CURL*, void* ctx, void* path) {
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(ctx));
    return X509_STORE_load_file(store, static_cast<const char*>(path)) == 1
               ? CURLE_OK
               : CURLE_SSL_CACERT_BADFILE;
}

// CaOnly: the stand-in's CA alone, loaded by libcurl (the plain-HTTP posts never use it).
// SystemAndCa: the system store and the CA loaded for every connection. AsLibrary: the
// library's policy (see above).
enum class Trust { CaOnly, SystemAndCa, AsLibrary };

// TLS sessions and resolved names kept between posts, as the library's share keeps them.
CURLSH* sessionShare() {
    static CURLSH* share = benchcurl::newShare({CURL_LOCK_DATA_SSL_SESSION, CURL_LOCK_DATA_DNS});
    return share;
}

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
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, benchcurl::discardBody);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROXY, "");
    const std::string ca = env().server->caCertPath();
    if (trust == Trust::CaOnly) {
        curl_easy_setopt(h, CURLOPT_CAINFO, ca.c_str());
    } else if (trust == Trust::SystemAndCa) {
        curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, addCa);
        curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, ca.c_str());
    } else {
        curl_easy_setopt(h, CURLOPT_CAINFO, nullptr);
        curl_easy_setopt(h, CURLOPT_CAPATH, nullptr);
        curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, benchcurl::installBuiltTrust);
        curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, ca.c_str());
        curl_easy_setopt(h, CURLOPT_SHARE, sessionShare());
    }
    if (curl_easy_perform(h) != CURLE_OK) std::abort();
    curl_slist_free_all(headers);
    curl_easy_cleanup(h);
}

bool ifacePost(const char* code) {
    RequestHeader header{};
    char* answer = nullptr;
    std::size_t length = 0;
    const int status = iface_post(header, kRequest, 0, code, &answer, &length);
    std::free(answer);
    return status == 200;
}

// The library's post and the bare post of the same bytes, one after the other in each
// iteration (their order alternating), so that both see the same load on the machine. The
// counters give the mean time of each and the ratio of the two.
void interleaved(benchmark::State& state, const std::string& url, const char* code,
                 Trust bareTrust) {
    env();
    using Clock = std::chrono::steady_clock;
    Clock::duration bare{};
    Clock::duration library{};
    bool libraryFirst = false;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool libraryTurn = (turn == 0) == libraryFirst;
            const auto start = Clock::now();
            if (libraryTurn) {
                if (!ifacePost(code)) {
                    state.SkipWithError("post failed");
                    return;
                }
                library += Clock::now() - start;
            } else {
                barePost(url, code, bareTrust);
                bare += Clock::now() - start;
            }
        }
        libraryFirst = !libraryFirst;
    }
    const double n = static_cast<double>(state.iterations());
    const double bareUs = std::chrono::duration<double, std::micro>(bare).count() / n;
    const double libraryUs = std::chrono::duration<double, std::micro>(library).count() / n;
    state.counters["bare_us"] = bareUs;
    state.counters["iface_us"] = libraryUs;
    state.counters["ratio"] = libraryUs / bareUs;
}

// The processor time of the calling thread (the stand-in serves on threads of its own).
double threadCpuUs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

// Other work between posts, as a client does between two requests: it walks 32 MiB and makes
// and frees a few thousand small blocks, so that each post starts with cold caches.
void otherWork() {
    static std::vector<unsigned char> buffer(32u << 20);
    for (std::size_t i = 0; i < buffer.size(); i += 64) buffer[i] = static_cast<unsigned char>(i);
    std::vector<std::string> blocks;
    for (int i = 0; i < 4000; ++i) blocks.emplace_back(std::size_t(24 + i % 200), 'x');
    benchmark::DoNotOptimize(blocks.data());
}

using benchcurl::quantile;

// The library's post and the bare post each after other work, their order alternating; the
// counters give the medians and 75th percentiles of each post's processor time on the posting
// thread (cpu) and of its wall time.
void coldMixed(benchmark::State& state, const std::string& url, const char* code) {
    env();
    std::vector<double> bareCpu, libraryCpu, bareWall, libraryWall;
    bool libraryFirst = false;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            otherWork();
            const bool libraryTurn = (turn == 0) == libraryFirst;
            const double cpu = threadCpuUs();
            const auto start = std::chrono::steady_clock::now();
            if (libraryTurn) {
                if (!ifacePost(code)) {
                    state.SkipWithError("post failed");
                    return;
                }
            } else {
                barePost(url, code, Trust::CaOnly);
            }
            const double wall =
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                    .count();
            (libraryTurn ? libraryCpu : bareCpu).push_back(threadCpuUs() - cpu);
            (libraryTurn ? libraryWall : bareWall).push_back(wall);
        }
        libraryFirst = !libraryFirst;
    }
    state.counters["bare_cpu_us"] = quantile(bareCpu, 0.5);
    state.counters["iface_cpu_us"] = quantile(libraryCpu, 0.5);
    state.counters["cpu_ratio"] = quantile(libraryCpu, 0.5) / quantile(bareCpu, 0.5);
    state.counters["cpu_ratio_p75"] = quantile(libraryCpu, 0.75) / quantile(bareCpu, 0.75);
    state.counters["wall_ratio"] = quantile(libraryWall, 0.5) / quantile(bareWall, 0.5);
    state.counters["wall_ratio_p75"] = quantile(libraryWall, 0.75) / quantile(bareWall, 0.75);
}

void BM_ColdMixedBehaviourHttp(benchmark::State& state) {
    coldMixed(state, env().behaviourUrl, "57");
}

void BM_InterleavedBehaviourHttp(benchmark::State& state) {
    interleaved(state, env().behaviourUrl, "57", Trust::CaOnly);
}
// Beside a bare post with the library's TLS policy and sharing.
void BM_InterleavedServiceHttps(benchmark::State& state) {
    interleaved(state, env().serviceUrl, "5", Trust::AsLibrary);
}
// For reference: a bare post that loads the system trust store on every connection.
void BM_BarePostServiceHttpsSystemAndCa(benchmark::State& state) {
    for (auto _ : state) barePost(env().serviceUrl, "5", Trust::SystemAndCa);
}

BENCHMARK(BM_InterleavedBehaviourHttp)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_ColdMixedBehaviourHttp)->Unit(benchmark::kMicrosecond)->Iterations(400);
BENCHMARK(BM_InterleavedServiceHttps)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_BarePostServiceHttpsSystemAndCa)->Unit(benchmark::kMicrosecond);

}  // namespace
