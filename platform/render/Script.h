// Script: the commands of a driver script, one a line: `tap X Y`, `tap-tag N`, `tap-text TEXT`,
// `type TEXT`, `expect-text TEXT`, `rotate`, `wait SECONDS`, `shot NAME.png`, `dump NAME.txt`,
// `quit`; blank lines and lines starting with `#` are skipped. TEXT is the rest of the line
// (inner blanks kept). Parsing reports the first bad line instead of guessing.
// Thread rule: plain values; any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace render {

struct ScriptCommand {
    enum class Kind { Tap, TapTag, TapText, Type, ExpectText, Rotate, Wait, Shot, Dump, Quit };
    Kind kind = Kind::Quit;
    double x = 0;
    double y = 0;
    int tag = 0;
    double seconds = 0;
    std::string text;  // typed or sought text, shot or dump file name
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
