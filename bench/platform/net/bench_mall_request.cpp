// One mall request (a gift-list bean over TLS) through the platform HTTP client beside a bare
// libcurl post of the same bean to the same in-process stand-in, timed interleaved (their order
// alternating) so that the client's own cost reads as the ratio of the two. Both sides keep
// connections and TLS sessions between requests and verify the peer the same way: the system
// store plus the stand-in's CA, built once. The bare post makes a handle per request, shares
// cookies, sessions, connections and resolved names through one share handle, and is run to
// its end with `curl_easy_perform`; the client goes through its worker thread and delivers on
// the main run loop. The counters give medians and 75th percentiles of each side's wall time
// and processor time (the whole process's, the stand-in's threads included for both sides),
// and the TLS handshakes the stand-in saw, full and resumed.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/BareCurl.h"
#include "bench/BenchStandIn.h"
#include "platform/core/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "standin/Server.h"
#include "tests/support/StandInConfig.h"

namespace {

using namespace std::chrono_literals;

// A gift list of one small kind, first page, as the mall's list screen asks for it.
const char* const kGiftListBean =
    R"({"userMobile":"","version":"1.2.1","pattern":"ios","busicode":"lpxlcxlpjk",)"
    R"("token":"","smallKindId":"10010101","sortColumn":"SALE_AMOUNT","sortWay":"DESC",)"
    R"("pageNum":20,"pageNo":1})";

struct Environment {
    benchsupport::BenchStandIn standIn{"bench-mall-request"};
    testsupport::StandIn* server = &standIn.server();
    std::string url = server->httpsRoot() + "/mPhoneServer/httpReceiver";
    std::string caPath = server->caCertPath();

    Environment() { core::RunLoop::main().adoptCurrentThreadAsMain(); }
};

Environment& env() {
    static Environment e;
    return e;
}

// The bare side's share: cookies, TLS sessions, connections and resolved names.
CURLSH* bareShare() {
    static CURLSH* share = benchcurl::newShare({CURL_LOCK_DATA_COOKIE, CURL_LOCK_DATA_SSL_SESSION,
                                                CURL_LOCK_DATA_CONNECT, CURL_LOCK_DATA_DNS});
    return share;
}

bool barePost(const std::string& body) {
    CURL* h = curl_easy_init();
    curl_slist* headers = curl_slist_append(nullptr, "Expect:");
    curl_easy_setopt(h, CURLOPT_URL, env().url.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, benchcurl::discardBody);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(h, CURLOPT_COOKIEFILE, "");
    curl_easy_setopt(h, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(h, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, benchcurl::installBuiltTrust);
    curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, env().caPath.c_str());
    curl_easy_setopt(h, CURLOPT_SHARE, bareShare());
    long status = 0;
    const bool ok = curl_easy_perform(h) == CURLE_OK &&
                    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK &&
                    status == 200;
    curl_slist_free_all(headers);
    curl_easy_cleanup(h);
    return ok;
}

bool clientPost(net::HttpClient& client) {
    auto post = net::HttpRequest::formPost(env().url, {{"paramdata", kGiftListBean}});
    bool done = false;
    bool ok = false;
    client.start(std::move(post), [&](const net::HttpResult& r) {
        ok = r.ok();
        done = true;
    });
    return core::RunLoop::main().runUntil([&] { return done; }, 30s) && ok;
}

double processCpuUs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

using benchcurl::quantile;

void BM_MallRequestOverTls(benchmark::State& state) {
    env();
    net::HttpClient client(net::HttpClient::Options{env().server->caCertPath(), 30s});
    char* escaped = curl_easy_escape(nullptr, kGiftListBean, 0);
    const std::string body = std::string("paramdata=") + escaped;
    curl_free(escaped);
    env().server->clearReceived();
    std::vector<double> bareWall, clientWall, bareCpu, clientCpu;
    bool clientFirst = false;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool clientTurn = (turn == 0) == clientFirst;
            const double cpu = processCpuUs();
            const auto start = std::chrono::steady_clock::now();
            if (!(clientTurn ? clientPost(client) : barePost(body))) {
                state.SkipWithError("post failed");
                return;
            }
            const double wall =
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                    .count();
            (clientTurn ? clientWall : bareWall).push_back(wall);
            (clientTurn ? clientCpu : bareCpu).push_back(processCpuUs() - cpu);
        }
        clientFirst = !clientFirst;
    }
    state.counters["bare_us"] = quantile(bareWall, 0.5);
    state.counters["client_us"] = quantile(clientWall, 0.5);
    state.counters["wall_ratio"] = quantile(clientWall, 0.5) / quantile(bareWall, 0.5);
    state.counters["wall_ratio_p75"] = quantile(clientWall, 0.75) / quantile(bareWall, 0.75);
    state.counters["cpu_ratio"] = quantile(clientCpu, 0.5) / quantile(bareCpu, 0.5);
    state.counters["cpu_ratio_p75"] = quantile(clientCpu, 0.75) / quantile(bareCpu, 0.75);
    const auto handshakes = env().server->tlsHandshakes();
    state.counters["handshakes"] = handshakes.all;
    state.counters["resumed"] = handshakes.resumed;
}

BENCHMARK(BM_MallRequestOverTls)->Unit(benchmark::kMicrosecond)->Iterations(200)->Repetitions(3);

}  // namespace
