// TextEditing: edits of a UTF-8 text by ranges counted in UTF-16 units, the way text fields
// and text views receive them from their delegates and the keyboard.
// Thread rule: pure functions; any thread.
#pragma once

#include <string>

#include "platform/ui/Geometry.h"

namespace ui {

struct TextEditing {
    // The text's length in UTF-16 units.
    static int length(const std::string& text);
    // `range` limited to the text.
    static TextRange clamp(const std::string& text, TextRange range);
    // `text` with the clamped `range` replaced by `replacement`. A range edge inside a
    // surrogate pair moves to the end of that character.
    static std::string replace(const std::string& text, TextRange range,
                               const std::string& replacement);
    // The empty range at the end of the text (where typing inserts).
    static TextRange end(const std::string& text) { return {length(text), 0}; }
    // The range of the last character (two units outside the basic plane); empty for "".
    static TextRange lastCharacter(const std::string& text);
};

}  // namespace ui
