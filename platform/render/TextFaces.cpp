#include "platform/render/TextFaces.h"

#include "platform/render/TextPainter.h"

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

std::size_t readiedCount() {
    return gReadied;
}

bool isReady() {
    return gReadied >= allFaces().size();
}

}  // namespace render::TextFaces
