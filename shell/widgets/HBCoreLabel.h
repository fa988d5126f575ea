// HBCoreLabel: a label that shows marked-up text — plain runs in the title colour and the
// inline icon pictures of the face map — laid out once per text by a MatchParser. Given
// plain text through `setText`, it is the ordinary label. `drawing()` says what a draw pass
// shows (plain text, or which frame lines and pictures). Marked-up text is drawn by a
// markup view that covers the label (its painter sets the runs with pango on the layout's
// baselines); meanwhile the label's own plain text is empty, so the label look draws nothing
// under it (the replaced text is `match()->attrString().string`).
// Thread rule: main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Label.h"
#include "shell/widgets/MatchParser.h"

namespace shell {

// Declared for the users of the label; the label tells it nothing.
class HBCoreLabelDelegate {
  public:
    virtual ~HBCoreLabelDelegate() = default;
};

class HBCoreLabel : public ui::Label {
  public:
    explicit HBCoreLabel(const ui::Rect& frame = {});
    const char* className() const override { return "HBCoreLabel"; }

    // Takes marked-up text: a new parser with the title colour and the current width, or
    // none for a missing or empty text. Switches the label to marked-up drawing either way.
    void setAttributedText(const std::optional<std::string>& text);
    // Plain text, drawn as the ordinary label (a parser still held is not drawn). Call it on
    // the HBCoreLabel: the label base's own setText does not leave marked-up mode.
    void setText(const std::string& text);
    // Holds `parser` and redraws when it differs from the one held.
    void setMatch(std::shared_ptr<MatchParser> parser);
    const std::shared_ptr<MatchParser>& match() const { return match_; }
    // Whether the label draws marked-up text.
    bool isAttributed() const { return attributed_; }

    bool linesLimit() const { return linesLimit_; }
    void setLinesLimit(bool on) { linesLimit_ = on; }
    const std::optional<ui::Color>& _titlecolor() const { return titleColor_; }
    void set_titlecolor(const std::optional<ui::Color>& color) { titleColor_ = color; }
    std::shared_ptr<HBCoreLabelDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<HBCoreLabelDelegate>& d) { delegate_ = d; }

    // What one draw pass shows.
    struct Picture {
        std::string image;  // resource name
        ui::Rect rect;      // in the label's coordinates
    };
    struct Drawing {
        bool plainText = false;     // draw as the ordinary label
        std::vector<size_t> lines;  // indices into match()->ctFrame().lines
        std::vector<Picture> pictures;
    };
    Drawing drawing() const;

    // The view that draws the marked-up text: it covers the label, takes no touches and is
    // shown only in marked-up mode.
    class MarkupView : public ui::View {
      public:
        using View::View;
        const char* className() const override { return "HBCoreLabelMarkup"; }
        // The label it draws for (its superview), or null.
        std::shared_ptr<const HBCoreLabel> label() const;
    };
    // Null until the label first shows marked-up text.
    const std::shared_ptr<MarkupView>& markupView() const { return markupView_; }

  private:
    // Enters marked-up mode: the markup view shown over the label, the plain text cleared.
    void showMarkup();

    std::shared_ptr<MarkupView> markupView_;
    std::shared_ptr<MatchParser> match_;
    bool attributed_ = false;
    bool linesLimit_ = false;
    std::optional<ui::Color> titleColor_;
    std::weak_ptr<HBCoreLabelDelegate> delegate_;
};

}  // namespace shell
