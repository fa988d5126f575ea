/*
 * Keeps a button's title, colours and pictures in maps keyed by state bits and shows the set that
 * fits the current state. Setters and state changes store first and then call `refresh`, which
 * resolves each value through `lookup`, fills the label and picture view, attaches or detaches
 * them and asks for layout. `layoutSubviews` later places the attached ones through `groupLayout`,
 * the shared routine behind both rect methods. `RemoteImage` is told when the button changes
 * window or is destroyed, so a download can follow the button's life.
 */
#include "platform/ui/Button.h"

#include <cmath>

#include "platform/ui/RemoteImage.h"
#include "platform/ui/TextMetrics.h"

namespace ui {

// A download may still be pending for this button, so it is cancelled while the object can still
// be passed by reference.
Button::~Button() {
    RemoteImage::cancel(*this);
}

void Button::didMoveToWindow() {
    Control::didMoveToWindow();
    RemoteImage::viewMovedWindow(*this);
}

// Only fills in defaults: neither the label nor the picture view is a subview yet, and the label
// has no text. That happens at the first `refresh`, which `create` runs once a shared pointer owns
// the button.
Button::Button(ButtonType type, const Rect& frame) : Control(frame), type_(type) {
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setBackgroundColor(Color::clear());
    titleLabel_->setFont(type == ButtonType::RoundedRect ? Font::boldSystemFont(15)
                                                         : Font::boldSystemFont(18));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setLineBreakMode(LineBreakMode::TruncateMiddle);
    titleLabel_->setShadowOffset({0, 0});
    imageView_ = std::make_shared<ImageView>();
    imageView_->setContentMode(ContentMode::Center);
    if (type == ButtonType::RoundedRect) {
        setBackgroundColor(Color::white());
        setCornerRadius(8);
        setBorderWidth(1);
        setBorderColor(Color::lightGray());
        titleColors_[StateNormal] = Color(0.22, 0.33, 0.53, 1);
        titleColors_[StateHighlighted] = Color::white();
    } else {
        titleColors_[StateNormal] = Color::white();
    }
}

std::shared_ptr<Button> Button::create(ButtonType type, const Rect& frame) {
    auto b = std::make_shared<Button>(type, frame);
    b->refresh();
    return b;
}

// Finds the value to show for a state: the exact entry first, then a single part of a combined
// state, then the normal entry. The result points into the map and is null when even the normal
// entry is missing, so callers copy it at once.
template <class T>
const T* Button::lookup(const std::map<unsigned, T>& m, unsigned state) {
    auto find = [&](unsigned s) -> const T* {
        auto it = m.find(s);
        return it == m.end() ? nullptr : &it->second;
    };
    if (auto v = find(state)) return v;
    // Combined states fall back to their single parts, selected first.
    if ((state & StateSelected) && state != StateSelected)
        if (auto v = find(StateSelected)) return v;
    // The highlighted entry is not tried when the selected bit is also set. A selected and
    // highlighted button with only highlighted and normal values therefore shows the normal one.
    if ((state & StateHighlighted) && state != StateHighlighted && !(state & StateSelected))
        if (auto v = find(StateHighlighted)) return v;
    return find(StateNormal);
}

// An empty title is stored like any other value, so it stops the fallback: the button shows no
// text in that state even when the normal state has a title.
void Button::setTitle(const std::string& title, unsigned state) {
    titles_[state] = title;
    refresh();
}
std::optional<std::string> Button::titleForState(unsigned state) const {
    auto it = titles_.find(state);
    return it == titles_.end() ? std::nullopt : std::optional(it->second);
}
void Button::setTitleColor(const Color& color, unsigned state) {
    titleColors_[state] = color;
    refresh();
}
std::optional<Color> Button::titleColorForState(unsigned state) const {
    auto it = titleColors_.find(state);
    return it == titleColors_.end() ? std::nullopt : std::optional(it->second);
}
void Button::setTitleShadowColor(const Color& color, unsigned state) {
    shadowColors_[state] = color;
    refresh();
}
std::optional<Color> Button::titleShadowColorForState(unsigned state) const {
    auto it = shadowColors_.find(state);
    return it == shadowColors_.end() ? std::nullopt : std::optional(it->second);
}
void Button::setImage(ImagePtr image, unsigned state) {
    // A null picture removes the entry instead of storing null. A stored null would be found by
    // `lookup` and hide the normal state's picture.
    if (image)
        images_[state] = std::move(image);
    else
        images_.erase(state);
    refresh();
}
ImagePtr Button::imageForState(unsigned state) const {
    auto it = images_.find(state);
    return it == images_.end() ? nullptr : it->second;
}
void Button::setBackgroundImage(ImagePtr image, unsigned state) {
    // Null erases here too, so that the state falls back to the normal background.
    if (image)
        backgrounds_[state] = std::move(image);
    else
        backgrounds_.erase(state);
    refresh();
}
ImagePtr Button::backgroundImageForState(unsigned state) const {
    auto it = backgrounds_.find(state);
    return it == backgrounds_.end() ? nullptr : it->second;
}

std::string Button::titleFor(unsigned state) const {
    auto v = lookup(titles_, state);
    return v ? *v : std::string();
}
ImagePtr Button::imageFor(unsigned state) const {
    auto v = lookup(images_, state);
    return v ? *v : nullptr;
}
ImagePtr Button::backgroundImageFor(unsigned state) const {
    auto v = lookup(backgrounds_, state);
    return v ? *v : nullptr;
}
std::string Button::currentTitle() const {
    return titleFor(state());
}
Color Button::currentTitleColor() const {
    auto v = lookup(titleColors_, state());
    return v ? *v : Color::white();
}
std::optional<Color> Button::currentTitleShadowColor() const {
    auto v = lookup(shadowColors_, state());
    return v ? std::optional(*v) : std::nullopt;
}
ImagePtr Button::currentImage() const {
    return imageFor(state());
}
ImagePtr Button::currentBackgroundImage() const {
    return backgroundImageFor(state());
}

void Button::setContentEdgeInsets(const EdgeInsets& e) {
    contentInsets_ = e;
    setNeedsLayout();
}
void Button::setTitleEdgeInsets(const EdgeInsets& e) {
    titleInsets_ = e;
    setNeedsLayout();
}
void Button::setImageEdgeInsets(const EdgeInsets& e) {
    imageInsets_ = e;
    setNeedsLayout();
}

void Button::setEnabled(bool on) {
    // The base class must change the state first, because `refresh` reads `state()` to choose the
    // values. The same order holds for selected and highlighted.
    Control::setEnabled(on);
    refresh();
}
void Button::setSelected(bool on) {
    Control::setSelected(on);
    refresh();
}
void Button::setHighlighted(bool on) {
    Control::setHighlighted(on);
    refresh();
}

// Pushes the current state's values into the title label and picture view.
void Button::refresh() {
    std::string title = currentTitle();
    titleLabel_->setText(title);
    titleLabel_->setTextColor(currentTitleColor());
    titleLabel_->setShadowColor(currentTitleShadowColor());
    imageView_->setImage(currentImage());
    bool hasTitle = !title.empty(), hasImage = currentImage() != nullptr;
    // Each subview is attached only when it has something to show and is not already here, so
    // repeated refreshes leave the subview list alone. The picture goes in at index 0, below the
    // title.
    if (hasTitle && titleLabel_->superview().get() != this) addSubview(titleLabel_);
    if (!hasTitle && titleLabel_->superview().get() == this) titleLabel_->removeFromSuperview();
    if (hasImage && imageView_->superview().get() != this) insertSubview(imageView_, 0);
    if (!hasImage && imageView_->superview().get() == this) imageView_->removeFromSuperview();
    // A new title or picture can have another size, so the frames must be worked out again even
    // when the same subviews stay attached.
    setNeedsLayout();
    changed();
}

namespace {
Size titleSize(const Label& l) {
    const auto& tm = TextMetrics::current();
    Size s = tm.measure(l.text(), l.font());
    // Rounded up so that the frame is never a fraction narrower than the text: 61.2 x 17.5 gives
    // 62 x 18.
    return {std::ceil(s.width), std::ceil(s.height)};
}
}  // namespace

// Picture and title side by side, centred (or aligned) as a group in the content rect.
static void groupLayout(const Button& b, const Rect& content, Size img, Size title, Rect& imgOut,
                        Rect& titleOut) {
    double total = img.width + title.width;
    double avail = content.width();
    double tw = title.width;
    // Only the title gives way when room is short. With a picture 20 wide, a title of 100 and 90
    // available, the title gets 70 and the group fills the width; with 200 available the title
    // keeps 100 and the centred group starts 40 in. A picture wider than the content leaves the
    // title 0 and overhangs.
    if (total > avail) tw = std::max(0.0, avail - img.width);
    total = img.width + tw;
    double x = content.x();
    switch (b.contentHorizontalAlignment()) {
        case ContentHorizontalAlignment::Left:
            break;
        case ContentHorizontalAlignment::Right:
            x = content.maxX() - total;
            break;
        case ContentHorizontalAlignment::Fill:
        case ContentHorizontalAlignment::Center:
            x = content.x() + (avail - total) / 2;
            break;
    }
    auto vpos = [&](double h) {
        switch (b.contentVerticalAlignment()) {
            case ContentVerticalAlignment::Top:
                return content.y();
            case ContentVerticalAlignment::Bottom:
                return content.maxY() - h;
            default:
                return content.y() + (content.height() - h) / 2;
        }
    };
    imgOut = Rect(x, vpos(img.height), img.width, img.height);
    // The title's height is cut to the content's, while the picture keeps its full height and may
    // stick out above and below.
    double th = std::min(title.height, content.height());
    titleOut = Rect(x + img.width, vpos(th), tw, th);
    // With fill alignment and no picture the title takes the whole width, so the label's own text
    // alignment decides where the text sits. With a picture, fill is laid out like centre.
    if (b.contentHorizontalAlignment() == ContentHorizontalAlignment::Fill && img.width == 0)
        titleOut = Rect(content.x(), vpos(th), avail, th);
}

Rect Button::titleRectForContentRect(const Rect& content) const {
    Rect i, t;
    Size img = currentImage() ? currentImage()->size() : Size{};
    // The insets narrow the room the title is placed in; the title keeps its own width
    // while that room holds it (a centred title moves by half the difference of its insets).
    groupLayout(*this, content.inset(titleInsets_), img, titleSize(*titleLabel_), i, t);
    return t;
}

// Runs the same group layout with the picture's insets and keeps only the picture's half. The
// title's width still counts, since it decides how far left the picture starts; the title's own
// insets have no effect here.
Rect Button::imageRectForContentRect(const Rect& content) const {
    Rect i, t;
    Size img = currentImage() ? currentImage()->size() : Size{};
    Size title = currentTitle().empty() ? Size{} : titleSize(*titleLabel_);
    groupLayout(*this, content.inset(imageInsets_), img, title, i, t);
    return i;
}

// Ignores the offered size and measures the text without a width limit. The background sets a
// minimum before the content insets are added: a 20 x 20 picture, a 62 x 18 title and a 100 x 30
// background with insets of 5 give 110 x 40. Title and picture insets are not counted.
Size Button::sizeThatFits(Size) const {
    Size img = currentImage() ? currentImage()->size() : Size{};
    Size t = currentTitle().empty() ? Size{} : titleSize(*titleLabel_);
    Size s{img.width + t.width, std::max(img.height, t.height)};
    if (auto bg = currentBackgroundImage()) {
        s.width = std::max(s.width, bg->size().width);
        s.height = std::max(s.height, bg->size().height);
    }
    return {s.width + contentInsets_.left + contentInsets_.right,
            s.height + contentInsets_.top + contentInsets_.bottom};
}

void Button::layoutSubviews() {
    Rect content = bounds().inset(contentInsets_);
    // A detached subview is skipped; it gets its frame in the layout that `refresh` requests when
    // attaching it.
    if (titleLabel_->superview().get() == this)
        titleLabel_->setFrame(titleRectForContentRect(content));
    if (imageView_->superview().get() == this)
        imageView_->setFrame(imageRectForContentRect(content));
    Control::layoutSubviews();
}

}  // namespace ui
