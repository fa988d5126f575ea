// Look: how a control looks, as a value: title or text, colours, font, alignment, tag,
// background and pressed pictures (with their stretch caps), image. A control is made with
// its look in one expression, and shared looks are plain functions returning a Look that a
// screen adjusts where it differs:
//   auto ok = part("ok", ui::makeButton(looks::blueButton().title("确定").tag(7)));
//   auto note =
//   ui::makeLabel(looks::sectionLabel().text("温馨提示").font(ui::Font::systemFont(14)));
// Every setter returns a changed copy, so a shared look is never altered by its users.
// What a look leaves unset keeps the control's default.
// Thread rule: Look is a plain value; the makers run on the main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

namespace ui {

// A named picture, plain or stretchable: `leftCap`/`topCap` as Image::stretchableImage;
// `centred` puts the caps at the picture's middle (half its width and height).
struct Picture {
    std::string name;
    int leftCap = 0, topCap = 0;
    bool centred = false;

    static Picture plain(std::string name) { return {std::move(name)}; }
    static Picture stretched(std::string name, int leftCap, int topCap) {
        return {std::move(name), leftCap, topCap};
    }
    static Picture centre(std::string name) { return {std::move(name), 0, 0, true}; }
    bool empty() const { return name.empty(); }
    // The picture loaded (and made stretchable); null when the name is empty or missing.
    ImagePtr image() const;
};

class Look {
  public:
    Look() = default;

#define UI_LOOK_FIELD(Type, name)                    \
    Look name(Type v) const {                        \
        Look l = *this;                              \
        l.name##_ = std::move(v);                    \
        return l;                                    \
    }                                                \
    const std::optional<Type>& name##Value() const { \
        return name##_;                              \
    }

    // A button's title (normal state), a label's or field's text.
    UI_LOOK_FIELD(std::string, title)
    Look text(std::string v) const {
        return title(std::move(v));
    }
    UI_LOOK_FIELD(std::string, placeholder)
    UI_LOOK_FIELD(Font, font)
    UI_LOOK_FIELD(Color, textColor)
    // A button's title colour while pressed, a label's highlighted text colour.
    UI_LOOK_FIELD(Color, pressedTextColor)
    UI_LOOK_FIELD(Color, selectedTextColor)
    UI_LOOK_FIELD(Color, backgroundColor)
    UI_LOOK_FIELD(TextAlignment, alignment)
    UI_LOOK_FIELD(int, lines)
    UI_LOOK_FIELD(int, tag)
    UI_LOOK_FIELD(bool, hidden)
    // A button's background pictures; a field's background; an image view's picture is
    // `image`.
    UI_LOOK_FIELD(Picture, background)
    UI_LOOK_FIELD(Picture, pressedBackground)
    UI_LOOK_FIELD(Picture, selectedBackground)
    UI_LOOK_FIELD(Picture, image)
    UI_LOOK_FIELD(Picture, pressedImage)
    UI_LOOK_FIELD(Picture, selectedImage)
    UI_LOOK_FIELD(EdgeInsets, imageInsets)
    UI_LOOK_FIELD(EdgeInsets, titleInsets)
#undef UI_LOOK_FIELD

    // Sets what the look holds on an existing control.
    void applyTo(View& view) const;
    void applyTo(Button& button) const;
    void applyTo(Label& label) const;
    void applyTo(ImageView& imageView) const;
    void applyTo(TextField& field) const;

  private:
    std::optional<std::string> title_, placeholder_;
    std::optional<Font> font_;
    std::optional<Color> textColor_, pressedTextColor_, selectedTextColor_, backgroundColor_;
    std::optional<TextAlignment> alignment_;
    std::optional<int> lines_, tag_;
    std::optional<bool> hidden_;
    std::optional<Picture> background_, pressedBackground_, selectedBackground_;
    std::optional<Picture> image_, pressedImage_, selectedImage_;
    std::optional<EdgeInsets> imageInsets_, titleInsets_;
};

// A custom button, label (clear background unless the look says otherwise), image view,
// text field or plain view with `look`, at `frame` (usually left empty: the layout table
// gives it).
std::shared_ptr<Button> makeButton(const Look& look, const Rect& frame = {});
std::shared_ptr<Label> makeLabel(const Look& look, const Rect& frame = {});
std::shared_ptr<ImageView> makeImageView(const Look& look, const Rect& frame = {});
std::shared_ptr<TextField> makeTextField(const Look& look, const Rect& frame = {});
ViewPtr makeView(const Look& look, const Rect& frame = {});

}  // namespace ui
