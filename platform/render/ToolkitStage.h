// ToolkitStage: the running client's screen as the renderer and the script driver see it:
// the toolkit's key window, drawn by the renderer at the size of the current orientation,
// and acted on through the toolkit's touch router and keyboard input. It is the script
// driver's target both in the GTK window and headless.
// Thread rule: main thread only.
#pragma once

#include "platform/render/Renderer.h"
#include "platform/render/ScriptDriver.h"

#include <functional>
#include <string>

typedef struct _cairo cairo_t;

namespace render {

class ToolkitStage : public ScriptTarget {
  public:
    // `quit` ends the client (the driver's `quit`); `rotated` runs after the interface turned
    // (the window resizes its drawing area then).
    explicit ToolkitStage(std::function<void()> quit = {},
                          std::function<void(bool portrait)> rotated = {});

    // The screen size of the current interface orientation.
    int width() const;
    int height() const;
    bool portrait() const;
    // Draws the key window at the current screen size.
    void paint(cairo_t* cr) const;
    Renderer& renderer() { return renderer_; }

    // ScriptTarget
    bool tap(double x, double y, std::string& error) override;
    bool tapTag(int tag, std::string& error) override;
    bool type(const std::string& text, std::string& error) override;
    bool rotate(std::string& error) override;
    bool shot(const std::string& path, std::string& error) override;
    void quit() override;

  private:
    Renderer renderer_;
    std::function<void()> quit_;
    std::function<void(bool)> rotated_;
};

}  // namespace render
