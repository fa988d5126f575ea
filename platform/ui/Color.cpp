/*
 * Parses hex colour text and derives new colours from an image or an existing colour, each
 * returned as a fresh value.
 */
#include "platform/ui/Color.h"

#include <cctype>
#include <string>

namespace ui {

// The prefix is optional and digits may be either case. Without an alpha pair, alpha stays 255:
// "#FF8000" gives bytes 255, 128, 0, 255, hence about (1, 0.502, 0, 1).
std::optional<Color> Color::fromHex(std::string_view hex) {
    if (hex.starts_with("#"))
        hex.remove_prefix(1);
    else if (hex.starts_with("0x") || hex.starts_with("0X"))
        hex.remove_prefix(2);
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < hex.size() / 2; ++i) {
        unsigned byte = 0;
        for (size_t k = 0; k < 2; ++k) {
            char c = hex[i * 2 + k];
            if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
            byte =
                byte * 16 + unsigned(std::isdigit(static_cast<unsigned char>(c))
                                         ? c - '0'
                                         : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
        }
        v[i] = byte;
    }
    return Color(v[0] / 255.0, v[1] / 255.0, v[2] / 255.0, v[3] / 255.0);
}

Color Color::pattern(std::shared_ptr<const Image> image) {
    Color c;
    c.pattern_ = std::move(image);
    return c;
}

// Copies the whole colour, so a pattern image is kept too.
Color Color::withAlpha(double a) const {
    Color c = *this;
    c.a_ = a;
    return c;
}

}  // namespace ui
