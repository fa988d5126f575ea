/*
 * Turns script text into a flat list of commands. The parser trims each line, splits off its verb
 * and fills one command from the rest, checking the arguments as it goes. Loading a file runs
 * through a recursive step that reads it, parses it and moves its commands into one shared output
 * list, descending at each include so that commands stay in playing order. Errors travel back as
 * strings, empty meaning success, and the first one ends the work and leaves the caller no
 * commands.
 */
#include "platform/render/Script.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace render {

namespace {

std::string trim(const std::string& s) {
    const char* ws = " \t\r\n";
    auto b = s.find_first_not_of(ws);
    if (b == std::string::npos) return {};
    auto e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

// The whole string has to be consumed: for "12px" the parse stops at the p, short of the end, and
// the result is false. The finite check is needed because from_chars also accepts "inf" and "nan".
bool toNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// "3.5" fails because parsing stops at the dot, and a value too large for int fails through `ec`.
bool toInt(const std::string& s, int& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

std::vector<std::string> words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// A shot or dump name is a plain file name ending in `suffix`: no folders, so a script cannot
// write outside the shot folder.
bool plainFileName(const std::string& n, const std::string& suffix) {
    // The size test comes first so that the subtraction below it cannot wrap; it also refuses a
    // bare ".png" with nothing before the suffix.
    if (n.size() <= suffix.size() ||
        n.compare(n.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    if (n.find('/') != std::string::npos || n.find('\\') != std::string::npos) return false;
    if (n.find('\0') != std::string::npos || n[0] == '.') return false;
    return true;
}

}  // namespace

Script::Parsed Script::parse(const std::string& text) {
    Parsed result;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        result.error = "line " + std::to_string(lineNo) + ": " + why + ": " + trim(raw);
        result.commands.clear();
        return result;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        // Trimming also takes off the carriage return that getline leaves on lines ending in CR
        // LF.
        std::string line = trim(raw);
        // A # counts as a comment only at the start of a line; after "tap 1 2" it would be a
        // further argument and fail the count.
        if (line.empty() || line[0] == '#') continue;
        auto space = line.find_first_of(" \t");
        std::string verb = line.substr(0, space);
        std::string rest = space == std::string::npos ? "" : trim(line.substr(space));
        auto args = words(rest);
        ScriptCommand c;
        c.line = lineNo;
        if (verb == "tap") {
            c.kind = ScriptCommand::Kind::Tap;
            if (args.size() != 2 || !toNumber(args[0], c.x) || !toNumber(args[1], c.y))
                return fail("expected tap X Y");
        } else if (verb == "tap-tag") {
            c.kind = ScriptCommand::Kind::TapTag;
            if (args.size() != 1 || !toInt(args[0], c.tag)) return fail("expected tap-tag N");
        } else if (verb == "type" || verb == "tap-text" || verb == "expect-text" ||
                   verb == "expect-page-text") {
            c.kind = verb == "type"          ? ScriptCommand::Kind::Type
                     : verb == "tap-text"    ? ScriptCommand::Kind::TapText
                     : verb == "expect-text" ? ScriptCommand::Kind::ExpectText
                                             : ScriptCommand::Kind::ExpectPageText;
            // Everything after the verb and one separator, inner spaces kept.
            c.text = space == std::string::npos ? "" : line.substr(space + 1);
            // The line is already trimmed, so the text is empty only when the verb stands alone.
            // Extra leading blanks stay: "type" followed by two blanks and "ab" gives one blank
            // and "ab".
            if (c.text.empty()) return fail("expected " + verb + " TEXT");
        } else if (verb == "rotate") {
            c.kind = ScriptCommand::Kind::Rotate;
            if (!args.empty()) return fail("rotate takes no argument");
        } else if (verb == "wait") {
            c.kind = ScriptCommand::Kind::Wait;
            if (args.size() != 1 || !toNumber(args[0], c.seconds) || c.seconds < 0)
                return fail("expected wait SECONDS");
        } else if (verb == "shot") {
            c.kind = ScriptCommand::Kind::Shot;
            // Arguments are split at blanks, so a name with a blank in it counts as two and is
            // refused.
            if (args.size() != 1 || !plainFileName(args[0], ".png"))
                return fail("expected shot NAME.png (a plain file name)");
            c.text = args[0];
        } else if (verb == "dump") {
            c.kind = ScriptCommand::Kind::Dump;
            if (args.size() != 1 || !plainFileName(args[0], ".txt"))
                return fail("expected dump NAME.txt (a plain file name)");
            c.text = args[0];
        } else if (verb == "drag") {
            c.kind = ScriptCommand::Kind::Drag;
            // Set before the arguments are read, so that a fifth one replaces it. Zero is refused
            // there, unlike for wait and hold, because the drag's speed is a distance divided by
            // these seconds.
            c.seconds = ScriptCommand::kDefaultDragSeconds;
            if ((args.size() != 4 && args.size() != 5) || !toNumber(args[0], c.x) ||
                !toNumber(args[1], c.y) || !toNumber(args[2], c.x2) || !toNumber(args[3], c.y2) ||
                (args.size() == 5 && (!toNumber(args[4], c.seconds) || c.seconds <= 0)))
                return fail("expected drag X1 Y1 X2 Y2 [SECONDS] (SECONDS above 0)");
        } else if (verb == "hold") {
            c.kind = ScriptCommand::Kind::Hold;
            if (args.size() != 3 || !toNumber(args[0], c.x) || !toNumber(args[1], c.y) ||
                !toNumber(args[2], c.seconds) || c.seconds < 0)
                return fail("expected hold X Y SECONDS");
        } else if (verb == "hold-tag") {
            c.kind = ScriptCommand::Kind::HoldTag;
            if (args.size() != 2 || !toInt(args[0], c.tag) || !toNumber(args[1], c.seconds) ||
                c.seconds < 0)
                return fail("expected hold-tag N SECONDS");
        } else if (verb == "open" || verb == "include") {
            c.kind = verb == "open" ? ScriptCommand::Kind::Open : ScriptCommand::Kind::Include;
            c.text = rest;
            if (c.text.empty())
                return fail("expected " + verb + (verb == "open" ? " NAME" : " FILE"));
        } else if (verb == "expect-pages" || verb == "expect-idle") {
            c.kind = verb == "expect-pages" ? ScriptCommand::Kind::ExpectPages
                                            : ScriptCommand::Kind::ExpectIdle;
            if (!args.empty()) return fail(verb + " takes no argument");
        } else if (verb == "quit") {
            c.kind = ScriptCommand::Kind::Quit;
            if (!args.empty()) return fail("quit takes no argument");
        } else {
            return fail("unknown command");
        }
        result.commands.push_back(std::move(c));
    }
    return result;
}

std::string ScriptCommand::where() const {
    std::string at = "line " + std::to_string(line);
    return file.empty() ? at : file + " " + at + " (included from " + includedFrom + ")";
}

namespace {

// False only when the file cannot be opened; an empty file gives an empty text and true.
bool readWhole(const std::filesystem::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return true;
}

// Parses `path` and replaces its includes by their commands. `name` is the file as included
// ("" for the script itself), `from` where it was included; `open` holds the files being
// expanded, to find cycles.
std::string expand(const std::filesystem::path& path, const std::string& name,
                   const std::string& from, std::vector<std::filesystem::path>& open,
                   std::vector<ScriptCommand>& out) {
    const std::string suffix = name.empty() ? "" : " (included from " + from + ")";
    std::string text;
    if (!readWhole(path, text)) return "cannot read script " + path.string();
    auto parsed = Script::parse(text);
    // The parser's message begins with "line N", so putting the file name before it gives the same
    // form as `where()`.
    if (!parsed.ok()) return (name.empty() ? "" : name + " ") + parsed.error + suffix;
    std::error_code ec;
    // Pushed before the commands are walked, so a file that includes itself is found too. The
    // canonical form lets different spellings of one path compare equal.
    open.push_back(std::filesystem::weakly_canonical(path, ec));
    for (auto& c : parsed.commands) {
        // Both fields are set before the include test because the errors below, and the nested
        // call, use `where()`.
        c.file = name;
        c.includedFrom = from;
        if (c.kind != ScriptCommand::Kind::Include) {
            out.push_back(std::move(c));
            continue;
        }
        const auto included = path.parent_path() / c.text;
        const auto canonical = std::filesystem::weakly_canonical(included, ec);
        // Only files still being expanded are compared, so including the same file twice in a row
        // is no cycle.
        for (const auto& o : open)
            if (o == canonical) return c.where() + ": include cycle: " + c.text;
        if (!std::filesystem::is_regular_file(included, ec))
            return c.where() + ": cannot read included file " + c.text;
        // A nested error already names its place and is passed up unchanged.
        if (auto error = expand(included, c.text, c.where(), open, out); !error.empty())
            return error;
    }
    // Without this, a later include of the same file would be taken for a cycle.
    open.pop_back();
    return {};
}

}  // namespace

Script::Parsed Script::load(const std::string& path) {
    Parsed p;
    std::vector<std::filesystem::path> open;
    p.error = expand(path, "", "", open, p.commands);
    // Commands gathered before the error are already in the list, so they are removed here.
    if (!p.ok()) p.commands.clear();
    return p;
}

}  // namespace render
