/*
 * Filters an answer's entries into aligned lists and derives a row's height from the measured
 * width of its name.
 */
#include "content/notices/SmsInstructions.h"

#include "platform/ui/TextMetrics.h"

#include <cmath>
#include <cstdio>

namespace content {

void SmsInstructions::clear() {
    names.clear();
    texts.clear();
    edits.clear();
}

std::size_t SmsInstructions::append(const core::Value& list) {
    std::size_t dropped = 0;
    if (!list.isArray()) return 0;
    for (const core::Value& entry : list.asArray()) {
        const core::Value& name = entry["ProductId"];
        const core::Value& text = entry["SMSCMD"];
        // Checked before the first push, so the three vectors keep the same length.
        if (!name.isString() || !text.isString() || name.asString().empty() ||
            text.asString().empty()) {
            std::printf("errArray....\n");
            ++dropped;
            continue;
        }
        names.push_back(name.asString());
        texts.push_back(text.asString());
        edits.push_back("0");
    }
    return dropped;
}

ui::Font smsNameFont() {
    return ui::Font::systemFont(18);
}

int smsNameLines(const std::string& name) {
    const double width = ui::TextMetrics::current().widthOf(name, smsNameFont());
    // A width of 700 gives 700 / 350 = 2, plus 1 = 3 lines; an exact multiple counts one more.
    return int(std::trunc(width / kSmsNameWidth)) + 1;
}

double smsRowHeight(const std::string& name) {
    const int lines = smsNameLines(name);
    // Three lines give 3 × 20 + 45 = 105.
    return lines == 1 ? 65 : lines * 20 + 45;
}

}  // namespace content
