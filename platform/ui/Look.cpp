/*
 * Transfers the fields that are set in a Look to a control, loading pictures by name at that
 * moment. Each control overload applies the shared view fields first, then its own, and ignores
 * fields it has no use for, such as lines on a button. The make functions create the control and
 * then apply the look to it.
 */
#include "platform/ui/Look.h"

namespace ui {

ImagePtr Picture::image() const {
    if (name.empty()) return nullptr;
    auto picture = Image::named(name);
    if (!picture) return nullptr;
    // Tested before the caps because centre() leaves them at 0 and would otherwise yield the plain
    // picture. A 40 by 20 picture gets caps 20 and 10.
    if (centred)
        return picture->stretchableImage(picture->pixelWidth() / 2, picture->pixelHeight() / 2);
    if (leftCap > 0 || topCap > 0) return picture->stretchableImage(leftCap, topCap);
    return picture;
}

void Look::applyTo(View& view) const {
    // The tests ask whether a value is present, not what it is, so hidden(false) still calls
    // setHidden and tag(0) still sets the tag.
    if (backgroundColor_) view.setBackgroundColor(*backgroundColor_);
    if (tag_) view.setTag(*tag_);
    if (hidden_) view.setHidden(*hidden_);
}

void Look::applyTo(Button& button) const {
    // The cast selects the View overload; without it this call would resolve to the same function
    // and recurse without end.
    applyTo(static_cast<View&>(button));
    if (title_) button.setTitle(*title_);
    // Font and alignment go to the title label and so are not set per state, unlike the colours
    // and pictures.
    if (font_) button.titleLabel()->setFont(*font_);
    if (textColor_) button.setTitleColor(*textColor_);
    if (pressedTextColor_) button.setTitleColor(*pressedTextColor_, StateHighlighted);
    if (selectedTextColor_) button.setTitleColor(*selectedTextColor_, StateSelected);
    if (alignment_) button.titleLabel()->setTextAlignment(*alignment_);
    // A picture that is set but has an empty or missing name passes null to the setter, whereas an
    // unset one skips the call.
    if (background_) button.setBackgroundImage(background_->image());
    if (pressedBackground_)
        button.setBackgroundImage(pressedBackground_->image(), StateHighlighted);
    if (selectedBackground_) button.setBackgroundImage(selectedBackground_->image(), StateSelected);
    if (image_) button.setImage(image_->image());
    if (pressedImage_) button.setImage(pressedImage_->image(), StateHighlighted);
    if (selectedImage_) button.setImage(selectedImage_->image(), StateSelected);
    if (imageInsets_) button.setImageEdgeInsets(*imageInsets_);
    if (titleInsets_) button.setTitleEdgeInsets(*titleInsets_);
}

void Look::applyTo(Label& label) const {
    applyTo(static_cast<View&>(label));
    if (title_) label.setText(*title_);
    if (font_) label.setFont(*font_);
    if (textColor_) label.setTextColor(*textColor_);
    if (pressedTextColor_) label.setHighlightedTextColor(*pressedTextColor_);
    if (alignment_) label.setTextAlignment(*alignment_);
    if (lines_) label.setNumberOfLines(*lines_);
}

void Look::applyTo(ImageView& imageView) const {
    applyTo(static_cast<View&>(imageView));
    if (image_) imageView.setImage(image_->image());
    if (pressedImage_) imageView.setHighlightedImage(pressedImage_->image());
}

void Look::applyTo(TextField& field) const {
    applyTo(static_cast<View&>(field));
    if (title_) field.setText(*title_);
    if (placeholder_) field.setPlaceholder(*placeholder_);
    if (font_) field.setFont(*font_);
    if (textColor_) field.setTextColor(*textColor_);
    if (alignment_) field.setTextAlignment(*alignment_);
    if (background_) field.setBackground(background_->image());
}

std::shared_ptr<Button> makeButton(const Look& look, const Rect& frame) {
    auto button = Button::create(ButtonType::Custom, frame);
    look.applyTo(*button);
    return button;
}

std::shared_ptr<Label> makeLabel(const Look& look, const Rect& frame) {
    auto label = std::make_shared<Label>(frame);
    // Must come before applyTo, so that a background colour in the look wins over the clear
    // default.
    label->setBackgroundColor(Color::clear());
    look.applyTo(*label);
    return label;
}

std::shared_ptr<ImageView> makeImageView(const Look& look, const Rect& frame) {
    auto imageView = std::make_shared<ImageView>(frame);
    look.applyTo(*imageView);
    return imageView;
}

std::shared_ptr<TextField> makeTextField(const Look& look, const Rect& frame) {
    auto field = std::make_shared<TextField>(frame);
    look.applyTo(*field);
    return field;
}

ViewPtr makeView(const Look& look, const Rect& frame) {
    auto view = View::make(frame);
    // The overload follows the static type, so only background colour, tag and hidden take effect
    // here.
    look.applyTo(*view);
    return view;
}

}  // namespace ui
