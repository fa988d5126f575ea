#include "platform/render/TextFaces.h"

#include "platform/render/FrameWait.h"
#include "platform/render/TextPainter.h"

#include <gtk/gtk.h>

#include <memory>

namespace render::TextFaces {

namespace {

constexpr int kSmallestSize = 10;
constexpr int kLargestSize = 26;

// The faces of `faces()` readied so far, in its order (main thread).
std::size_t gReadied = 0;
// The steps' source while they run, and whether they were asked for (main thread).
guint gSteps = 0;
bool gStepsAsked = false;

const std::vector<ui::Font>& allFaces() {
    static const std::vector<ui::Font> all = faces();
    return all;
}

// One face a dispatch: a few milliseconds of shaping and pango's two short threads.
gboolean step(gpointer) {
    const auto& all = allFaces();
    if (gReadied < all.size()) makeReady(all[gReadied++]);
    if (gReadied < all.size()) return G_SOURCE_CONTINUE;
    gSteps = 0;
    return G_SOURCE_REMOVE;
}

// Waiting for the first frame (main thread); kept once the steps have begun.
std::unique_ptr<FrameWait> gWait;

}  // namespace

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
    while (gReadied < all.size()) makeReady(all[gReadied++]);
}

void makeReadyInSteps() {
    if (gSteps != 0 || isReady()) return;
    gSteps = g_idle_add_full(kStepPriority, step, nullptr, nullptr);
}

void makeReadyAfterFirstFrame(GtkWidget* window) {
    if (gStepsAsked) return;
    gStepsAsked = true;
    gWait = std::make_unique<FrameWait>(window, kLatestBegin, kStepPriority, makeReadyInSteps);
}

std::size_t readiedCount() {
    return gReadied;
}

bool isReady() {
    return gReadied >= allFaces().size();
}

}  // namespace render::TextFaces
