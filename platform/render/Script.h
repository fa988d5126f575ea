// Script: the commands of a driver script, one a line: `tap X Y`, `tap-tag N`, `type TEXT`,
// `rotate`, `wait SECONDS`, `shot NAME.png`, `quit`; blank lines and lines starting with `#`
// are skipped. Parsing reports the first bad line instead of guessing.
// Thread rule: plain values; any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace render {

struct ScriptCommand {
    enum class Kind { Tap, TapTag, Type, Rotate, Wait, Shot, Quit };
    Kind kind = Kind::Quit;
    double x = 0;
    double y = 0;
    int tag = 0;
    double seconds = 0;
    std::string text;  // typed text or shot file name
    int line = 0;      // 1-based line in the script
};

class Script {
  public:
    struct Parsed {
        std::vector<ScriptCommand> commands;
        std::string error;  // empty when the whole script was understood
        bool ok() const { return error.empty(); }
    };

    static Parsed parse(const std::string& text);
    // Reads and parses a file; a file that cannot be read is an error.
    static Parsed load(const std::string& path);
};

}  // namespace render
