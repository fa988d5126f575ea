// TextView: a scrolling multi-line text, editable or read-only, with font, colour and
// alignment. Editing asks the delegate's `shouldChangeTextInRange` (UTF-16 units) and then
// reports `textViewDidChange`.
// Thread rule: main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/Font.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"

namespace ui {

class TextView;

// Extends the scroll delegate so that one object can receive both kinds of callback. The defaults
// permit every edit and ignore every notification, so an implementation overrides just what it
// needs.
class TextViewDelegate : public ScrollViewDelegate {
  public:
    virtual bool textViewShouldBeginEditing(TextView&) { return true; }
    virtual void textViewDidBeginEditing(TextView&) {}
    virtual bool textViewShouldEndEditing(TextView&) { return true; }
    virtual void textViewDidEndEditing(TextView&) {}
    // Receives the range already clamped to the current text; returning false leaves the text as
    // it was and suppresses `textViewDidChange`.
    virtual bool shouldChangeTextInRange(TextView&, TextRange, const std::string&) { return true; }
    virtual void textViewDidChange(TextView&) {}
};

// Whoever creates a view must hold it in a shared_ptr before editing it, since
// `becomeFirstResponder` and `replaceRange` call `shared_from_this`.
class TextView : public ScrollView {
  public:
    explicit TextView(const Rect& frame = {});
    const char* className() const override { return "TextView"; }

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    const Font& font() const { return font_; }
    void setFont(const Font& f);
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& c);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment a);
    bool isEditable() const { return editable_; }
    // Consulted when editing is about to start; it does not by itself end an edit in progress.
    void setEditable(bool on) { editable_ = on; }
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool on) { selectable_ = on; }
    KeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(KeyboardType k) { keyboardType_ = k; }
    ReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType r) { returnKeyType_ = r; }
    // Padding between the bounds and the text.
    EdgeInsets textContainerInset() const { return textInset_; }
    void setTextContainerInset(const EdgeInsets& e);

    // Null when none was set or the delegate has been destroyed, so test the result on each use.
    std::shared_ptr<TextViewDelegate> textDelegate() const { return textDelegate_.lock(); }
    // Also the scroll-view delegate.
    void setTextDelegate(std::weak_ptr<TextViewDelegate> d);

    bool isEditing() const { return editing_; }
    bool canBecomeFirstResponder() const override { return editable_; }
    bool becomeFirstResponder() override;
    // Returns false, with editing still on, when the delegate refuses to end it.
    bool resignFirstResponder() override;
    // Returns false when not editing or when the delegate refuses; `deleteBackward` does the same
    // and also returns false for an empty text, without asking.
    bool insertText(const std::string& text);
    bool deleteBackward();
    // Works outside editing too, so code can change the text this way and still have the delegate
    // asked and told.
    bool replaceRange(TextRange range, const std::string& text);

    // Recomputes the content size from the text (the content grows with the text).
    void layoutSubviews() override;
    bool handleTap(const Touch& touch) override;

  private:
    std::string text_;
    Font font_ = Font::systemFont(12);
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Left;
    // `editing_` changes only in `becomeFirstResponder` and `resignFirstResponder`, after the
    // delegate has agreed.
    bool editable_ = true, selectable_ = true, editing_ = false;
    KeyboardType keyboardType_ = KeyboardType::Default;
    ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
    // Left and right reduce the width the text wraps at; top and bottom add to the content height.
    EdgeInsets textInset_{8, 0, 8, 0};
    // Weak, so a delegate that owns this view does not form an ownership cycle with it.
    std::weak_ptr<TextViewDelegate> textDelegate_;
};

}  // namespace ui
