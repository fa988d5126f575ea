// FeedbackNoteRows: how the feedback history turns the server's messages into list rows and
// how high each row is. Each message gives its own row ("from" "user", "time", "content",
// "picURL") and, when it has a reply, a reply row after it ("from" "lanchuan", "time",
// "content", "SVFlagContent"). A row's text is measured in the 16-point system font wrapped
// by words within 280 points (176 beside a message's picture); the row is 160 points higher.
// Thread rule: main thread only (text metrics).
#pragma once

#include "platform/core/Value.h"

#include <vector>

namespace content {

class FeedbackNoteRows {
  public:
    static constexpr double kTextWidth = 280;
    static constexpr double kTextWidthBesidePicture = 176;
    static constexpr double kRowExtra = 160;

    // The rows of the messages of one answer ("FeedBackHistoryList"), in order.
    static std::vector<core::Value> rowsFromMessages(const core::Value& messages);
    static bool isReply(const core::Value& row);
    static bool hasPicture(const core::Value& row);
    // The width the row's text is measured in.
    static double textWidth(const core::Value& row);
    // The measured height of the row's text (0 without text).
    static double textHeight(const core::Value& row);
    // The row's height in the list.
    static double rowHeight(const core::Value& row);
};

}  // namespace content
