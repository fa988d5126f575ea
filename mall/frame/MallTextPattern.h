// MallTextPattern: the mall's checks of typed texts. Patterns are ICU regular expressions and
// run on Unicode code points (a word character is a letter, digit or connector of any script),
// never on the bytes of the UTF-8 text. Lengths count UTF-16 units, as text fields count their
// ranges and offsets.
// Thread rule: pure functions, any thread (compiled patterns are cached per thread).
#pragma once

#include <string>
#include <string_view>

namespace mall::frame {

// Whether the whole of `text` (UTF-8) matches `pattern` (ICU syntax). False for text that is
// not valid UTF-8 and for a pattern ICU refuses.
bool mallMatchesWhole(std::string_view pattern, std::string_view text);
// `text` without blanks and tabs at either end.
std::string mallTrimBlanks(std::string_view text);
// The number of UTF-16 units of `text` (UTF-8).
int mallUtf16Length(std::string_view text);

}  // namespace mall::frame
