// The `standin` program: serves the stand-in servers on loopback until SIGINT or SIGTERM:
// the interface server and, on the same ports, the dispatch server (web pages, pictures,
// picture uploads, the payment page) and the points-mall server (requests, pictures, share
// pages).
// Options: --data DIR (certificates and the ready file, default ./standin-data),
// --https-port N (9043), --http-port N (8080), --host ADDR (127.0.0.1), --demo DIR (demo
// data, default the source tree's), --login-idle SECONDS (a signed-in session unused this long
// expires with RspCode 3; default 600), --config FILE (the client's configuration; read for
// nothing yet, a missing file is fine), --gift-pictures KIND:COUNT (every gift's page lists
// COUNT hostile pictures: "huge" 4096 x 4096 ones in small files, or "stall" ones never
// answered). Writes DIR/ready once both ports listen.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "standin/MallService.h"
#include "standin/Server.h"

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: standin [--data DIR] [--https-port N] [--http-port N] [--host ADDR]"
                 " [--demo DIR] [--login-idle SECONDS] [--config FILE]"
                 " [--gift-pictures huge|stall:COUNT]\n");
}

}  // namespace

int main(int argc, char** argv) {
    standin::Server::Options options;
    std::string trialKind;
    int trialCount = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) {
            usage();
            return 2;
        }
        const std::string value = argv[++i];
        if (arg == "--data") {
            options.dataDir = value;
        } else if (arg == "--https-port") {
            options.httpsPort = std::atoi(value.c_str());
        } else if (arg == "--http-port") {
            options.httpPort = std::atoi(value.c_str());
        } else if (arg == "--host") {
            options.host = value;
        } else if (arg == "--login-idle") {
            options.loginIdleSeconds = std::atoi(value.c_str());
        } else if (arg == "--demo") {
            options.demoDir = value;
        } else if (arg == "--gift-pictures") {
            const auto colon = value.find(':');
            trialKind = value.substr(0, colon);
            trialCount = colon == std::string::npos ? 0 : std::atoi(value.c_str() + colon + 1);
            if ((trialKind != "huge" && trialKind != "stall") || trialCount <= 0) {
                usage();
                return 2;
            }
        } else if (arg == "--config") {
            // Accepted so that the run script can hand over the client's configuration.
        } else {
            usage();
            return 2;
        }
    }

    // Every thread inherits the blocked signals; the main thread waits for them below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    standin::Server server(options);
    if (trialCount > 0) server.mall().setGiftPictureTrial(trialKind, trialCount);
    if (!server.start()) {
        std::fprintf(stderr, "standin: %s\n", server.lastError().c_str());
        return 1;
    }
    std::fprintf(stderr, "standin: https://%s:%d (CA %s), http://%s:%d\n", options.host.c_str(),
                 server.httpsPort(), server.caCertPath().c_str(), options.host.c_str(),
                 server.httpPort());
    const std::string ready = options.dataDir + "/ready";
    // Written beside its place and renamed into it: whoever waits for it reads both ports.
    const std::string readyPart = ready + ".part";
    std::ofstream(readyPart) << server.httpsPort() << " " << server.httpPort() << "\n";
    std::rename(readyPart.c_str(), ready.c_str());

    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.stop();
    std::remove(ready.c_str());
    return 0;
}
