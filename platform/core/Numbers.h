// Numbers as text in one form whatever the user's locale: a decimal point, no grouping, as
// the C locale writes them. In a window the toolkit sets the C library's locale from the
// environment at start, and from then on strtod, atof, sscanf and printf read and write
// "72,50" in a decimal-comma locale (de_DE, ru_RU). Every number the client reads from or
// writes for a server, a file, a web page, a style sheet or its own settings, and every figure
// a screen shows, goes through these instead; the user's locale still governs what is the
// user's (text layout, input methods).
// Thread rule: any thread. The functions keep no state; a `CNumbers` scope changes only the
// calling thread's locale, for the time it lives.
#pragma once

#include <cstddef>
#include <locale.h>
#include <optional>
#include <string>
#include <string_view>

namespace core::numbers {

// A number read from the start of a text, and how many characters it took.
template <class T>
struct Reading {
    T value{};
    std::size_t length = 0;
};

// Reads the number at the start of `text` as strtod (strtof) reads it in the C locale: white
// space first, a sign, decimal digits with a point and an exponent, or "inf", "infinity",
// "nan"; what follows is left ("72.50MB" reads 72.5, taking 5 characters). A number past the
// type's range reads as an infinity, one too small for it as 0, as strtod gives them.
// Hexadecimal forms are not read ("0x1A" reads 0). Nothing when no number starts the text.
std::optional<Reading<double>> readDouble(std::string_view text);
std::optional<Reading<float>> readFloat(std::string_view text);

// The number at the start of `text`, 0 when there is none (what atof and strtod with no end
// pointer gave).
double toDouble(std::string_view text);
float toFloat(std::string_view text);

// The number that is the whole of `text` (white space before it allowed, as strtod allows
// it); nothing for an empty text or one with anything after the number.
std::optional<double> wholeDouble(std::string_view text);

// `value` with `decimals` digits after the point, rounded as printf's "%.*f" rounds ("0.125"
// with 2 gives "0.12"); 6 decimals is "%f".
std::string fixed(double value, int decimals);

// `value` as printf's "%.*g" writes it (6 significant digits is "%g").
std::string general(double value, int significant = 6);

// While it lives, the calling thread reads and writes numbers in the C form with the C
// library's own functions, for a library that reads them so (libplist's XML reader reads a
// real with atof). Without the C locale object (no memory) the thread keeps its locale.
class CNumbers {
  public:
    CNumbers();
    ~CNumbers();
    CNumbers(const CNumbers&) = delete;
    CNumbers& operator=(const CNumbers&) = delete;

  private:
    locale_t previous_ = nullptr;
};

}  // namespace core::numbers
