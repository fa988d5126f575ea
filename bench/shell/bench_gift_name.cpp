// A gift whose name is 8.3 MB, opened as a user does: the client's peak resident size and its
// main loop's longest turn on the gift page, beside two controls in the same run:
//   ordinary  the demo gift's record as the stand-in serves it
//   unread    the same record with an extra member of the same 8.3 MB that no page reads
//   name      the same record whose "wareName" is the 8.3 MB text (2,770,000 CJK characters)
// Each answer passes the shape check and the client's body bound; only where the text goes
// differs. The release client runs as a process of its own in a window (run the program under
// scripts/with-display.sh), against the stand-in in this process; its peak is its own
// high-water mark (VmHWM, read while it runs), its turns those it reports
// (SELFSERVICE_TURN_REPORT), the gift page's from the gift's tap until it has come to rest
// (the shot that follows is left out). Before
// the mall, the FAQ is opened and closed, so the process's first web view (the web engine's
// start, some 130 ms on the main loop whatever the answer) is not in the gift page's turns:
// they are the answer's own, the page's description a later web view. The variants are
// interleaved, each run on a fresh home.
// Usage: bench_gift_name [--runs N] [--shots DIR] (DIR: the gift page's shot of each variant)
#include "bench/shell/Spawn.h"
#include "standin/MallGiftDetailResponders.h"
#include "standin/MallService.h"
#include "tests/shell/StandInAnswers.h"
#include "tests/support/StandInConfig.h"

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

constexpr std::size_t kNameCharacters = 2'770'000;  // 3 bytes each: 8.31 MB

constexpr const char* kGiftTap = "tap-tag 10001\n";
constexpr const char* kBackTap = "tap-tag 2002\n";
// The shot (the whole window drawn and written as a PNG, some 60 ms in every variant) is the
// benchmark's own work: the gift page's turns end before it.
constexpr const char* kShot = "shot ";

// The demo's first gift as the stand-in's page answer holds it.
Json demoRecord() {
    std::ifstream in(fs::path(SELFSERVICE_E2E_DIR) / ".." / ".." / "standin" / "data" / "mall" /
                     "gifts.json");
    std::ostringstream text;
    text << in.rdbuf();
    const Json gifts = Json::parse(text.str()).at("gifts");
    return standin::mallGiftDetailRecord(gifts.at(0), 0);
}

std::string answerFor(const std::string& variant) {
    Json record = demoRecord();
    std::string huge;
    huge.reserve(kNameCharacters * 3);
    for (std::size_t i = 0; i < kNameCharacters; ++i) huge += "礼";
    if (variant == "unread") record["unreadMember"] = huge;
    if (variant == "name") record["wareName"] = huge;
    return Json{{"isSuccess", "1"}, {"retInfo", std::move(record)}}.dump();
}

std::string script(const std::string& shot) {
    std::string s = "include login.inc\n";
    // The web engine started and its first view made and let go.
    s += "tap-text 更多\nexpect-text 常见问题\nexpect-idle\ntap-text 常见问题\n"
         "expect-idle\nexpect-pages\nexpect-idle\ntap-text 关闭\nexpect-idle\n";
    s += "tap-text 积分\nexpect-text 帮助中心\nexpect-text 充电宝 1号\nexpect-idle\n";
    s += kGiftTap;
    s += "expect-text 库存:送至\nexpect-idle\n";
    s += kShot + shot + "\n";
    s += kBackTap;
    s += "expect-text 帮助中心\nexpect-idle\nquit\n";
    return s;
}

struct Run {
    bool ok = false;
    long peakMB = 0;
    std::size_t answerBytes = 0;
    benchclient::PartTurns gift;
};

Run runVariant(testsupport::StandIn& server, const fs::path& folder, const std::string& variant,
               int run, const std::string& shotsDir) {
    Run result;
    standin::MallOverride page;
    page.body = answerFor(variant);
    result.answerBytes = page.body->size();
    server.mall().setOverride("lpxqym", std::move(page));
    const fs::path home = folder / ("home-" + variant + "-" + std::to_string(run));
    if (!server.configureHome(home)) return result;
    const std::string shot = "gift-" + variant + ".png";
    const std::string steps = script(shot);
    const fs::path report = folder / "turns.tsv";
    const pid_t pid = benchclient::startScripted(SELFSERVICE_CLIENT, SELFSERVICE_E2E_DIR, folder,
                                                 home, "gift.script", steps, report);
    if (pid < 0) return result;
    long peakKB = 0;
    result.ok = benchclient::waitForClient(pid, &peakKB);
    result.peakMB = peakKB / 1024;
    benchclient::sumTurns(report, {{benchclient::lineOf(steps, kGiftTap), &result.gift},
                                   {benchclient::lineOf(steps, kShot), nullptr}});
    if (result.gift.count == 0) result.ok = false;
    if (!shotsDir.empty() && fs::exists(folder / shot)) {
        std::error_code ec;
        fs::create_directories(shotsDir, ec);
        fs::copy_file(folder / shot, fs::path(shotsDir) / shot,
                      fs::copy_options::overwrite_existing, ec);
    }
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 1;
    std::string shotsDir;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--shots") == 0) shotsDir = argv[i + 1];
    }
    if (const char* display = std::getenv("DISPLAY"); !display || !*display) {
        std::fprintf(stderr, "no display: run it under scripts/with-display.sh\n");
        return 2;
    }
    std::string pattern = (fs::temp_directory_path() / "bench-gift-name").string() + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) return 1;
    const fs::path folder = pattern;
    int failed = 0;
    {
        testsupport::StandIn server(folder / "standin");
        shelltest::answerStartsWithoutUpdate(server);
        if (!server.start()) {
            std::printf("the stand-in did not start: %s\n", server.lastError().c_str());
            return 1;
        }
        for (int run = 1; run <= runs; ++run) {
            for (const char* variant : {"ordinary", "unread", "name"}) {
                const Run r = runVariant(server, folder, variant, run, shotsDir);
                failed += r.ok ? 0 : 1;
                std::printf(
                    "run %d, %-8s (answer %.2f MB): %speak %ld MB; gift page: longest "
                    "turn %.1f ms (at %s), over 16.7 ms %d, over 50 ms %d, of %d turns%s%s\n",
                    run, variant, double(r.answerBytes) / 1e6,
                    r.ok ? "" : "FAILED (the script did not run through), ", r.peakMB,
                    r.gift.longestMs, r.gift.longestAt.c_str(), r.gift.over16, r.gift.over50,
                    r.gift.count, r.gift.slow.empty() ? "" : "; ", r.gift.slow.c_str());
                std::fflush(stdout);
            }
        }
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    return failed == 0 ? 0 : 1;
}
