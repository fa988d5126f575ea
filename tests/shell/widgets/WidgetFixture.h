// Shared set-up of the widget suites: the test thread as main thread, a fresh key window,
// the default fixed-advance text metrics, and a resource folder of plain test pictures; plus
// a drawing context that records what a view draws.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/DrawContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextMetrics.h"
#include "tests/support/TestFiles.h"

namespace widgettest {

class WidgetFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        core::RunLoop::main();  // the test thread is the main thread
        ui::TextMetrics::setCurrent(nullptr);
        ui::Application::shared().reset();
        // The shared HTTP client starts each case with an empty cookie jar, as a new process.
        net::HttpClient::shared().cookies().clear();
        window = ui::Application::shared().keyWindow();
        savedResources = ui::Image::resourceDirectory();
        ui::Image::setResourceDirectory(resources.str());
    }
    void TearDown() override {
        ui::Image::setResourceDirectory(savedResources);
        ui::Application::shared().reset();
    }
    // Writes a one-colour PNG picture into the resource folder.
    void picture(const std::string& name, ui::Size size, const ui::Color& color = ui::Color::red()) {
        auto png = ui::Image::filled(size, color)->encodePng();
        ASSERT_TRUE(png.has_value());
        testsupport::writeFile(resources.path() / name,
                               std::string(png->begin(), png->end()));
        ui::Image::clearCache();
    }

    std::shared_ptr<ui::Window> window;
    testsupport::TempDir resources{"widget-pictures"};
    std::string savedResources;
};

// Records the pictures and lines drawn (other calls are ignored).
class RecordingContext : public ui::DrawContext {
  public:
    struct Drawn {
        std::string image;
        ui::Rect rect;
    };
    struct Line {
        ui::Point from, to;
        ui::Color color;
        double width;
    };
    std::vector<Drawn> images;
    std::vector<Line> lines;

    void save() override {}
    void restore() override {}
    void translate(double, double) override {}
    void clipToRect(const ui::Rect&) override {}
    void setAlpha(double) override {}
    void fillRect(const ui::Rect&, const ui::Color&) override {}
    void strokeRect(const ui::Rect&, const ui::Color&, double) override {}
    void fillRoundedRect(const ui::Rect&, double, const ui::Color&) override {}
    void strokeRoundedRect(const ui::Rect&, double, const ui::Color&, double) override {}
    void fillEllipse(const ui::Rect&, const ui::Color&) override {}
    void strokeLine(ui::Point from, ui::Point to, const ui::Color& color,
                    double lineWidth) override {
        lines.push_back({from, to, color, lineWidth});
    }
    void drawImage(const ui::Image& image, const ui::Rect& rect) override {
        images.push_back({image.name(), rect});
    }
    void drawText(const std::string&, const ui::Rect&, const ui::Font&, const ui::Color&,
                  ui::TextAlignment, ui::LineBreakMode, int) override {}
};

}  // namespace widgettest
