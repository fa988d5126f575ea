// CairoDrawContext: the toolkit's DrawContext drawing with cairo and pango onto a cairo
// context that the renderer has translated and clipped to the view being drawn.
// Thread rule: main thread only, during a draw pass.
#pragma once

#include "platform/ui/DrawContext.h"

#include <vector>

typedef struct _cairo cairo_t;

namespace render {

class CairoDrawContext : public ui::DrawContext {
  public:
    explicit CairoDrawContext(cairo_t* cr) : cr_(cr) {}
    ~CairoDrawContext() override;

    void save() override;
    void restore() override;
    void translate(double dx, double dy) override;
    void clipToRect(const ui::Rect& rect) override;
    void setAlpha(double alpha) override;

    void fillRect(const ui::Rect& rect, const ui::Color& color) override;
    void strokeRect(const ui::Rect& rect, const ui::Color& color, double lineWidth) override;
    void fillRoundedRect(const ui::Rect& rect, double radius, const ui::Color& color) override;
    void strokeRoundedRect(const ui::Rect& rect, double radius, const ui::Color& color,
                           double lineWidth) override;
    void fillEllipse(const ui::Rect& rect, const ui::Color& color) override;
    void strokeLine(ui::Point from, ui::Point to, const ui::Color& color,
                    double lineWidth) override;
    void drawImage(const ui::Image& image, const ui::Rect& rect) override;
    void drawText(const std::string& text, const ui::Rect& rect, const ui::Font& font,
                  const ui::Color& color, ui::TextAlignment alignment = ui::TextAlignment::Left,
                  ui::LineBreakMode mode = ui::LineBreakMode::WordWrap, int maxLines = 0) override;

    // Adds a rounded-rectangle path (radius clamped to half the shorter side).
    static void roundedRectPath(cairo_t* cr, const ui::Rect& rect, double radius);

  private:
    ui::Color faded(const ui::Color& c) const;

    cairo_t* cr_;
    // Alpha multiplier per save level; the top is the current one.
    std::vector<double> alpha_{1.0};
    int depth_ = 0;  // unbalanced saves are restored on destruction
};

}  // namespace render
