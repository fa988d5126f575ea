#include "platform/render/Script.h"

#include <charconv>
#include <cmath>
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

bool toNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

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
        std::string line = trim(raw);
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
        } else if (verb == "type" || verb == "tap-text" || verb == "expect-text") {
            c.kind = verb == "type"       ? ScriptCommand::Kind::Type
                     : verb == "tap-text" ? ScriptCommand::Kind::TapText
                                          : ScriptCommand::Kind::ExpectText;
            // Everything after the verb and one separator, inner spaces kept.
            c.text = space == std::string::npos ? "" : line.substr(space + 1);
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
            if (args.size() != 1 || !plainFileName(args[0], ".png"))
                return fail("expected shot NAME.png (a plain file name)");
            c.text = args[0];
        } else if (verb == "dump") {
            c.kind = ScriptCommand::Kind::Dump;
            if (args.size() != 1 || !plainFileName(args[0], ".txt"))
                return fail("expected dump NAME.txt (a plain file name)");
            c.text = args[0];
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

Script::Parsed Script::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Parsed p;
        p.error = "cannot read script " + path;
        return p;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return parse(ss.str());
}

}  // namespace render
