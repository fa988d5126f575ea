/*
 * Shows a box of province buttons over a dimmed background and turns a tap into a change of the
 * session's province. Touching a button down only recolours it and notes its name in
 * selectedProStr_; releasing inside it closes the panel, stores the province's id and posts
 * ProvinceChange. The panel observes that same notification and moves currSelectBtn_ there, so a
 * change posted elsewhere updates the marks too. setPageStatus has to come before refreshFrame,
 * which uses the height it chooses.
 */
#include "shell/home/ProvinceSelectViewController.h"

#include "DataFlow/CommonClass.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "shell/ScreenKit.h"

namespace shell {

using dataflow::CommonClass;

namespace {

const ui::Color kSelectedColor(0, 0.4, 0.8);
const ui::Color kUnselectedColor(0.4, 0.4, 0.4);
const ui::Color kDisabledColor(0.8, 0.8, 0.8);
constexpr const char* kNationwide = "全国";

// The name may come as a plain string, as BtnPressed posts it, or inside a dictionary under
// "name".
std::string provinceName(const core::Notification& n) {
    return n.userInfo.isString() ? n.userInfo.asString() : n.userInfo["name"].toString();
}

}  // namespace

ProvinceSelectViewController::ProvinceSelectViewController() {
    provinceArray_ = getProvinceArray();
}

std::vector<std::string> ProvinceSelectViewController::getProvinceArray() {
    return CommonClass::getProvinceNames();
}

void ProvinceSelectViewController::loadView() {
    auto root = std::make_shared<ui::View>(ui::Rect(0, 0, 1024, 1024));
    root->setBackgroundColor(ui::Color::clear());
    setView(root);
}

void ProvinceSelectViewController::viewDidLoad() {
    observe("RotationHappen", &ProvinceSelectViewController::receiveMsg);
    observe("ProvinceChange", &ProvinceSelectViewController::posterDidSomething);

    auto dim = ui::makeButton(ui::Look().backgroundColor(ui::Color(0, 0, 0, 0.5)),
                              ui::Rect(0, 0, 1024, 1024));
    // A tap beside the box closes through removeView as well, so the rule of status 1 holds here
    // too.
    dim->addTarget(ui::TouchUpInside, bindWeak(&ProvinceSelectViewController::removeView));
    view()->addSubview(dim);

    // The box's frames follow the orientation and the page's height (refreshFrame).
    selectBackGround_ = ui::makeImageView(
        ui::Look().image(ui::Picture::stretched("provinceFrame.png", 140, 70)));
    view()->addSubview(selectBackGround_);
    provineceGround_ = ui::makeView(ui::Look().backgroundColor(ui::Color::clear()));
    view()->addSubview(provineceGround_);

    // The name must be known before createBtn runs, because that marks the button whose title
    // equals it.
    selectedProStr_ =
        CommonClass::getNameFromID(CommonClass::getLocCommonDict().string("LocProvince"))
            .value_or("");
    createBtn();
    provineceGround_->setClipsToBounds(true);
}

void ProvinceSelectViewController::createBtn() {
    provineceGround_->addSubview(ui::makeLabel(ui::Look()
                                                   .text("省份切换")
                                                   .alignment(ui::TextAlignment::Center)
                                                   .font(ui::Font::systemFont(20))
                                                   .textColor(kSelectedColor),
                                               ui::Rect(0, 26, 364, 20)));
    const ui::Look separator = ui::Look().image(ui::Picture::plain("segmentLine.png"));
    provineceGround_->addSubview(ui::makeImageView(separator, ui::Rect(18, 60, 329, 4)));

    // The layout needs 32 names; a shorter file leaves the remaining places empty.
    const int count = std::min<int>(kButtonCount, int(provinceArray_.size()));
    // Four columns, filled row by row: i = 5 gives row 1, column 1 and the origin (113, 111); the
    // last place, i = 31, gives (279, 291) and ends at 310, above the separator at 321.
    for (int i = 0; i < count; ++i) {
        const int row = i / 4, column = i % 4;
        auto b = ui::Button::create(ui::ButtonType::Custom);
        b->setFrame(ui::Rect(30 + 83 * column, 81 + 30 * row, 60, 19));
        b->setTitle(provinceArray_[size_t(i)], ui::StateNormal);
        b->setTitle(provinceArray_[size_t(i)], ui::StateHighlighted);
        b->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
        const bool selected = provinceArray_[size_t(i)] == selectedProStr_;
        btnFrom(*b, selected);
        if (selected) currSelectBtn_ = b;
        // The button holds these callbacks, so they keep a weak pointer to it; a shared one would
        // make the button own itself and never be freed.
        std::weak_ptr<ui::Button> weakButton = b;
        b->addTarget(ui::TouchDown,
                     bindWeak<ProvinceSelectViewController>(
                         [weakButton](ProvinceSelectViewController& s) {
                             if (auto button = weakButton.lock()) s.ButtonPressed(*button);
                         }));
        b->addTarget(ui::TouchUpInside, bindWeak<ProvinceSelectViewController>(
                                            [weakButton](ProvinceSelectViewController& s) {
                                                if (auto button = weakButton.lock())
                                                    s.BtnPressed(*button);
                                            }));
        // The nationwide entry is taken by position here, so it has to be the first name in the
        // list, while removeView knows it by its title.
        if (i == 0) globalCoutryBtn_ = b;
        provineceGround_->addSubview(b);
        buttons_.push_back(b);
    }
    provineceGround_->addSubview(
        ui::makeImageView(separator.tag(kHintSeparatorTag), ui::Rect(18, 321, 329, 4)));
    provineceGround_->addSubview(ui::makeLabel(ui::Look()
                                                   .text("温馨提示:请选择您的号码归属省份")
                                                   .font(ui::Font::systemFont(12))
                                                   .textColor(kUnselectedColor)
                                                   .tag(kHintTag),
                                               ui::Rect(20, 324, 344, 30)));
}

void ProvinceSelectViewController::btnFrom(ui::Button& button, bool hilighted) {
    if (hilighted) {
        button.setTitleColor(kSelectedColor, ui::StateNormal);
        button.setTitleColor(kSelectedColor, ui::StateHighlighted);
        button.titleLabel()->setFont(ui::Font::systemFont(20));
    } else {
        button.setTitleColor(kUnselectedColor, ui::StateNormal);
        button.titleLabel()->setFont(ui::Font::systemFont(18));
    }
}

// Loads the view first, because the buttons and the hint exist only after viewDidLoad. Status 1
// makes the box 30 points taller (387 against 357) for the hint line.
void ProvinceSelectViewController::setPageStatus(bool status) {
    view();
    pageStatus_ = status ? 1 : 0;
    totalHeight_ = status ? 387 : 357;
    if (status && globalCoutryBtn_) {
        globalCoutryBtn_->setUserInteractionEnabled(false);
        globalCoutryBtn_->setTitleColor(kDisabledColor, ui::StateNormal);
        globalCoutryBtn_->titleLabel()->setFont(ui::Font::systemFont(18));
    }
    for (const auto& v : provineceGround_->subviews())
        if (v->tag() == kHintSeparatorTag || v->tag() == kHintTag) v->setHidden(!status);
}

// The content starts 20 points below the frame picture and is 20 shorter, so both end together: at
// height 357, 44 + 357 = 401 and 64 + 337 = 401.
void ProvinceSelectViewController::refreshFrame(int orientation) {
    view();
    const double x = (orientation == 1 || orientation == 2) ? 40 : 90;
    selectBackGround_->setFrame(ui::Rect(x, 44, 364, totalHeight_));
    provineceGround_->setFrame(ui::Rect(x, 64, 364, totalHeight_ - 20));
}

void ProvinceSelectViewController::receiveMsg(const core::Notification& n) {
    const std::string key = n.userInfo["key"].toString();
    if (key == "LEFT OR RIGHT")
        refreshFrame(4);
    else if (key == "UP OR DOWN")
        refreshFrame(1);
}

// currSelectBtn_ stays on the old button here, because BtnPressed compares with it to tell a new
// province from the present one.
void ProvinceSelectViewController::ButtonPressed(ui::Button& button) {
    selectedProStr_ = button.titleFor(ui::StateNormal);
    if (auto current = currSelectBtn_.lock()) btnFrom(*current, false);
    btnFrom(button, true);
}

// Relies on the touch down having run ButtonPressed, since removeView reads the name stored there.
// Choosing the current province again only closes the panel, and a title without an id stores and
// posts nothing.
void ProvinceSelectViewController::BtnPressed(ui::Button& button) {
    removeView();
    const std::string title = button.titleFor(ui::StateNormal);
    auto current = currSelectBtn_.lock();
    if (current && current->titleFor(ui::StateNormal) == title) return;
    const auto id = CommonClass::getIDFromName(title);
    if (!id) return;
    // Written before the post, so that an observer reading the session finds the new province.
    CommonClass::getLocCommonDict().set("LocProvince", *id);
    core::NotificationCenter::defaultCenter().post("ProvinceChange", nullptr, core::Value(title));
}

void ProvinceSelectViewController::posterDidSomething(const core::Notification& n) {
    if (!isViewLoaded()) return;
    const std::string name = provinceName(n);
    for (const auto& b : buttons_) {
        if (b->titleFor(ui::StateNormal) != name) continue;
        // ButtonPressed takes the mark off currSelectBtn_, so that must still be the old button;
        // assigned first, the old one would stay marked beside the new one.
        ButtonPressed(*b);
        currSelectBtn_ = b;
        return;
    }
}

// In status 1 the panel stays open while the nationwide entry is the selected name. On closing it
// undoes what setPageStatus(true) did to that button.
void ProvinceSelectViewController::removeView() {
    if (pageStatus_ == 1) {
        if (selectedProStr_ == kNationwide) return;
        if (globalCoutryBtn_) {
            btnFrom(*globalCoutryBtn_, false);
            globalCoutryBtn_->setUserInteractionEnabled(true);
        }
    }
    view()->removeFromSuperview();
}

}  // namespace shell
