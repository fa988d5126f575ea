// A locale that writes a decimal comma ("72,50"), made with localedef from the locale sources
// (Debian's "locales") into a folder of the test's own, so that a case runs code under it
// without changing the machine's locales: the C library finds it by its name with LOCPATH set
// to that folder.
#pragma once

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

extern char** environ;

namespace testsupport {

inline constexpr const char* kDecimalCommaLocale = "de_DE.UTF-8";

// The folder that holds kDecimalCommaLocale, made once a process; empty when localedef could
// not make it (the calling case fails: the setup installs what it needs).
inline const std::filesystem::path& decimalCommaLocales() {
    static TempDir folder("selfservice-locales");
    static const std::filesystem::path made = [] {
        const std::string target = (folder.path() / kDecimalCommaLocale).string();
        std::string program = "localedef", input = "-i", source = "de_DE", charset = "-f",
                    encoding = "UTF-8";
        char* argv[] = {program.data(), input.data(),    source.data(),
                        charset.data(), encoding.data(), const_cast<char*>(target.c_str()),
                        nullptr};
        pid_t pid = 0;
        int status = -1;
        if (posix_spawnp(&pid, "localedef", nullptr, nullptr, argv, environ) == 0)
            waitpid(pid, &status, 0);
        const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
                        std::filesystem::exists(folder.path() / kDecimalCommaLocale / "LC_NUMERIC");
        return ok ? folder.path() : std::filesystem::path();
    }();
    EXPECT_FALSE(made.empty()) << "localedef could not make " << kDecimalCommaLocale
                               << " (the package \"locales\" holds its sources)";
    return made;
}

}  // namespace testsupport
