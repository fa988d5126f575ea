// Starting a program from a benchmark: `args` (the program's path first) with the variables of
// `env` ("NAME=value") put before the caller's environment, so that they win.
#pragma once

#include <spawn.h>
#include <sys/types.h>
#include <unistd.h>  // environ

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace benchclient {

// The started process, or -1 when it could not be started.
inline pid_t spawnWith(std::vector<std::string> args, const std::vector<std::string>& env) {
    std::vector<std::string> environment(env);
    for (char** e = environ; *e != nullptr; ++e) environment.emplace_back(*e);
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    return pid;
}

// The client `client` started on `home`, playing `steps` (a driver script, written to `folder`
// as `name`, beside the end-to-end scripts' shared steps copied from `includes`), its
// main-loop turns reported to `report` (removed first). The started process, or -1.
inline pid_t startScripted(const std::string& client, const std::filesystem::path& includes,
                           const std::filesystem::path& folder, const std::filesystem::path& home,
                           const std::string& name, const std::string& steps,
                           const std::filesystem::path& report) {
    namespace fs = std::filesystem;
    for (const char* inc : {"opening.inc", "login.inc"})
        fs::copy_file(includes / inc, folder / inc, fs::copy_options::overwrite_existing);
    const fs::path script = folder / name;
    std::ofstream(script) << steps;
    fs::remove(report);
    return spawnWith({client, "--home", home.string(), "--script", script.string()},
                     {"SELFSERVICE_TURN_REPORT=" + report.string()});
}

}  // namespace benchclient
