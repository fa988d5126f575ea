/*
 * Carries out the driver's commands as toolkit calls and draws the key window, which must exist by
 * then. The orientation, and the size that follows from it, are asked of the shared application on
 * each call and not kept, so a paint, tap or shot after a turn uses the new size.
 */
#include "platform/render/ToolkitStage.h"

#include "platform/ui/Application.h"
#include "platform/ui/Orientation.h"
#include "platform/ui/Testing.h"

namespace render {

ToolkitStage::ToolkitStage(std::function<void()> quit, std::function<void(bool)> rotated)
    : quit_(std::move(quit)), rotated_(std::move(rotated)) {}

bool ToolkitStage::portrait() const {
    return ui::isPortrait(ui::Application::shared().statusBarOrientation());
}

int ToolkitStage::width() const {
    return portrait() ? Renderer::kShortSide : Renderer::kLongSide;
}
int ToolkitStage::height() const {
    return portrait() ? Renderer::kLongSide : Renderer::kShortSide;
}

void ToolkitStage::paint(cairo_t* cr) const {
    const auto& window = ui::Application::shared().keyWindow();
    window->layoutIfNeeded();
    renderer_.drawScreen(cr, *window, width(), height());
}

bool ToolkitStage::tap(double x, double y, std::string& error) {
    // The far edges count as outside: x equal to width() is refused, x half a unit less is taken.
    if (x < 0 || y < 0 || x >= width() || y >= height()) {
        error = "tap outside the screen";
        return false;
    }
    // Pending layout is settled first, so that the tap meets the views where they now belong.
    ui::Application::shared().keyWindow()->layoutIfNeeded();
    ui::testing::tapAt({x, y});
    return true;
}

bool ToolkitStage::tapTag(int tag, std::string& error) {
    // The visible view with the tag that the tap reaches, not merely the first in the tree.
    double x = 0, y = 0;
    if (!pointOfTag(tag, x, y, error)) return false;
    ui::testing::tapAt({x, y});
    return true;
}

bool ToolkitStage::type(const std::string& text, std::string& error) {
    if (!ui::testing::typeText(text)) {
        error = "nothing is being edited";
        return false;
    }
    return true;
}

bool ToolkitStage::rotate(std::string& error) {
    auto to =
        portrait() ? ui::InterfaceOrientation::LandscapeRight : ui::InterfaceOrientation::Portrait;
    if (!ui::testing::rotate(to)) {
        error = "the interface refused to rotate";
        return false;
    }
    // Asked afresh after the turn, so the callback gets the new orientation; a refused turn has
    // already returned.
    if (rotated_) rotated_(portrait());
    return true;
}

bool ToolkitStage::shot(const std::string& path, std::string& error) {
    const auto& window = ui::Application::shared().keyWindow();
    window->layoutIfNeeded();
    return renderer_.writePng(*window, width(), height(), path, &error);
}

void ToolkitStage::quit() {
    // Calling an empty std::function throws, so without a callback the command does nothing.
    if (quit_) quit_();
}

}  // namespace render
