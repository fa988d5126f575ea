// SmsInstructions: the operator's common SMS instructions as the list holds them — each
// instruction's name ("ProductId") and the text to send ("SMSCMD"), in answer order, in two
// aligned arrays — and the list's row geometry. An entry without its name or its text is
// dropped whole, so a row's name and text always belong to the same instruction.
// Thread rule: plain values and functions (the screen's main thread; the metrics are the
// process-wide ones).
#pragma once

#include "platform/core/Value.h"
#include "platform/ui/Font.h"

#include <string>
#include <vector>

namespace content {

struct SmsInstructions {
    std::vector<std::string> names;  // `ServiceTypeArray_`
    std::vector<std::string> texts;  // `ServiceCodeArray_`
    std::vector<std::string> edits;  // `editCount_`: one "0" per row

    std::size_t size() const { return names.size(); }
    void clear();
    // Appends the entries of an "InstructionList"; returns how many were dropped because a
    // value was missing (each drop is printed).
    std::size_t append(const core::Value& list);
};

// The row's name font (system 18) and the width a name may take on one line.
ui::Font smsNameFont();
constexpr double kSmsNameWidth = 350;

// The number of lines the name takes: its one-line width in the name font divided by 350,
// cut to a whole number, plus 1.
int smsNameLines(const std::string& name);
// The row height for a name: 65 for one line, else lines × 20 + 45.
double smsRowHeight(const std::string& name);

}  // namespace content
