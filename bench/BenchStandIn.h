// The benchmarks' stand-in: a temporary folder of its own with the stand-in servers started in
// it (in process, on free ports), both gone when it ends; and the interface library pointed at
// it. A benchmark's environment holds one as its first member, so that the library is shut
// down in the environment's own destructor before the stand-in stops.
// Thread rule: made and ended on the benchmark's main thread.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "interface/iface_transport.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Config.h"
#include "platform/core/RunLoop.h"
#include "tests/support/StandInConfig.h"

namespace benchsupport {

class BenchStandIn {
  public:
    // `name` names the temporary folder ("<name>-XXXXXX" in the system's temporary folder).
    explicit BenchStandIn(const std::string& name) {
        std::string tmpl = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
        if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
        root_ = tmpl;
        server_ = std::make_unique<testsupport::StandIn>(root_ / "standin");
        if (!server_->start()) std::abort();
    }
    ~BenchStandIn() {
        server_->stop();
        server_.reset();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    BenchStandIn(const BenchStandIn&) = delete;
    BenchStandIn& operator=(const BenchStandIn&) = delete;

    const std::filesystem::path& root() const { return root_; }
    testsupport::StandIn& server() const { return *server_; }

    // Points the interface library at the stand-in (its CA trusted, no proxy) and sets it up
    // with the given cache and session folders, which are made.
    void setUpInterface(const std::filesystem::path& cache,
                        const std::filesystem::path& session) const {
        std::filesystem::create_directories(cache);
        std::filesystem::create_directories(session);
        iface_set_endpoints(server_->serviceURL().c_str(), server_->behaviourURL().c_str(),
                            server_->caCertPath().c_str());
        iface_set_proxy("", "");
        iface_setup(cache.c_str(), session.c_str(), 0);
    }

  private:
    std::filesystem::path root_;
    std::unique_ptr<testsupport::StandIn> server_;
};

// A benchmark whose process runs the client's code in place: the calling thread is the main
// run loop's, and the home (in the stand-in's folder) has its configuration pointed at the
// stand-in, until it ends.
struct StandInHome {
    BenchStandIn standIn;

    explicit StandInHome(const std::string& name) : standIn(name) {
        core::RunLoop::main().adoptCurrentThreadAsMain();
        core::AppPaths::setHomeForTesting(standIn.root() / "home");
        core::Config::shared().reload();
        if (!standIn.server().configure()) std::abort();
    }
    ~StandInHome() { core::AppPaths::setHomeForTesting({}); }
    StandInHome(const StandInHome&) = delete;
    StandInHome& operator=(const StandInHome&) = delete;
};

}  // namespace benchsupport
