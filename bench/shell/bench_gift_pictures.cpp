// A gift of 900 pictures from a hostile picture host, opened as a user does: the client's peak
// resident size and its main loop's longest turn. For each kind of picture the stand-in
// (a process of its own) lists 900 pictures for every gift, each of its sizes answered with
// the same bytes:
//   png        2048 x 1536 RGB PNGs (a photograph's content, some megabytes)
//   tall       32767 x 96 grey PNGs of some kilobytes
//   jpeg       progressive 2048 x 1536 JPEGs of about 2.8 MB
//   inflating  PNGs whose header says 16 x 16 and whose data inflates to 1 GiB
//   huge       4096 x 4096 grey PNGs of some kilobytes (past the pixels a picture may have)
//   scans      progressive 2048 x 1536 grey JPEGs whose last scan repeats to 550,000 scans
//   arith      progressive 2048 x 1536 arithmetic-coded JPEGs of a one-pixel checkerboard at
//              quality 50 whose last AC refinement repeats to 228 scans (8.38 MB, within the
//              body bound; each scan's decoding as costly as a whole ordinary picture's)
//   dc444      progressive 2048 x 1536 4:4:4 JPEGs whose interleaved DC first scan repeats to
//              256 scans (4.6 MB; each scan a pass over every block coding a coefficient)
//   grey       progressive 2048 x 1536 grey JPEGs of a photograph at quality 97 (the control
//              of rstgrey)
//   rstgrey    the grey photograph followed by copies of its DC refinement that restart at
//              every block and hold nothing but their restart markers (98 KB a scan), 60
//              scans in all (7.6 MB, within the body bound)
//   rst420     the jpeg kind's photograph followed by copies of its interleaved DC refinement
//              that restart at every unit of 6 blocks and hold nothing but their restart
//              markers (24 KB a scan), 200 scans in all (7.5 MB)
// Two runs of the client, each a process of its own on one home: first with the mall's
// pictures on (the gift page, its thumbnail strip flicked, the pager opened and swiped through
// nine pages and turned; then the mall's picture setting turned off), then, as after a restart,
// with the pictures off and those shown before in the cache (the same again).
// The release client runs as a process of its own in a window (run the program under
// scripts/with-display.sh); its peak resident size is its own high-water mark (VmHWM), read
// while it runs (its web engine's processes are not counted); its turns are those it reports
// (SELFSERVICE_TURN_REPORT: the main context's work between two polls, GTK's frames and the web
// views' work included): the viewer's from the pager's tap to the end, the gift page's from the
// gift's tap until then. The client's processor time is its own threads' over the whole run.
// Usage: bench_gift_pictures [--runs N]
//                            [--kinds png,tall,jpeg,inflating,huge,scans,arith,dc444,grey,
//                                     rstgrey,rst420]
#include "bench/shell/Spawn.h"
#include "standin/MallService.h"
#include "tests/shell/StandInAnswers.h"
#include "tests/support/HostileJpeg.h"
#include "tests/support/HostilePictures.h"
#include "tests/support/StandInConfig.h"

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
constexpr int kPictures = 900;

// Samples of a photograph-like picture: smooth light with grain.
struct Grain {
    int amount;
    std::uint32_t state = 2463534242u;
    int operator()(std::uint32_t x, std::uint32_t y, int c) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const int base = int((x * (c + 1) / 9 + y * (3 - c) / 7) % 256);
        return std::clamp(base + int(state % std::uint32_t(2 * amount + 1)) - amount, 0, 255);
    }
};

std::string pictureOf(const std::string& kind) {
    if (kind == "png") return testsupport::plainPng(2048, 1536, 3, Grain{1});
    if (kind == "tall")
        return testsupport::plainPng(32767, 96, 1, [](std::uint32_t x, std::uint32_t y, int) {
            return int((x / 128 + y) % 256);
        });
    if (kind == "jpeg") return testsupport::plainJpeg(2048, 1536, 3, 97, true, Grain{48});
    if (kind == "inflating") return testsupport::inflatingPng(16, 16, std::size_t(1) << 30);
    // A progressive 2048x1536 JPEG whose last scan repeats to 550,000 scans (7.7 MB, within
    // the body bound): refused by its scan count.
    if (kind == "scans") return testsupport::repeatedScanJpeg(2048, 1536, 550000);
    // A progressive 2048x1536 arithmetic-coded checkerboard whose last AC refinement repeats to
    // 228 scans (8.38 MB, within the body bound).
    if (kind == "arith")
        return testsupport::repeatedScanJpeg(
            2048, 1536, 228,
            testsupport::RepeatedScanJpeg{.checkerboard = true, .arithmetic = true});
    if (kind == "dc444")
        return testsupport::narrowScanJpeg(testsupport::NarrowScans::ColourDcFirst, 2048, 1536,
                                           256);
    if (kind == "grey") return testsupport::plainJpeg(2048, 1536, 1, 97, true, Grain{48});
    if (kind == "rstgrey")
        return testsupport::restartScanJpeg(testsupport::RestartScans::GreyDc, 2048, 1536, 60,
                                            Grain{48}, 97);
    if (kind == "rst420")
        return testsupport::restartScanJpeg(testsupport::RestartScans::Colour420Dc, 2048, 1536,
                                            200, Grain{48}, 97);
    if (kind == "huge")  // the stand-in answers these names with a picture of the same kind
        return testsupport::plainPng(4096, 4096, 1, [](std::uint32_t, std::uint32_t y, int) {
            return int(0xB0 + (y / 512) * 4);
        });
    return {};
}

// A demo data folder in `folder` whose picture folder holds `picture` under every name the
// gift pages of the trial `kind` list (each of the client's sizes a link to the one file).
fs::path demoWithPicture(const fs::path& folder, const std::string& kind,
                         const std::string& picture) {
    const fs::path demo = folder / "demo";
    fs::copy(fs::path(SELFSERVICE_E2E_DIR) / ".." / ".." / "standin" / "data", demo,
             fs::copy_options::recursive);
    const fs::path file = folder / "picture";
    std::ofstream(file, std::ios::binary) << picture;
    const fs::path ware = demo / "mall" / "pic" / "ware";
    for (int n = 0; n < kPictures; ++n)
        for (const char* size : {"", "_110", "_240", "_480"}) {
            char name[64];
            std::snprintf(name, sizeof name, "%s-%04d%s.jpg", kind.c_str(), n, size);
            fs::create_symlink(file, ware / name);
        }
    return demo;
}

// The script of a run: the gift opened, its thumbnail strip flicked, the pager opened, swiped
// through nine pages and turned both ways, the gift and the mall left; in the first run the
// mall's picture setting is then turned off. The first start lets the data-traffic notice and
// the guide go; a restart enters the home straight away.
constexpr const char* kGiftTap = "tap-tag 10001\n";
constexpr const char* kPagerTap = "tap-tag 10000\n";

std::string scriptFor(bool firstStart) {
    std::string s = firstStart ? "include login.inc\n"
                               : "expect-text 随身服务站\ntap-tag 7001\nexpect-text 服务密码登录\n"
                                 "tap-tag 11\ntype 13800138000\ntap-tag 12\n"
                                 "type 123456\ntap-text 登录\nexpect-text 张明\n";
    s += "tap-text 积分\nexpect-text 帮助中心\nexpect-text 充电宝 1号\n";
    s += kGiftTap;
    s += "expect-text 库存:送至\nexpect-idle\ndrag 540 420 390 420 0.15\nexpect-idle\n";
    s += kPagerTap;
    s += "expect-text 1/900\nexpect-idle\n";
    for (int page = 2; page <= 10; ++page)
        s += "drag 800 400 300 400 0.15\nexpect-text " + std::to_string(page) + "/900\n";
    s += "expect-idle\nrotate\nexpect-idle\nrotate\nexpect-idle\n"
         "tap-tag 2002\nexpect-text 库存:送至\ntap-tag 2002\nexpect-text 帮助中心\n";
    if (firstStart)
        s += "tap-text 更多\nexpect-idle\ntap-text 设置\nexpect-text 积分商城图片模式\n"
             "expect-idle\ntap 686 367\nexpect-idle\ntap-text 关闭\nexpect-idle\n";
    return s + "quit\n";
}

struct Run {
    bool ok = false;
    long peakMB = 0;
    double processor = 0;           // the client's own threads', seconds
    benchclient::PartTurns gift;    // from the gift's tap until the pager's
    benchclient::PartTurns viewer;  // from the pager's tap to the end
};

// One run of the release client on `home`, playing `scriptFor(firstStart)` from `folder`.
Run runClient(const fs::path& folder, const fs::path& home, bool firstStart) {
    const std::string steps = scriptFor(firstStart);
    const fs::path report = folder / "turns.tsv";
    Run run;
    const pid_t pid = benchclient::startScripted(SELFSERVICE_CLIENT, SELFSERVICE_E2E_DIR, folder,
                                                 home, "gift.script", steps, report);
    if (pid < 0) return run;
    long peakKB = 0;
    run.ok = benchclient::waitForClient(pid, &peakKB, &run.processor);
    run.peakMB = peakKB / 1024;
    benchclient::sumTurns(report, {{benchclient::lineOf(steps, kGiftTap), &run.gift},
                                   {benchclient::lineOf(steps, kPagerTap), &run.viewer}});
    if (run.viewer.count == 0) run.ok = false;
    return run;
}

std::string describe(const Run& r) {
    std::ostringstream out;
    out << (r.ok ? "" : "FAILED (the script did not run through), ") << "peak " << r.peakMB
        << " MB, processor " << r.processor << " s";
    for (const auto& [name, t] :
         {std::pair<const char*, const benchclient::PartTurns&>{"viewer", r.viewer},
          {"gift page", r.gift}}) {
        out << "\n    " << name << ": longest turn " << t.longestMs << " ms (at " << t.longestAt
            << "), turns over 16.7 ms " << t.over16 << ", over 50 ms " << t.over50 << ", of "
            << t.count;
        if (!t.slow.empty()) out << "; over 16.7 ms by command: " << t.slow;
    }
    return out.str();
}

void runKind(const std::string& kind, int run) {
    std::string pattern = (fs::temp_directory_path() / "bench-gift-pictures").string() + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    const fs::path folder = pattern;
    const std::string picture = pictureOf(kind);
    testsupport::StandIn::Options options;
    options.demoDir = demoWithPicture(folder, kind, picture).string();
    const fs::path home = folder / "home";
    {
        testsupport::StandIn server(folder / "standin", options);
        shelltest::answerStartsWithoutUpdate(server);
        server.mall().setGiftPictureTrial(kind, kPictures);
        if (!server.start() || !server.configureHome(home)) {
            std::printf("%s run %d: the stand-in did not start: %s\n", kind.c_str(), run,
                        server.lastError().c_str());
            return;
        }
        const Run on = runClient(folder, home, true);
        std::printf("%s run %d, pictures on: %s\n", kind.c_str(), run, describe(on).c_str());
        std::fflush(stdout);
        const Run off = runClient(folder, home, false);
        std::printf("%s run %d, after a restart, pictures off: %s\n", kind.c_str(), run,
                    describe(off).c_str());
        int asked = 0;
        const std::string prefix = "/pic/ware/" + kind + "-";
        for (const auto& r : server.received()) asked += r.path.rfind(prefix, 0) == 0;
        std::printf("  %s: %zu bytes a picture, %d of its pictures asked in both runs\n",
                    kind.c_str(), picture.size(), asked);
        std::fflush(stdout);
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 1;
    std::vector<std::string> kinds = {"png", "tall", "jpeg", "inflating", "huge"};
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0) {
            runs = std::max(1, std::atoi(argv[i + 1]));
        } else if (std::strcmp(argv[i], "--kinds") == 0) {
            kinds.clear();
            std::stringstream list(argv[i + 1]);
            for (std::string kind; std::getline(list, kind, ',');) kinds.push_back(kind);
        }
    }
    if (const char* display = std::getenv("DISPLAY"); !display || !*display) {
        std::fprintf(stderr, "no display: run it under scripts/with-display.sh\n");
        return 2;
    }
    for (const auto& kind : kinds) {
        if (std::string(",png,tall,jpeg,inflating,huge,scans,arith,dc444,grey,rstgrey,rst420,")
                .find("," + kind + ",") == std::string::npos) {
            std::fprintf(stderr, "unknown kind: %s\n", kind.c_str());
            return 2;
        }
    }
    for (int run = 1; run <= runs; ++run)
        for (const auto& kind : kinds) runKind(kind, run);
    return 0;
}
