// Color: an RGBA colour with components in 0..1, or a pattern picture tiled over the area
// it fills (the platform's pattern colours, used for page backgrounds).
// Thread rule: plain value; usable from any thread.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

namespace ui {

class Image;

class Color {
  public:
    Color() = default;  // clear
    Color(double r, double g, double b, double a = 1.0) : r_(r), g_(g), b_(b), a_(a) {}

    static Color clear() { return {0, 0, 0, 0}; }
    static Color black() { return {0, 0, 0, 1}; }
    static Color white() { return {1, 1, 1, 1}; }
    static Color white(double w, double a) { return {w, w, w, a}; }
    static Color gray() { return {0.5, 0.5, 0.5, 1}; }
    static Color lightGray() { return {2.0 / 3, 2.0 / 3, 2.0 / 3, 1}; }
    static Color darkGray() { return {1.0 / 3, 1.0 / 3, 1.0 / 3, 1}; }
    static Color red() { return {1, 0, 0, 1}; }
    static Color green() { return {0, 1, 0, 1}; }
    static Color blue() { return {0, 0, 1, 1}; }
    static Color yellow() { return {1, 1, 0, 1}; }
    static Color orange() { return {1, 0.5, 0, 1}; }
    static Color brown() { return {0.6, 0.4, 0.2, 1}; }
    // From 0..255 components.
    static Color rgb255(int r, int g, int b, double a = 1.0) {
        return {r / 255.0, g / 255.0, b / 255.0, a};
    }
    // "#RRGGBB", "RRGGBB", "#RRGGBBAA" or "0xRRGGBB"; nullopt when malformed.
    static std::optional<Color> fromHex(std::string_view hex);
    // A colour that tiles `image` (its solid components are clear).
    static Color pattern(std::shared_ptr<const Image> image);

    // Components (named r/g/b/a: red()/green()/blue() are the named colours).
    double r() const { return r_; }
    double g() const { return g_; }
    double b() const { return b_; }
    double a() const { return a_; }
    double alpha() const { return a_; }
    Color withAlpha(double a) const;
    bool isClear() const { return a_ <= 0 && !pattern_; }
    const std::shared_ptr<const Image>& patternImage() const { return pattern_; }

    friend bool operator==(const Color& x, const Color& y) {
        return x.r_ == y.r_ && x.g_ == y.g_ && x.b_ == y.b_ && x.a_ == y.a_ &&
               x.pattern_ == y.pattern_;
    }

  private:
    double r_ = 0, g_ = 0, b_ = 0, a_ = 0;
    std::shared_ptr<const Image> pattern_;
};

}  // namespace ui
