// Starting a program from a benchmark: `args` (the program's path first) with the variables of
// `env` ("NAME=value") put before the caller's environment, so that they win.
#pragma once

#include <spawn.h>
#include <sys/types.h>
#include <unistd.h>  // environ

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

}  // namespace benchclient
