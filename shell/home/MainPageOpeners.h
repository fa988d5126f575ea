// MainPageOpeners: how the home page, its carousel and opened notifications open the screens
// that other subsystems build (notices, promotions, the detail page, the lottery, the
// special zone, real-name registration, feedback). Such a screen is made by its class name
// through `FeatureScreens` (a plain placeholder while none is registered); its inputs are set
// through its named properties, and an operation it offers is started the same way: setting
// the property named after the operation ("requestDataByCode" with the business code,
// "realnameRequestData" with null) runs it, and the screen answers true.
// Thread rule: main thread only.
#pragma once

#include "platform/core/Value.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"

#include <memory>
#include <string>
#include <string_view>

namespace shell {

// The views of the detail page ("DetailPresentViewController") that an opener rearranges
// for an advert shown as a web page; the detail page implements it beside its properties.
class DetailPresentPage {
  public:
    virtual ~DetailPresentPage() = default;
    virtual std::shared_ptr<ui::Label> textField() const = 0;  // the title
    virtual std::shared_ptr<ui::Label> dateLabel() const = 0;
    virtual std::shared_ptr<ui::ImageView> midlePic_() const = 0;
    virtual std::shared_ptr<ui::WebView> textView() const = 0;
    virtual std::shared_ptr<ui::ScrollView> backgroundView() const = 0;
};

// A new screen of `className`, or a placeholder showing `title` when none is registered.
ui::ViewController::Ptr makeFeatureScreen(const std::string& className, const std::string& title);

// Sets a named property of `screen`; false when the screen does not have it.
bool setScreenValue(const ui::ViewController::Ptr& screen, std::string_view key,
                    const core::Value& value);

// Shows `page` over `parent` as a full page: a full-page screen opens itself; any other gets
// the view frame (0, 0, 1000, 1000), a 0.4 s fade from the right on the parent's view, its
// view added and itself made a child of `parent`, which becomes its `superViewController`.
void enterFromFather(const ui::ViewController::Ptr& page, const ui::ViewController::Ptr& parent);

// The detail page for an item: super controller `parent`, business directory code, main
// title and no online date; then asked for `code` (it shows itself over `parent`). A
// placeholder, which cannot show itself, is shown by `enterFromFather`.
ui::ViewController::Ptr openDetailPage(const ui::ViewController::Ptr& parent,
                                       const std::string& dirCode, const std::string& title,
                                       int code, int viewTag = 0);

}  // namespace shell
