// The client started afresh in a test or benchmark process, one after another: each starts as
// a new process would (signed out, on its own home's saved state, the toolkit fresh) and
// leaves nothing behind for the next. Shared by the shell suites' fixture and the shell
// benchmarks; it needs no test framework.
#pragma once

#include "DataFlow/CommonClass.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Background.h"
#include "platform/core/Clock.h"
#include "platform/core/Config.h"
#include "platform/core/FileWriter.h"
#include "platform/core/LocalNotifications.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Application.h"
#include "shell/start/AppDelegate.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

namespace testsupport {

// Points the process at `home` and loads what a client reads from it at start (its
// configuration, saved dictionary and local notifications); signed out, no session, no cookie
// in the shared HTTP client, the toolkit and the clock fresh.
inline void startClientOn(const std::filesystem::path& home) {
    core::AppPaths::setHomeForTesting(home);
    core::Config::shared().reload();
    core::Clock::reset();
    core::LocalNotifications::shared().reload();
    dataflow::SavedDictionary::shared().load();
    dataflow::SessionDictionary::shared().clear();
    dataflow::CommonClass::setLogOnNumber(std::nullopt);
    ui::Application::shared().reset();
    net::HttpClient::shared().cookies().clear();
}

// Ends what the client has under way in its home, which it keeps: the work it left on its
// threads ends first (it writes into the home), then `delegate` goes, the toolkit is reset,
// the notifications it scheduled are cancelled and what they and the writer hold is on disk.
// Nothing writes into the home afterwards. False when background work was still running
// after `drainFor`.
inline bool settleClient(std::shared_ptr<shell::AppDelegate>& delegate,
                         std::chrono::milliseconds drainFor) {
    const bool drained = core::background::drain(drainFor);
    delegate.reset();
    ui::Application::shared().reset();
    core::LocalNotifications::shared().cancelAll();
    core::LocalNotifications::shared().flush();  // written into the home before it goes
    core::FileWriter::shared().flush();          // so are the state files
    return drained;
}

// Lets the client go: it is settled (above), signed out and the home is let go.
inline bool endClient(std::shared_ptr<shell::AppDelegate>& delegate,
                      std::chrono::milliseconds drainFor) {
    const bool drained = settleClient(delegate, drainFor);
    dataflow::CommonClass::setLogOnNumber(std::nullopt);
    core::AppPaths::setHomeForTesting({});
    return drained;
}

}  // namespace testsupport
