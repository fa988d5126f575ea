// Button: a control with per-state title, title colour, title shadow colour, picture and
// background picture. A state without its own value falls back to the normal state's (and
// the highlighted-selected combination to selected, then normal). The title label and the
// picture view are subviews laid out by the button for its current state (picture left of
// the title, both centred by the content alignment within the content insets); the renderer
// draws the current background picture, then the subviews.
// Thread rule: main thread only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace ui {

enum class ButtonType { Custom, RoundedRect, DetailDisclosure, InfoLight, InfoDark, ContactAdd };

class Button : public Control {
  public:
    explicit Button(ButtonType type = ButtonType::Custom, const Rect& frame = {});
    ~Button() override;
    static std::shared_ptr<Button> create(ButtonType type = ButtonType::Custom,
                                          const Rect& frame = {});
    const char* className() const override { return "Button"; }
    // A picture download of this button stops out of a window and starts again in one.
    void didMoveToWindow() override;

    ButtonType buttonType() const { return type_; }

    // Per-state values; the `...ForState` getters return the state's own value only.
    void setTitle(const std::string& title, unsigned state = StateNormal);
    std::optional<std::string> titleForState(unsigned state) const;
    void setTitleColor(const Color& color, unsigned state = StateNormal);
    std::optional<Color> titleColorForState(unsigned state) const;
    void setTitleShadowColor(const Color& color, unsigned state = StateNormal);
    std::optional<Color> titleShadowColorForState(unsigned state) const;
    void setImage(ImagePtr image, unsigned state = StateNormal);
    ImagePtr imageForState(unsigned state) const;
    void setBackgroundImage(ImagePtr image, unsigned state = StateNormal);
    ImagePtr backgroundImageForState(unsigned state) const;

    // The values for the current state, with fallbacks.
    std::string currentTitle() const;
    Color currentTitleColor() const;
    std::optional<Color> currentTitleShadowColor() const;
    ImagePtr currentImage() const;
    ImagePtr currentBackgroundImage() const;
    // The same for any state, with fallbacks.
    std::string titleFor(unsigned state) const;
    ImagePtr imageFor(unsigned state) const;
    ImagePtr backgroundImageFor(unsigned state) const;

    // The title's label (font, alignment, line breaks, shadow offset) and picture view.
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ImageView>& imageView() const { return imageView_; }
    EdgeInsets contentEdgeInsets() const { return contentInsets_; }
    void setContentEdgeInsets(const EdgeInsets& e);
    EdgeInsets titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(const EdgeInsets& e);
    EdgeInsets imageEdgeInsets() const { return imageInsets_; }
    void setImageEdgeInsets(const EdgeInsets& e);
    bool adjustsImageWhenHighlighted() const { return adjustsImageWhenHighlighted_; }
    void setAdjustsImageWhenHighlighted(bool on) { adjustsImageWhenHighlighted_ = on; }
    bool adjustsImageWhenDisabled() const { return adjustsImageWhenDisabled_; }
    void setAdjustsImageWhenDisabled(bool on) { adjustsImageWhenDisabled_ = on; }
    bool showsTouchWhenHighlighted() const { return showsTouchWhenHighlighted_; }
    void setShowsTouchWhenHighlighted(bool on) { showsTouchWhenHighlighted_ = on; }
    bool reversesTitleShadowWhenHighlighted() const { return reversesShadow_; }
    void setReversesTitleShadowWhenHighlighted(bool on) { reversesShadow_ = on; }

    void setEnabled(bool on) override;
    void setSelected(bool on) override;
    void setHighlighted(bool on) override;

    Rect titleRectForContentRect(const Rect& content) const;
    Rect imageRectForContentRect(const Rect& content) const;
    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;

  private:
    template <class T>
    static const T* lookup(const std::map<unsigned, T>& m, unsigned state);
    void refresh();

    ButtonType type_;
    std::map<unsigned, std::string> titles_;
    std::map<unsigned, Color> titleColors_;
    std::map<unsigned, Color> shadowColors_;
    std::map<unsigned, ImagePtr> images_;
    std::map<unsigned, ImagePtr> backgrounds_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    EdgeInsets contentInsets_, titleInsets_, imageInsets_;
    bool adjustsImageWhenHighlighted_ = true;
    bool adjustsImageWhenDisabled_ = true;
    bool showsTouchWhenHighlighted_ = false;
    bool reversesShadow_ = false;
};

}  // namespace ui
