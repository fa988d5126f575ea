#include "platform/render/TextFaces.h"

#include "platform/render/TextPainter.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace render::TextFaces {

namespace {

constexpr int kSmallestSize = 10;
constexpr int kLargestSize = 26;

// The faces of `faces()` readied so far, in its order (main thread).
std::size_t gReadied = 0;

const std::vector<ui::Font>& allFaces() {
    static const std::vector<ui::Font> all = faces();
    return all;
}

// A face's pango threads end by themselves just after it has been measured, and the next
// face's threads may be made before they have gone: under a limit that counts every task (a
// user's process limit) the faces would then need the threads of two faces at once. Each face
// therefore waits for the process's threads to be back to the count before the faces, for at
// most this long (a thread that came meanwhile, not pango's, is counted from then on).
constexpr auto kPangoThreadsGone = std::chrono::milliseconds(250);

void waitForThreadsBackTo(std::size_t& before) {
    const auto deadline = std::chrono::steady_clock::now() + kPangoThreadsGone;
    for (std::size_t now = threadsNow(); now > before; now = threadsNow()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            before = now;
            return;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

}  // namespace

std::size_t threadsNow() {
    std::ifstream stat("/proc/self/stat");
    std::string line;
    if (!std::getline(stat, line)) return 0;
    // The fields after the command's closing parenthesis begin with the state (field 3);
    // field 20 is the number of threads.
    const auto close = line.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(line.substr(close + 1));
    std::string skipped;
    for (int field = 3; field < 20 && fields >> skipped; ++field) {
    }
    std::size_t threads = 0;
    fields >> threads;
    return threads;
}

std::vector<ui::Font> faces() {
    std::vector<ui::Font> out;
    for (int size = kSmallestSize; size <= kLargestSize; ++size) {
        out.push_back(ui::Font::systemFont(size));
        out.push_back(ui::Font::boldSystemFont(size));
    }
    return out;
}

const std::string& sampleLine() {
    static const std::string line = "Ag 0123456789 随身服务站登录，。：“”（）…¥";
    return line;
}

void makeReady(const ui::Font& face) {
    TextPainter::lineWidth(sampleLine(), face);
    TextPainter::lineHeight(face);
}

void makeReady() {
    const auto& all = allFaces();
    std::size_t before = threadsNow();
    while (gReadied < all.size()) {
        makeReady(all[gReadied++]);
        waitForThreadsBackTo(before);
    }
}

std::size_t readiedCount() {
    return gReadied;
}

bool isReady() {
    return gReadied >= allFaces().size();
}

}  // namespace render::TextFaces
