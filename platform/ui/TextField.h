// TextField: a one-line editable text with placeholder, font, colour, alignment, border
// style or background picture, keyboard settings, clear button and side views. Editing goes
// through the delegate: typing replaces the selection (the caret sits at the end) after
// `shouldChangeCharactersInRange` (range in UTF-16 units) agreed, then sends EditingChanged.
// A field becomes first responder when tapped (if the delegate agrees), which sends
// EditingDidBegin; resigning sends EditingDidEnd. Text is drawn in `textRectForBounds`:
// the bounds inset by `defaultHorizontalInset()` on the left and right (settable for every
// field of the process) and by the side views; subclasses may override.
// Thread rule: main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"

namespace ui {

class TextField;

class TextFieldDelegate {
  public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) {}
    virtual bool textFieldShouldEndEditing(TextField&) { return true; }
    virtual void textFieldDidEndEditing(TextField&) {}
    // `range` in UTF-16 units of the current text; `replacement` in UTF-8.
    virtual bool shouldChangeCharactersInRange(TextField&, TextRange, const std::string&) {
        return true;
    }
    virtual bool textFieldShouldClear(TextField&) { return true; }
    virtual bool textFieldShouldReturn(TextField&) { return true; }
};

enum class TextBorderStyle { None, Line, Bezel, RoundedRect };
enum class KeyboardType {
    Default,
    ASCIICapable,
    NumbersAndPunctuation,
    URL,
    NumberPad,
    PhonePad,
    NamePhonePad,
    EmailAddress,
    DecimalPad,
};
enum class ReturnKeyType { Default, Go, Google, Join, Next, Route, Search, Send, Yahoo, Done };
enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };
enum class AutocapitalizationType { None, Words, Sentences, AllCharacters };
enum class AutocorrectionType { Default, No, Yes };

class TextField : public Control {
  public:
    explicit TextField(const Rect& frame = {});
    ~TextField() override;
    const char* className() const override { return "TextField"; }

    const std::string& text() const { return text_; }
    // Sets the text directly (no delegate question, no EditingChanged).
    void setText(const std::string& text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::string& p);
    const Font& font() const { return font_; }
    void setFont(const Font& f);
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& c);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment a);
    TextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TextBorderStyle s);
    const ImagePtr& background() const { return background_; }
    void setBackground(ImagePtr image);
    const ImagePtr& disabledBackground() const { return disabledBackground_; }
    void setDisabledBackground(ImagePtr image);
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
    void setAdjustsFontSizeToFitWidth(bool on) { adjustsFontSize_ = on; }
    double minimumFontSize() const { return minimumFontSize_; }
    void setMinimumFontSize(double s) { minimumFontSize_ = s; }

    KeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(KeyboardType k) { keyboardType_ = k; }
    ReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType r) { returnKeyType_ = r; }
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool on);
    AutocapitalizationType autocapitalizationType() const { return autocap_; }
    void setAutocapitalizationType(AutocapitalizationType t) { autocap_ = t; }
    AutocorrectionType autocorrectionType() const { return autocorrect_; }
    void setAutocorrectionType(AutocorrectionType t) { autocorrect_ = t; }
    TextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
    void setClearButtonMode(TextFieldViewMode m);
    bool clearsOnBeginEditing() const { return clearsOnBeginEditing_; }
    void setClearsOnBeginEditing(bool on) { clearsOnBeginEditing_ = on; }
    // Whether the clear button shows now (mode, editing state, non-empty text).
    bool isClearButtonVisible() const;

    const ViewPtr& leftView() const { return leftView_; }
    void setLeftView(ViewPtr v);
    TextFieldViewMode leftViewMode() const { return leftViewMode_; }
    void setLeftViewMode(TextFieldViewMode m);
    const ViewPtr& rightView() const { return rightView_; }
    void setRightView(ViewPtr v);
    TextFieldViewMode rightViewMode() const { return rightViewMode_; }
    void setRightViewMode(TextFieldViewMode m);
    // Accessory shown above the keyboard; kept for the screens that set one.
    const ViewPtr& inputAccessoryView() const { return inputAccessoryView_; }
    void setInputAccessoryView(ViewPtr v) { inputAccessoryView_ = std::move(v); }
    const ViewPtr& inputView() const { return inputView_; }
    void setInputView(ViewPtr v) { inputView_ = std::move(v); }

    std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TextFieldDelegate> d) { delegate_ = std::move(d); }

    // Text placement, in bounds coordinates.
    virtual Rect textRectForBounds(const Rect& bounds) const;
    virtual Rect editingRectForBounds(const Rect& bounds) const;
    virtual Rect placeholderRectForBounds(const Rect& bounds) const;
    virtual Rect clearButtonRectForBounds(const Rect& bounds) const;
    virtual Rect leftViewRectForBounds(const Rect& bounds) const;
    virtual Rect rightViewRectForBounds(const Rect& bounds) const;
    static double defaultHorizontalInset();
    static void setDefaultHorizontalInset(double inset);
    // What is drawn: the text (bullets when secure) or, when empty, the placeholder.
    std::string displayText() const;

    bool isEditing() const { return editing_; }
    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // Keyboard input while editing. Each asks the delegate first; returns whether the text
    // changed. The caret is at the end of the text.
    bool insertText(const std::string& text);
    bool deleteBackward();
    // Replaces `range` (UTF-16 units) with `text` after the delegate agreed.
    bool replaceRange(TextRange range, const std::string& text);
    // The return key: asks `textFieldShouldReturn`, then sends EditingDidEndOnExit.
    void pressReturn();
    // The clear button: asks `textFieldShouldClear`, then empties the text.
    bool clearText();

    bool handleTap(const Touch& touch) override;
    void layoutSubviews() override;

  private:
    std::string text_;
    std::string placeholder_;
    Font font_ = Font::systemFont(12);
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Left;
    TextBorderStyle borderStyle_ = TextBorderStyle::None;
    ImagePtr background_, disabledBackground_;
    bool adjustsFontSize_ = false;
    double minimumFontSize_ = 0;
    KeyboardType keyboardType_ = KeyboardType::Default;
    ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
    bool secure_ = false;
    AutocapitalizationType autocap_ = AutocapitalizationType::Sentences;
    AutocorrectionType autocorrect_ = AutocorrectionType::Default;
    TextFieldViewMode clearButtonMode_ = TextFieldViewMode::Never;
    bool clearsOnBeginEditing_ = false;
    ViewPtr leftView_, rightView_, inputAccessoryView_, inputView_;
    TextFieldViewMode leftViewMode_ = TextFieldViewMode::Never;
    TextFieldViewMode rightViewMode_ = TextFieldViewMode::Never;
    std::weak_ptr<TextFieldDelegate> delegate_;
    bool editing_ = false;
};

}  // namespace ui
