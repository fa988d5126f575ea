/*
 * Builds one table row from a content view, two optional lines of text, an image, an accessory and
 * backgrounds, and places them to suit the cell's style. The setters mostly store a value and ask
 * for layout; `layoutSubviews` then attaches, detaches and frames the parts. It works from the
 * outside in: backgrounds fill the bounds, the accessory takes the right edge, and the content
 * view gets what is left for image and labels. Selection and highlight share one lit state, which
 * drives the labels and image at once and the selected background at the next layout.
 */
#include "platform/ui/TableViewCell.h"

#include <cmath>

#include "platform/ui/TextMetrics.h"

namespace ui {

// The parts are only created here; none has a superview until the first `layoutSubviews`.
TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect(0, 0, 320, 44)), style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {
    setBackgroundColor(Color::white());
    contentView_ = std::make_shared<View>(Rect(0, 0, 320, 44));
    contentView_->setBackgroundColor(Color::clear());
    textLabel_ = std::make_shared<Label>();
    textLabel_->setBackgroundColor(Color::clear());
    textLabel_->setFont(Font::boldSystemFont(style == TableViewCellStyle::Value2 ? 12 : 18));
    // Default style leaves `detailTextLabel_` null, so code that touches it must check first.
    if (style != TableViewCellStyle::Default) {
        detailTextLabel_ = std::make_shared<Label>();
        detailTextLabel_->setBackgroundColor(Color::clear());
        detailTextLabel_->setFont(
            Font::systemFont(style == TableViewCellStyle::Subtitle ? 14 : 17));
        detailTextLabel_->setTextColor(
            style == TableViewCellStyle::Value1 ? Color(0.22, 0.33, 0.53, 1) : Color::gray());
        // Replaces the gray just set, so only Subtitle keeps it.
        if (style == TableViewCellStyle::Value2) detailTextLabel_->setTextColor(Color::black());
    }
    imageView_ = std::make_shared<ImageView>();
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType t) {
    accessoryType_ = t;
    setNeedsLayout();
    changed();
}

void TableViewCell::setAccessoryView(ViewPtr v) {
    // Layout looks only at the current pointer, so the old view must be detached here or it would
    // stay on the cell. The new one is attached at the next layout.
    if (accessoryView_) accessoryView_->removeFromSuperview();
    accessoryView_ = std::move(v);
    setNeedsLayout();
}

void TableViewCell::setBackgroundView(ViewPtr v) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(v);
    setNeedsLayout();
}

void TableViewCell::setSelectedBackgroundView(ViewPtr v) {
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(v);
    setNeedsLayout();
}

void TableViewCell::setSelected(bool selected, bool) {
    selected_ = selected;
    // Either flag lights the cell, and selection style None suppresses both.
    bool lit = (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
    textLabel_->setHighlighted(lit);
    if (detailTextLabel_) detailTextLabel_->setHighlighted(lit);
    imageView_->setHighlighted(lit);
    setNeedsLayout();
    changed();
}

void TableViewCell::setHighlighted(bool highlighted, bool animated) {
    highlighted_ = highlighted;
    // Passes the unchanged selection so that the lit state is worked out again with the new
    // highlight.
    setSelected(selected_, animated);
}

void TableViewCell::setEditing(bool editing, bool) {
    editing_ = editing;
    setNeedsLayout();
}

// A custom accessory view wins over the accessory type. Sizes are fixed per type, 10 points from
// the right edge and centred vertically: in a 320 by 44 cell the default case gives x = 296, y =
// 12.
Rect TableViewCell::accessoryRect() const {
    Rect b = bounds();
    if (accessoryView_) {
        Size s = accessoryView_->frame().size;
        return Rect(b.maxX() - 10 - s.width, (b.height() - s.height) / 2, s.width, s.height);
    }
    switch (accessoryType_) {
        case TableViewCellAccessoryType::None:
            return {};
        case TableViewCellAccessoryType::DetailDisclosureButton:
            return Rect(b.maxX() - 10 - 29, (b.height() - 31) / 2, 29, 31);
        default:
            return Rect(b.maxX() - 10 - 14, (b.height() - 20) / 2, 14, 20);
    }
}

void TableViewCell::prepareForReuse() {
    setSelected(false);
    highlighted_ = false;
}

void TableViewCell::layoutSubviews() {
    Rect b = bounds();
    // Behind: the background (or the selected background while selected).
    bool lit = (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
    // The index matters only on insertion; a view already in the cell keeps its place and just
    // gets the new frame.
    auto placeBehind = [&](const ViewPtr& v, bool show, size_t index) {
        if (!v) return;
        if (!show) {
            if (v->superview().get() == this) v->removeFromSuperview();
            return;
        }
        if (v->superview().get() != this) insertSubview(v, index);
        v->setFrame(b);
    };
    placeBehind(backgroundView_, true, 0);
    // Goes in above the ordinary background, if there is one, so it covers that while lit.
    placeBehind(selectedBackgroundView_, lit, backgroundView_ ? 1 : 0);

    Rect acc = accessoryRect();
    // Keeps a 10 point gap before the accessory: one starting at x = 296 ends the content at 286.
    // An empty rectangle gives the content the full width.
    double contentRight = acc.isEmpty() ? b.maxX() : acc.x() - 10;
    if (contentView_->superview().get() != this) addSubview(contentView_);
    contentView_->setFrame(Rect(0, 0, contentRight, b.height()));
    if (accessoryView_) {
        if (accessoryView_->superview().get() != this) addSubview(accessoryView_);
        accessoryView_->setFrame(acc);
    }

    Rect c = contentView_->bounds();
    double x = 10 + indentationLevel_ * indentationWidth_;
    auto img = imageView_->image();
    if (img) {
        if (imageView_->superview() != contentView_) contentView_->addSubview(imageView_);
        Size s = img->size();
        // Only the height is limited to the row; the width stays the image's own. A 30 by 60 image
        // in a 44 point row becomes 30 by 44, and with no indentation the text starts at x = 50.
        double h = std::min(s.height, c.height());
        imageView_->setFrame(Rect(x, (c.height() - h) / 2, s.width, h));
        x += s.width + 10;
    } else if (imageView_->superview() == contentView_) {
        imageView_->removeFromSuperview();
    }
    // Keeps only labels with text in the content view. False for a null label too, so `hasDetail`
    // also guards the dereferences below.
    auto attach = [&](const std::shared_ptr<Label>& l) {
        if (!l) return false;
        bool has = !l->text().empty();
        if (has && l->superview() != contentView_) contentView_->addSubview(l);
        if (!has && l->superview() == contentView_) l->removeFromSuperview();
        return has;
    };
    bool hasText = attach(textLabel_);
    bool hasDetail = attach(detailTextLabel_);
    const auto& tm = TextMetrics::current();
    double avail = std::max(0.0, c.width() - x - 10);
    auto lineH = [&](const Label& l) { return tm.lineHeight(l.font()); };
    switch (style_) {
        case TableViewCellStyle::Default:
            if (hasText) textLabel_->setFrame(Rect(x, 0, avail, c.height()));
            break;
        case TableViewCellStyle::Subtitle: {
            double th = hasText ? lineH(*textLabel_) : 0;
            double dh = hasDetail ? lineH(*detailTextLabel_) : 0;
            // Centres both lines as one block; a missing line counts as zero height, so the other
            // is centred alone.
            double y = (c.height() - th - dh) / 2;
            if (hasText) textLabel_->setFrame(Rect(x, y, avail, th));
            if (hasDetail) detailTextLabel_->setFrame(Rect(x, y + th, avail, dh));
            break;
        }
        case TableViewCellStyle::Value1: {
            double dw =
                hasDetail
                    ? std::ceil(tm.widthOf(detailTextLabel_->text(), detailTextLabel_->font()))
                    : 0;
            // The detail text is served first and the title gets the rest. With x = 10, a content
            // width of 320 and a detail 80 wide, the detail spans 230 to 310 and the title 10 to
            // 220.
            dw = std::min(dw, avail);
            if (hasDetail) {
                detailTextLabel_->setTextAlignment(TextAlignment::Right);
                detailTextLabel_->setFrame(Rect(c.width() - 10 - dw, 0, dw, c.height()));
            }
            if (hasText)
                textLabel_->setFrame(Rect(x, 0, std::max(0.0, avail - dw - 10), c.height()));
            break;
        }
        case TableViewCellStyle::Value2: {
            // The title column is at most 67 points wide, so with x = 10 the detail starts at 83.
            double lw = std::min(avail, 67.0);
            if (hasText) {
                textLabel_->setTextAlignment(TextAlignment::Right);
                textLabel_->setFrame(Rect(x, 0, lw, c.height()));
            }
            if (hasDetail)
                detailTextLabel_->setFrame(
                    Rect(x + lw + 6, 0, std::max(0.0, avail - lw - 6), c.height()));
            break;
        }
    }
    View::layoutSubviews();
}

}  // namespace ui
