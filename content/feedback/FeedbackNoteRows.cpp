/*
 * Turns server messages into flat row dictionaries and derives the look of a row from such a
 * dictionary alone, with no state kept between calls: the row's kind decides whether a picture
 * counts, the picture decides the wrap width, and the width decides the text height and so the row
 * height.
 */
#include "content/feedback/FeedbackNoteRows.h"

#include "platform/ui/Font.h"
#include "platform/ui/TextMetrics.h"

namespace content {

std::vector<core::Value> FeedbackNoteRows::rowsFromMessages(const core::Value& messages) {
    std::vector<core::Value> rows;
    if (!messages.isArray()) return rows;
    for (const core::Value& m : messages.asArray()) {
        rows.push_back(core::Value::dictionary({{"from", "user"},
                                                {"time", m["CLTime"].toString()},
                                                {"content", m["CLContent"].toString()},
                                                {"picURL", m["URLad"].toString()}}));
        // The row count differs from the message count: three messages of which one is answered
        // give four rows. The reply directly follows its message, so the order of the list is the
        // order of the answer.
        const std::string reply = m["SVContent"].toString();
        if (reply.empty()) continue;
        rows.push_back(core::Value::dictionary({{"from", "lanchuan"},
                                                {"time", m["SVTime"].toString()},
                                                {"content", reply},
                                                {"SVFlagContent", m["SVFlagContent"].toString()}}));
    }
    return rows;
}

bool FeedbackNoteRows::isReply(const core::Value& row) {
    return row["from"].toString() == "lanchuan";
}

bool FeedbackNoteRows::hasPicture(const core::Value& row) {
    return !isReply(row) && !row["picURL"].toString().empty();
}

double FeedbackNoteRows::textWidth(const core::Value& row) {
    return hasPicture(row) ? kTextWidthBesidePicture : kTextWidth;
}

double FeedbackNoteRows::textHeight(const core::Value& row) {
    const std::string text = row["content"].toString();
    // Without text the row is just kRowExtra high, 160 points; text measured at 40 points gives
    // 200.
    if (text.empty()) return 0;
    return ui::TextMetrics::current()
        .measure(text, ui::Font::systemFont(16), textWidth(row), ui::LineBreakMode::WordWrap)
        .height;
}

double FeedbackNoteRows::rowHeight(const core::Value& row) {
    return textHeight(row) + kRowExtra;
}

}  // namespace content
