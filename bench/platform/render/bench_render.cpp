// One full 1024x768 frame of a busy screen: a pattern background, a grid of picture tiles,
// Chinese labels, buttons with stretchable backgrounds and a table of rows with pictures.
#include "platform/core/RunLoop.h"
#include "platform/render/PangoTextMetrics.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using ui::Color;
using ui::Rect;

// A 64x64 picture with a gradient, standing for a downloaded photo.
ui::ImagePtr photo(double hue) {
    // The context holds its own reference to the pattern once it is the source, so both can be
    // released straight after the paint.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
    cairo_t* cr = cairo_create(s);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 64, 64);
    // The two stops mirror each other in red and blue: a hue of 0.3 runs from (0.3, 0.4, 0.7) to
    // (0.7, 0.8, 0.3). Hues must stay within 0 to 1 to give valid channels.
    cairo_pattern_add_color_stop_rgb(p, 0, hue, 0.4, 1 - hue);
    cairo_pattern_add_color_stop_rgb(p, 1, 1 - hue, 0.8, hue);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    cairo_destroy(cr);
    return ui::Image::fromSurface(s);
}

class Rows : public ui::TableViewDataSource {
  public:
    int numberOfRows(ui::TableView&, int) override { return 200; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& t,
                                                  const ui::IndexPath& ip) override {
        // A reused cell still carries another row's content, so the texts and picture are set on
        // every call. Only the accessory, the same for all rows, is set once at creation. The
        // identifier given to a new cell must match the one asked for here, or it would not be
        // found for reuse.
        auto cell = t.dequeueReusableCell("row");
        if (!cell) {
            cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, "row");
            cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        }
        cell->textLabel()->setText("第" + std::to_string(ip.row + 1) + "条 本月套餐使用情况");
        if (cell->detailTextLabel())
            cell->detailTextLabel()->setText("已使用 " + std::to_string(ip.row * 7 % 100) +
                                             "%，剩余流量 1.2GB");
        cell->imageView()->setImage(icon);
        return cell;
    }
    // Made once with the data source, so all cells share one picture and no gradient is painted
    // while cells are filled.
    ui::ImagePtr icon = photo(0.3);
};

struct Screen {
    ui::ViewPtr root;
    // The screen keeps its own reference, so the data source lives as long as the screen does,
    // whatever the table holds.
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();

    Screen() {
        root = ui::View::make(Rect{0, 0, 1024, 768});
        root->setBackgroundColor(
            Color::pattern(ui::Image::filled({8, 8}, Color::rgb255(236, 240, 245))));
        auto header = ui::View::make(Rect{0, 0, 1024, 64});
        header->setBackgroundColor(Color::rgb255(20, 90, 170));
        root->addSubview(header);
        auto title = ui::View::make<ui::Label>(Rect{0, 10, 1024, 44});
        title->setText("尊敬的用户，您好！欢迎使用网上营业厅");
        title->setFont(ui::Font::boldSystemFont(24));
        title->setTextColor(Color::white());
        title->setTextAlignment(ui::TextAlignment::Center);
        title->setShadowColor(Color(0, 0, 0, 0.5));
        header->addSubview(title);

        // A grid of tiles: picture, caption, two-line description.
        for (int i = 0; i < 12; ++i) {
            // Four columns by three rows, with the integer division giving the row: tile 6 is in
            // column 2, row 1, at x = 320, y = 250. The last column ends at 610, left of the table
            // at 640, and the last row at 580, above the buttons at 600.
            double x = 20 + (i % 4) * 150, y = 80 + (i / 4) * 170;
            auto tile = ui::View::make(Rect{x, y, 140, 160});
            tile->setBackgroundColor(Color::white());
            tile->setCornerRadius(8);
            tile->setBorderWidth(1);
            tile->setBorderColor(Color::rgb255(210, 210, 210));
            tile->setClipsToBounds(true);
            auto iv = ui::View::make<ui::ImageView>(Rect{10, 10, 120, 70});
            // The divisor is a double on purpose: in integers each hue would be 0 and all tiles
            // would look alike.
            iv->setImage(photo(i / 12.0));
            iv->setContentMode(ui::ContentMode::ScaleAspectFill);
            // Filling 120x70 with a 64x64 picture scales it by 1.875 to 120x120, so 50 points of
            // its height fall outside the view and must be clipped.
            iv->setClipsToBounds(true);
            tile->addSubview(iv);
            auto caption = ui::View::make<ui::Label>(Rect{10, 84, 120, 22});
            caption->setText("流量套餐" + std::to_string(i + 1));
            caption->setFont(ui::Font::boldSystemFont(16));
            tile->addSubview(caption);
            auto text = ui::View::make<ui::Label>(Rect{10, 106, 120, 44});
            text->setText("每月含国内通用流量，超出部分按标准资费收取。");
            text->setFont(ui::Font::systemFont(13));
            text->setNumberOfLines(2);
            text->setTextColor(Color::darkGray());
            tile->addSubview(text);
            root->addSubview(tile);
        }
        // A row of buttons with stretchable backgrounds.
        auto face =
            ui::Image::filled({21, 21}, Color::rgb255(0, 122, 255))->stretchableImage(10, 10);
        for (int i = 0; i < 4; ++i) {
            auto b = ui::Button::create(ui::ButtonType::Custom, Rect{20.0 + i * 150, 600, 140, 44});
            // Caps of 10 on a 21-pixel image leave a single pixel in the middle to stretch over
            // the rest of the button.
            b->setBackgroundImage(face);
            b->setTitle(i % 2 ? "立即办理" : "查询详情");
            b->setTitleColor(Color::white());
            root->addSubview(b);
            b->layoutIfNeeded();
        }
        // The list on the right.
        auto table = ui::View::make<ui::TableView>(Rect{640, 80, 364, 668});
        table->setRowHeight(60);
        table->setBackgroundColor(Color::white());
        table->setDataSource(rows);
        table->reloadData();
        root->addSubview(table);
        // Layout goes from the outside in: the table's visible cells are known only after its own
        // layout, and only then can they be laid out. Doing it here keeps this work out of the
        // timed loop.
        root->layoutIfNeeded();
        table->layoutIfNeeded();
        for (const auto& cell : table->visibleCells()) cell->layoutIfNeeded();
    }
};

void BM_RenderFullFrame(benchmark::State& state) {
    core::RunLoop::main();
    // Installed before the screen is built, because the constructor already lays out the labels.
    render::PangoTextMetrics::install();
    Screen screen;
    render::Renderer renderer;
    // One surface serves all iterations, so its allocation is not timed; creating and destroying
    // the context is.
    render::SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1024, 768));
    for (auto _ : state) {
        cairo_t* cr = cairo_create(surface.get());
        renderer.drawScreen(cr, *screen.root, 1024, 768);
        cairo_destroy(cr);
        cairo_surface_flush(surface.get());
        benchmark::ClobberMemory();
    }
}
// The function runs anew for each repetition, with a newly built screen, and only the aggregates
// over the five are printed.
BENCHMARK(BM_RenderFullFrame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A list of as many rows as the benchmark's argument, each a reused subtitle cell.
class ManyRows : public ui::TableViewDataSource {
  public:
    explicit ManyRows(int rows) : rows_(rows) {}
    int numberOfRows(ui::TableView&, int) override { return rows_; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& t,
                                                  const ui::IndexPath& ip) override {
        auto cell = t.dequeueReusableCell("row");
        if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, "row");
        // Days run from 1 to 30 and start over: row 29 gives 30, row 30 gives 1 again.
        cell->textLabel()->setText("2026-11-" + std::to_string(ip.row % 30 + 1) + " 主叫 本地");
        if (cell->detailTextLabel())
            cell->detailTextLabel()->setText(std::to_string(ip.row % 60 + 1) + "分钟 0.15元");
        return cell;
    }

  private:
    int rows_;
};

// One scroll step of a 1024 x 704 list of 65-point rows with its layout: the offset moves
// 7 points (from the top down to the end and round again), the rows on show are found,
// cells that left are reused for those that came in, and the cells are laid out. Its cost
// should follow the rows on show (about 11), not the rows held.
void BM_TableScrollStep(benchmark::State& state) {
    core::RunLoop::main();
    render::PangoTextMetrics::install();
    auto rows = std::make_shared<ManyRows>(int(state.range(0)));
    auto table = ui::View::make<ui::TableView>(Rect{0, 0, 1024, 704});
    table->setRowHeight(65);
    table->setDataSource(rows);
    // The first layout comes before the end of the scroll range is read and before timing starts,
    // so the loop begins with cells in place.
    table->layoutIfNeeded();
    const double end = table->maxContentOffset().y;
    double y = 0;
    for (auto _ : state) {
        // With 100 rows the content is 6500 points, so the end is at 5796 if nothing else adds to
        // it, reached after 828 steps. The step back to 0 replaces all rows on show at once.
        // Otherwise a new row comes in only about every ninth step, so the time is an average over
        // cheap and dearer steps.
        y = y + 7 > end ? 0 : y + 7;
        table->setContentOffset({0, y});
        table->layoutIfNeeded();
        for (const auto& cell : table->visibleCells()) cell->layoutIfNeeded();
        benchmark::ClobberMemory();
    }
    // Taken at the last offset only: 704 points hold 10.8 rows, so it is 11 or 12 depending on
    // where the scroll stopped.
    state.counters["rows_on_show"] = double(table->visibleCells().size());
}
// Row counts ten times apart make any cost tied to the rows held show up as growth from one
// argument to the next.
BENCHMARK(BM_TableScrollStep)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
