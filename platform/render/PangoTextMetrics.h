// PangoTextMetrics: the toolkit's TextMetrics measured with pango in the faces the renderer
// draws with, so that labels sized to fit hold exactly their drawn text. The running client
// installs it with `ui::TextMetrics::setCurrent`.
// Thread rule: `layout`, `widthOf` and `lineHeight` may be called from any thread (each
// thread measures with its own pango context and line heights; the layout cache has a lock).
#pragma once

#include "platform/ui/TextMetrics.h"

#include <mutex>
#include <string>
#include <unordered_map>

namespace render {

class PangoTextMetrics : public ui::TextMetrics {
  public:
    // The ellipsis that ends a truncated line.
    static constexpr const char* kEllipsis = ui::kTextBoundEllipsis;

    double lineHeight(const ui::Font& font) const override;

    // Installs a shared instance as the process-wide metrics, and pango as the drawer of
    // texts in pictures (main thread).
    static void install();

  protected:
    ui::TextLayout layoutBounded(const std::string& text, const ui::Font& font, double maxWidth,
                                 ui::LineBreakMode mode, int maxLines) const override;
    double widthOfBounded(const std::string& text, const ui::Font& font) const override;
    // Texts past the bound are cut where pango's cursor may stand (between grapheme clusters).
    ui::ClusterStart clusterStart() const override;

  private:
    // `line` cut so that it fits `maxWidth`, with an ellipsis where `mode` puts one.
    std::string fit(const std::string& line, const ui::Font& font, double maxWidth,
                    ui::LineBreakMode mode, bool forceEllipsis) const;

    ui::TextLayout compute(const std::string& text, const ui::Font& font, double maxWidth,
                           ui::LineBreakMode mode, int maxLines) const;

    // Screens draw the same texts frame after frame: layouts are remembered (the cache is
    // emptied when it grows past kCacheLimit entries), looked up by hash, as every label asks
    // on every frame.
    static constexpr size_t kCacheLimit = 2048;
    struct LayoutKey {
        std::string text, font;
        double size;
        bool bold, italic;
        double maxWidth;
        int mode, maxLines;
        bool operator==(const LayoutKey&) const = default;
    };
    struct LayoutKeyHash {
        size_t operator()(const LayoutKey& k) const;
    };
    mutable std::mutex mutex_;
    mutable std::unordered_map<LayoutKey, ui::TextLayout, LayoutKeyHash> layouts_;
};

}  // namespace render
