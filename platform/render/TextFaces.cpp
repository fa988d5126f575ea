#include "platform/render/TextFaces.h"

#include "platform/render/TextPainter.h"

namespace render::TextFaces {

namespace {

constexpr int kSmallestSize = 10;
constexpr int kLargestSize = 26;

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

void makeReady() {
    for (const auto& font : faces()) {
        TextPainter::lineWidth(sampleLine(), font);
        TextPainter::lineHeight(font);
    }
}

}  // namespace render::TextFaces
