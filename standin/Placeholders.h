// The "${NAME}" placeholders of the stand-in's demo texts (answers, pages), filled in one pass.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace standin {

// `text` with each "${NAME}" replaced by `value(NAME)`; a placeholder `value` gives nothing
// for stays as it stands. Values go in as given (the caller escapes them) and are never read
// as placeholders themselves. An unclosed "${" ends the filling.
inline std::string fillPlaceholders(
    const std::string& text,
    const std::function<std::optional<std::string>(const std::string&)>& value) {
    std::string out;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find("${", from)) != std::string::npos;) {
        const std::size_t end = text.find('}', at);
        if (end == std::string::npos) break;
        const auto filled = value(text.substr(at + 2, end - at - 2));
        out.append(text, from, at - from);
        out += filled ? *filled : text.substr(at, end + 1 - at);
        from = end + 1;
    }
    return out.append(text, from);
}

// The same with the values of `values`, by name.
inline std::string fillPlaceholders(const std::string& text,
                                    const std::map<std::string, std::string>& values) {
    return fillPlaceholders(text, [&values](const std::string& name) -> std::optional<std::string> {
        auto it = values.find(name);
        if (it == values.end()) return std::nullopt;
        return it->second;
    });
}

}  // namespace standin
