// Script: the commands of a driver script, one a line: `tap X Y`, `tap-tag N`, `tap-text TEXT`,
// `type TEXT`, `expect-text TEXT`, `rotate`, `wait SECONDS`, `shot NAME.png`, `dump NAME.txt`,
// `drag X1 Y1 X2 Y2 [SECONDS]`, `hold X Y SECONDS`, `hold-tag N SECONDS`, `open NAME`,
// `include FILE`, `expect-pages`, `expect-page-text TEXT`, `expect-idle`, `quit`; blank lines
// and lines starting with `#` are skipped.
// TEXT, NAME and FILE are the rest of the line (inner blanks kept). Parsing reports the first bad
// line instead of guessing. `load` plays included files in place: their commands replace the
// `include` line, FILE taken relative to the including script; a file that cannot be read or
// an include cycle is an error naming the including line.
// Thread rule: plain values; any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace render {

struct ScriptCommand {
    enum class Kind {
        Tap,
        TapTag,
        TapText,
        Type,
        ExpectText,
        Rotate,
        Wait,
        Shot,
        Dump,
        Quit,
        Drag,
        Hold,
        HoldTag,
        Open,
        Include,
        ExpectPages,
        ExpectPageText,
        ExpectIdle,
    };
    // A drag without a duration takes this long (a flick).
    static constexpr double kDefaultDragSeconds = 0.25;

    Kind kind = Kind::Quit;
    double x = 0;  // tap, drag start, hold
    double y = 0;
    double x2 = 0;  // drag end
    double y2 = 0;
    int tag = 0;
    double seconds = 0;  // wait, drag, hold
    std::string text;    // typed or sought text, shot or dump file name, opened or included name
    int line = 0;        // 1-based line in its file
    std::string file;    // the included file it comes from ("" for the script itself)
    std::string includedFrom;  // where that file was included ("line 3", or deeper)
    // "line N" or "FILE line N (included from line M)": where the command stands.
    std::string where() const;
};

class Script {
  public:
    struct Parsed {
        std::vector<ScriptCommand> commands;
        std::string error;  // empty when the whole script was understood
        bool ok() const { return error.empty(); }
    };

    // Parses one text; `include` lines stay as they are.
    static Parsed parse(const std::string& text);
    // Reads and parses a file and plays its includes in place; a file that cannot be read is
    // an error.
    static Parsed load(const std::string& path);
};

}  // namespace render
