// The client's entry. Options:
//   --home DIR            the application's home folder
//   --script FILE         plays a driver script (tap, tap-tag, type, rotate, wait, shot, quit)
//   --headless-shots DIR  runs without a window (no display needed) and writes the script's
//                         shots into DIR
// Without a display, a script runs headless with its shots next to the script.
#include "DemoViewController.h"

#include "platform/core/AppPaths.h"
#include "platform/core/RunLoop.h"
#include "platform/core/SystemHooks.h"
#include "platform/render/ClientWindow.h"
#include "platform/render/PangoTextMetrics.h"
#include "platform/render/Script.h"
#include "platform/render/ScriptDriver.h"
#include "platform/render/ToolkitStage.h"
#include "platform/ui/Application.h"

#include <gtk/gtk.h>

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

namespace {

struct Options {
    std::optional<std::string> script;
    std::optional<std::string> headlessShots;
};

void usage() {
    std::cerr << "usage: selfservice [--home DIR] [--script FILE] [--headless-shots DIR]\n";
}

// Reads our options; --home is read by core::AppPaths::configure. nullopt on a bad line.
std::optional<Options> parseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::optional<std::string>& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        if (a == "--home") {
            ++i;
        } else if (a.rfind("--home=", 0) == 0) {
        } else if (a == "--script") {
            if (!value(o.script)) return std::nullopt;
        } else if (a == "--headless-shots") {
            if (!value(o.headlessShots)) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    return o;
}

void showDemoScreen() {
    auto& window = ui::Application::shared().keyWindow();
    window->setRootViewController(std::make_shared<DemoViewController>());
    window->makeKeyAndVisible();
}

// Plays `commands` without a window; returns the exit status.
int runHeadless(std::vector<render::ScriptCommand> commands, const std::string& shotFolder) {
    auto& loop = core::RunLoop::main();
    bool done = false, ok = false;
    render::ToolkitStage stage([&] { done = true; });
    render::ScriptDriver driver(std::move(commands), shotFolder, stage, [&](bool success) {
        ok = success;
        done = true;
    });
    driver.start();
    while (!done) loop.runOnce(std::chrono::milliseconds(50));
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    core::RunLoop::main().adoptCurrentThreadAsMain();
    auto options = parseOptions(argc, argv);
    if (!options) {
        usage();
        return 2;
    }
    core::AppPaths::configure(argc, argv);
    // The running client really opens addresses in the system (tests only record them).
    core::SystemHooks::installSystemOpener();

    std::vector<render::ScriptCommand> commands;
    std::string shotFolder;
    if (options->script) {
        auto parsed = render::Script::load(*options->script);
        if (!parsed.ok()) {
            std::cerr << parsed.error << std::endl;
            return 2;
        }
        commands = std::move(parsed.commands);
        shotFolder = std::filesystem::path(*options->script).parent_path().string();
    }
    if (options->headlessShots) {
        std::error_code ec;
        std::filesystem::create_directories(*options->headlessShots, ec);
        shotFolder = *options->headlessShots;
    }

    // Text is measured in the faces it is drawn with.
    render::PangoTextMetrics::install();

    const bool headless = options->headlessShots.has_value() || !gtk_init_check(&argc, &argv);
    if (headless) {
        if (!options->script) {
            std::cerr << "no display: run with --script FILE to drive the client headless\n";
            return 2;
        }
        showDemoScreen();
        return runHeadless(std::move(commands), shotFolder);
    }

    showDemoScreen();
    render::ClientWindow window("网上营业厅");
    std::unique_ptr<render::ScriptDriver> driver;
    if (options->script) {
        driver =
            std::make_unique<render::ScriptDriver>(std::move(commands), shotFolder, window.stage());
        driver->start();
    }
    window.run();
    return driver && driver->isFinished() && !driver->succeeded() ? 1 : 0;
}
