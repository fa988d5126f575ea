// A process's first web page on every road that leads to one, at the engine's floor: the
// release client's main-loop turns as it opens its first web view, beside a bare WebKitGTK
// program's first view on the same display (the floor, run just before each road). The
// client, a process of its own in a window (run the program under scripts/with-display.sh),
// plays a script against the stand-in after the opening and a login, one road a process:
// - gift: the points mall entered (the screen from which the web engine is loaded ahead), a
//   pause as a user takes to look at it (--pause SECONDS, 2 by default), a gift opened (its
//   description the first web page) until its page has loaded, back, and a second gift opened
//   (a later web page);
// - notice: the notices opened from the home page's search (the list loads the engine ahead),
//   the same pause, a notice opened (its detail page the first web page);
// - help, guide: the "more" section, then the FAQ sheet or the service guide opened at once
//   (each loads the engine as it opens and makes its page's view once it is ready);
// - advert: the signed-in subscriber's home advert tapped (its detail page's text the first
//   web page); guest advert: the guest's nationwide web advert (the carousel first moved by
//   hand to its copy of the web advert), its address the first web page;
// - recharge: the recharge section's payment of 50 yuan (the payment site's page);
// - business: the business section entered (its first product's description);
// - lottery: the lottery page opened from the home page's tile, Beijing chosen (its
//   activity's description);
// - special zone: the home page's special zone and its first entry's page;
// - microblog: the share panel's microblog 1, its authorisation page until the client is at
//   rest;
// - warm mall entry, warm notices entry: the FAQ opened and closed first (the engine loaded),
//   then the mall or the notices entered and the same pause: the entry in a process that has
//   shown a web page already;
// - loaded mall entry, loaded notices entry: the gift and notice roads' entries and pause in a
//   process whose web engine module (with WebKit's libraries) the loader mapped at its start
//   (LD_PRELOAD): the entry with the libraries already loaded and nothing else warmed, the
//   control of the cold entries.
// Its turns are those the client reports (SELFSERVICE_TURN_REPORT: the main context's work
// between two polls, GTK's frames and the web views' work included), grouped by the script
// command they ran under. An entry's figure is its longest turn from the tap to the end of the
// pause, given also apart: the entry's own (until the screen is at rest) and the pause's (while
// the engine loads on a worker in a cold entry). The floor is bench_bare_webview: its longest
// turn from making its view until its page has loaded.
// After the runs, the medians over them: each road's ratio to its floor, and each control's
// entry beside its cold entry (one entry's longest turn spans about 2x from run to run on an
// idle machine, so a single run's ratio of two entries says little).
// Usage: bench_first_web_page [--runs N] [--pause SECONDS] [--road NAME]... (N runs, 7 by
// default; the roads named, each "gift", "notice", "help", "guide", "advert", "guest advert",
// "recharge", "business", "lottery", "special zone", "microblog", "warm mall entry", "warm
// notices entry", "loaded mall entry" or "loaded notices entry"; a control's cold entry is its
// road's in the same run)
#include "bench/shell/Spawn.h"
#include "tests/shell/StandInAnswers.h"
#include "tests/support/StandInConfig.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kMallTap = "tap-text 积分\n";
constexpr const char* kGiftTap = "tap-tag 10001\n";
constexpr const char* kBackTap = "tap-tag 2002\n";
constexpr const char* kSecondGiftTap = "tap-tag 10000\n";
constexpr const char* kNoticesTap = "tap-text 澜川公告\n";
constexpr const char* kNoticeTap = "tap-text 流量半价月\n";
constexpr const char* kMoreTap = "tap-text 更多\n";
constexpr const char* kFaqTap = "tap-text 常见问题\n";
constexpr const char* kGuideTap = "tap-text 服务渠道指南\n";
constexpr const char* kFaqClose = "tap-text 关闭\n";
constexpr const char* kQuit = "quit\n";
constexpr const char* kBannerTap = "tap 629 200\n";
// The carousel moved by hand to its copy of the first advert, the guest's web advert (as
// tests/app/guestwebadvert.inc does).
constexpr const char* kToGuestWebAdvert =
    "drag 960 200 5 200 6\ndrag 960 200 5 200 6\ndrag 960 200 5 200 6\n";
constexpr const char* kPayTap = "tap-tag 4110\n";
constexpr const char* kBusinessTap = "tap-text 办理\n";
constexpr const char* kLotteryTap = "tap 628 638\n";
constexpr const char* kZoneEntryTap = "tap-text 手机阅读\n";
constexpr const char* kMicroblogTap = "tap-text 新浪微博\n";

std::string waitFor(double pause) {
    return "wait " + std::to_string(pause) + "\n";
}

const char* kMallAtRest = "expect-text 帮助中心\nexpect-text 充电宝 1号\nexpect-idle\n";
const char* kPageAtRest = "expect-idle\nexpect-pages\nexpect-idle\n";

// One road: its script and the parts of it whose turns are summed (a part runs from its
// command to the next part's; a part without a name only ends the one before).
struct Road {
    const char* name;
    std::string steps;
    std::vector<std::pair<std::string, const char*>> parts;  // command, part name
    bool preloaded = false;  // the web engine module mapped at the process's start
    // A control: the road whose cold entry (in the same run) is compared with this entry.
    const char* coldRoad = nullptr;
};

std::vector<Road> roads(double pause) {
    const std::string login = "include login.inc\n";
    // The FAQ opened and closed: the engine loaded before the entry that follows.
    const std::string faqFirst = std::string(kMoreTap) + "expect-text 常见问题\nexpect-idle\n" +
                                 kFaqTap + kPageAtRest + kFaqClose + "expect-idle\n";
    const std::string noticesSearch =
        "tap-tag 1521\ntype zzzz\ntap-text 搜索\nexpect-text 澜川公告\nexpect-idle\n";
    // The entries that load the engine ahead, each until its screen is at rest and the pause.
    // The pause is the script's only wait.
    const std::string wait = waitFor(pause);
    const std::string mallEntry = std::string(kMallTap) + kMallAtRest + wait;
    const std::string noticesEntry =
        noticesSearch + kNoticesTap + "expect-text 流量半价月\nexpect-idle\n" + wait;
    const std::vector<std::pair<std::string, const char*>> mallEntryPart = {
        {kMallTap, "entry"}, {wait, "pause"}, {kQuit, nullptr}};
    const std::vector<std::pair<std::string, const char*>> noticesEntryPart = {
        {kNoticesTap, "entry"}, {wait, "pause"}, {kQuit, nullptr}};
    return {
        {"gift",
         login + mallEntry + kGiftTap + "expect-text 库存:送至\nexpect-pages\nexpect-idle\n" +
             kBackTap + "expect-text 帮助中心\nexpect-idle\n" + kSecondGiftTap +
             "expect-text 库存:送至\nexpect-pages\nexpect-idle\n" + kQuit,
         {{kMallTap, "entry"},
          {wait, "pause"},
          {kGiftTap, "first"},
          {kBackTap, nullptr},
          {kSecondGiftTap, "later"}}},
        {"notice",
         login + noticesEntry + kNoticeTap + kPageAtRest + kQuit,
         {{kNoticesTap, "entry"}, {wait, "pause"}, {kNoticeTap, "first"}, {kQuit, nullptr}}},
        {"help",
         login + kMoreTap + "expect-text 常见问题\nexpect-idle\n" + kFaqTap + kPageAtRest + kQuit,
         {{kFaqTap, "first"}, {kQuit, nullptr}}},
        {"guide",
         login + kMoreTap + "expect-text 服务渠道指南\nexpect-idle\n" + kGuideTap + kPageAtRest +
             kQuit,
         {{kGuideTap, "first"}, {kQuit, nullptr}}},
        {"advert",
         login + "expect-idle\n" + kBannerTap + "expect-page-text 详情请咨询40517\n" + kPageAtRest +
             kQuit,
         {{kBannerTap, "first"}, {kQuit, nullptr}}},
        {"guest advert",
         std::string("include opening.inc\nexpect-idle\n") + kToGuestWebAdvert +
             kBannerTap + "expect-text 优惠活动\n" + kPageAtRest + kQuit,
         {{kBannerTap, "first"}, {kQuit, nullptr}}},
        {"recharge",
         login + "expect-idle\ntap-text 充值\nexpect-text 应交总金额:\nexpect-idle\ntap-tag 21\n" +
             kPayTap + "expect-page-text 请确认充值信息\n" + kPageAtRest + kQuit,
         {{kPayTap, "first"}, {kQuit, nullptr}}},
        {"business",
         login + "expect-idle\n" + kBusinessTap + "expect-text 立即办理\n" + kPageAtRest + kQuit,
         {{kBusinessTap, "first"}, {kQuit, nullptr}}},
        {"lottery",
         std::string("include opening.inc\ntap-text [全国]\nexpect-text 省份切换\ntap-text 北京\n"
                     "expect-text 幸运抽奖\ntap-tag 7001\nexpect-text 服务密码登录\ntap-tag 1097\n"
                     "tap-tag 11\ntype 13800138000\ntap-tag 12\ntype 123456\ntap-text 登录\n"
                     "expect-text 张明\nexpect-text 幸运抽奖\nexpect-idle\n") +
             kLotteryTap +
             "expect-text 您本月还有1次抽奖机会\n" + kPageAtRest + kQuit,
         {{kLotteryTap, "first"}, {kQuit, nullptr}}},
        {"special zone",
         login + "expect-idle\ntap 778 640\nexpect-text 手机阅读\nexpect-idle\n" + kZoneEntryTap +
             kPageAtRest + kQuit,
         {{kZoneEntryTap, "first"}, {kQuit, nullptr}}},
        {"microblog",
         std::string("include opening.inc\nexpect-idle\ntap-text 查询\n"
                     "expect-text 国际及港澳台漫游\nexpect-idle\ntap-tag 4321\nexpect-text 新浪微博\n"
                     "expect-idle\n") +
             kMicroblogTap + "expect-text 微博授权\nexpect-idle\n" + kQuit,
         {{kMicroblogTap, "first"}, {kQuit, nullptr}}},
        {"warm mall entry", login + faqFirst + mallEntry + kQuit, mallEntryPart, false, "gift"},
        {"warm notices entry", login + faqFirst + noticesEntry + kQuit, noticesEntryPart, false,
         "notice"},
        {"loaded mall entry", login + mallEntry + kQuit, mallEntryPart, true, "gift"},
        {"loaded notices entry", login + noticesEntry + kQuit, noticesEntryPart, true, "notice"},
    };
}

struct Run {
    bool ok = false;
    benchclient::PartTurns entry, pause, first, later;
    // The longest turn of the entry and the pause.
    double entryAndPauseMs() const { return std::max(entry.longestMs, pause.longestMs); }
};

Run runClient(const fs::path& folder, const fs::path& home, const Road& road) {
    const fs::path report = folder / "turns.tsv";
    Run run;
    std::vector<std::string> env;
    if (road.preloaded) env.push_back(std::string("LD_PRELOAD=") + SELFSERVICE_WEBKIT_MODULE);
    const pid_t pid =
        benchclient::startScripted(SELFSERVICE_CLIENT, SELFSERVICE_E2E_DIR, folder, home,
                                   "first-web-page.script", road.steps, report, env);
    if (pid < 0) return run;
    run.ok = benchclient::waitForClient(pid);
    std::vector<std::pair<std::string, benchclient::PartTurns*>> marks;
    for (const auto& [command, part] : road.parts) {
        benchclient::PartTurns* into = nullptr;
        if (part && std::strcmp(part, "entry") == 0) into = &run.entry;
        if (part && std::strcmp(part, "pause") == 0) into = &run.pause;
        if (part && std::strcmp(part, "first") == 0) into = &run.first;
        if (part && std::strcmp(part, "later") == 0) into = &run.later;
        marks.emplace_back(benchclient::lineOf(road.steps, command.c_str()), into);
    }
    benchclient::sumTurns(report, marks);
    return run;
}

// The bare program's line and its longest turn (0 when it gave none).
std::pair<std::string, double> floorRun() {
    FILE* out = ::popen(SELFSERVICE_BARE_WEBVIEW, "r");
    if (out == nullptr) return {"did not start", 0};
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, out)) text += buffer;
    ::pclose(out);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    std::smatch m;
    if (!std::regex_search(text, m, std::regex("longest turn ([0-9.]+) ms")))
        return {text.empty() ? "no figure" : text, 0};
    return {text, std::atof(m[1].str().c_str())};
}

double ratio(double a, double b) {
    return b > 0 ? a / b : 0;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t half = values.size() / 2;
    return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

// A road's figures over the runs, for the medians.
struct Figures {
    std::vector<double> firstToFloor, entry, own, pause;
};

}  // namespace

int main(int argc, char** argv) {
    int runs = 7;
    double pause = 2;
    std::vector<std::string> only;  // the roads named; every road when empty
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--pause") == 0) pause = std::max(0.0, std::atof(argv[i + 1]));
        if (std::strcmp(argv[i], "--road") == 0) only.emplace_back(argv[i + 1]);
    }
    if (const char* display = std::getenv("DISPLAY"); !display || !*display) {
        std::fprintf(stderr, "no display: run it under scripts/with-display.sh\n");
        return 2;
    }
    int failed = 0;
    std::map<std::string, Figures> figures;  // road -> its figures over the runs
    for (int run = 1; run <= runs; ++run) {
        std::map<std::string, double> coldEntry;  // road -> its entry's longest turn
        for (const auto& road : roads(pause)) {
            if (!only.empty() && std::find(only.begin(), only.end(), road.name) == only.end())
                continue;
            const auto [floorText, floorMs] = floorRun();
            std::printf("run %d, %s: floor (bare WebKitGTK): %s\n", run, road.name,
                        floorText.c_str());
            std::string pattern =
                (fs::temp_directory_path() / "bench-first-web-page").string() + "-XXXXXX";
            if (!::mkdtemp(pattern.data())) std::abort();
            const fs::path folder = pattern;
            {
                testsupport::StandIn server(folder / "standin");
                shelltest::answerStartsWithoutUpdate(server);
                if (!server.start() || !server.configureHome(folder / "home")) {
                    std::printf("run %d: the stand-in did not start: %s\n", run,
                                server.lastError().c_str());
                    return 1;
                }
                const Run r = runClient(folder, folder / "home", road);
                if (!r.ok) ++failed;
                const char* state = r.ok ? "" : "FAILED (the script did not run through), ";
                if (r.ok) {
                    Figures& f = figures[road.name];
                    if (!road.coldRoad && floorMs > 0)
                        f.firstToFloor.push_back(ratio(r.first.longestMs, floorMs));
                    if (r.entry.count > 0) {
                        f.entry.push_back(r.entryAndPauseMs());
                        f.own.push_back(r.entry.longestMs);
                        f.pause.push_back(r.pause.longestMs);
                    }
                }
                if (road.coldRoad) {
                    const double cold = coldEntry[road.coldRoad];
                    std::printf(
                        "run %d, %s: %slongest turn %.1f ms (the entry %.1f, the pause %.1f); "
                        "the cold entry before the engine was loaded %.1f ms, %.2fx this\n",
                        run, road.name, state, r.entryAndPauseMs(), r.entry.longestMs,
                        r.pause.longestMs, cold, ratio(cold, r.entryAndPauseMs()));
                } else {
                    std::printf(
                        "run %d, %s: %sfirst web page: longest turn %.1f ms (%.2fx the "
                        "floor), over 50 ms %d of %d turns",
                        run, road.name, state, r.first.longestMs, ratio(r.first.longestMs, floorMs),
                        r.first.over50, r.first.count);
                    if (r.later.count > 0)
                        std::printf("; later web page: longest %.1f ms", r.later.longestMs);
                    if (r.entry.count > 0)
                        std::printf(
                            "; the entry that loads the engine and the pause: longest "
                            "%.1f ms (the entry %.1f, the pause %.1f)",
                            r.entryAndPauseMs(), r.entry.longestMs, r.pause.longestMs);
                    std::printf("\n");
                }
                if (!road.coldRoad && r.entry.count > 0) coldEntry[road.name] = r.entryAndPauseMs();
                std::fflush(stdout);
            }
            std::error_code ec;
            fs::remove_all(folder, ec);
        }
    }
    // The medians over the runs that ran through.
    for (const auto& road : roads(pause)) {
        const auto at = figures.find(road.name);
        if (at == figures.end()) continue;
        const Figures& f = at->second;
        if (!road.coldRoad) {
            std::printf("median over %zu runs, %s: first web page %.2fx the floor",
                        f.firstToFloor.size(), road.name, median(f.firstToFloor));
            if (!f.entry.empty())
                std::printf("; the entry and the pause %.1f ms (the entry %.1f, the pause %.1f)",
                            median(f.entry), median(f.own), median(f.pause));
            std::printf("\n");
            continue;
        }
        const auto cold = figures.find(road.coldRoad);
        if (cold == figures.end() || cold->second.entry.empty()) continue;
        const Figures& c = cold->second;
        std::printf(
            "median over %zu runs, %s: the entry and the pause %.1f ms (the entry %.1f, the "
            "pause %.1f); the cold entry %.1f ms (the entry %.1f, the pause %.1f): %.2fx this "
            "(the entry %.2fx, the pause %.2fx)\n",
            f.entry.size(), road.name, median(f.entry), median(f.own), median(f.pause),
            median(c.entry), median(c.own), median(c.pause),
            ratio(median(c.entry), median(f.entry)), ratio(median(c.own), median(f.own)),
            ratio(median(c.pause), median(f.pause)));
    }
    return failed == 0 ? 0 : 1;
}
