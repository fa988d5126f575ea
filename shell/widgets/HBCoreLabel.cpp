/*
 * Switches a label between ordinary and marked-up text and decides what a draw pass shows.
 * setAttributedText parses with the title colour and width of that moment, so both must be set
 * before the text; the parser then goes through setMatch. The markup view finds its label through
 * its superview, and drawing() answers according to attributed_.
 */
#include "shell/widgets/HBCoreLabel.h"

#include "shell/widgets/HBCoreLabelPainter.h"

namespace shell {

HBCoreLabel::HBCoreLabel(const ui::Rect& frame) : ui::Label(frame) {}

std::shared_ptr<const HBCoreLabel> HBCoreLabel::MarkupView::label() const {
    return std::dynamic_pointer_cast<const HBCoreLabel>(superview());
}

void HBCoreLabel::showMarkup() {
    attributed_ = true;
    if (!text().empty()) ui::Label::setText("");
    if (!markupView_) {
        registerHBCoreLabelPainter();
        markupView_ = std::make_shared<MarkupView>(bounds());
        markupView_->setUserInteractionEnabled(false);
        markupView_->setBackgroundColor(ui::Color::clear());
        markupView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
        addSubview(markupView_);
    }
    markupView_->setHidden(false);
    markupView_->setNeedsDisplay();
}

void HBCoreLabel::setAttributedText(const std::optional<std::string>& text) {
    // Needed although setMatch does it too: with no parser held and none made, setMatch returns
    // early, yet the label must still enter marked-up mode.
    showMarkup();
    std::shared_ptr<MatchParser> parser;
    if (text && !text->empty()) {
        parser = std::make_shared<MatchParser>();
        parser->set_textColor(titleColor_);
        parser->setWidth(bounds().width());
        parser->match(text);
    }
    setMatch(std::move(parser));
}

void HBCoreLabel::setText(const std::string& text) {
    attributed_ = false;
    if (markupView_) markupView_->setHidden(true);
    ui::Label::setText(text);
    setNeedsDisplay();
}

void HBCoreLabel::setMatch(std::shared_ptr<MatchParser> parser) {
    if (parser == match_) return;
    match_ = std::move(parser);
    showMarkup();
    setNeedsDisplay();
}

HBCoreLabel::Drawing HBCoreLabel::drawing() const {
    Drawing out;
    if (!attributed_) {
        out.plainText = true;
        return out;
    }
    if (!match_) return out;

    const auto& lines = match_->ctFrame().lines;
    const std::int32_t limit = match_->numberOfLimitLines();
    const bool limited = linesLimit_ && limit > 0 && limit < match_->numberOfTotalLines();
    const size_t shown = limited ? static_cast<size_t>(limit) : lines.size();
    for (size_t i = 0; i < shown && i < lines.size(); ++i) out.lines.push_back(i);
    for (const auto& icon : match_->images()) {
        if (!icon.rects) continue;
        if (limited && (icon.line < 0 || icon.line >= limit)) continue;
        out.pictures.push_back({icon.image, *icon.rects});
    }
    return out;
}

}  // namespace shell
