/*
 * Lays out a tab button's picture and label and switches its look between normal and highlighted.
 * Both layout methods work out frames from the button's current bounds and hand the finished views
 * to `install`, which stores them with the two picture names. The highlight methods later work
 * from those stored names and views, so a layout method has to run before them.
 */
#include "shell/widgets/UICustomTabButton.h"

#include "platform/ui/Image.h"

namespace shell {

namespace {

const ui::Color kTitleGrey{0.2, 0.2, 0.2, 1};
const ui::Color kSegmentBlue = ui::Color::rgb255(18, 131, 233);

// No name gives a null picture, which `showPicture` passes on to clear the image view.
ui::ImagePtr pictureNamed(const std::optional<std::string>& name) {
    return name ? ui::Image::named(*name) : nullptr;
}

ui::Size sizeOf(const ui::ImagePtr& image) {
    return image ? image->size() : ui::Size{};
}

}  // namespace

UICustomTabButton::UICustomTabButton(const ui::Rect& frame)
    : ui::Button(ui::ButtonType::Custom, frame) {}

void UICustomTabButton::install(const std::optional<std::string>& normal,
                                const std::optional<std::string>& hilight,
                                const std::string& title, std::shared_ptr<ui::ImageView> picture,
                                std::shared_ptr<ui::Label> label) {
    normalName = normal;
    hilightName = hilight;
    label->setText(title);
    label->setFont(ui::Font::systemFont(18));
    label->setBackgroundColor(ui::Color::clear());
    // Both views are added before the moves below, which leave the parameters empty. The picture
    // goes in first, so the label lies above it.
    addSubview(picture);
    addSubview(label);
    tabTitleView = std::move(picture);
    tabTitleLabel = std::move(label);
}

void UICustomTabButton::picName(const std::optional<std::string>& normal,
                                const std::optional<std::string>& hilight,
                                const std::string& title) {
    const double H = bounds().height();
    auto image = pictureNamed(normal);
    const ui::Size s = sizeOf(image);
    // With a height of 60 and a 30 x 30 picture, the picture sits at y 15 and the label at x 65, y
    // 22.
    auto picture = std::make_shared<ui::ImageView>(ui::Rect{23, (H - s.height) / 2, s.width,
                                                            s.height});
    picture->setImage(image);
    auto label = std::make_shared<ui::Label>(
        ui::Rect{s.width + 35, (H - 12) / 2 - 2, 50, 18});
    label->setTextColor(ui::Color::white());
    install(normal, hilight, title, std::move(picture), std::move(label));
}

void UICustomTabButton::initPicName(const std::optional<std::string>& normal,
                                    const std::optional<std::string>& hilight,
                                    const std::string& title) {
    const double W = bounds().width(), H = bounds().height();
    // `btFrom_` is read when the layout is made, so changing it later does not move the parts,
    // though it does change what `Hilighted` does.
    const bool segment = btFrom_ == 1;
    const double lh = segment ? 16 : 18;
    auto image = pictureNamed(normal);
    const ui::Size s = normal ? sizeOf(image) : ui::Size{};
    // The picture's left edge is counted back from the middle. With a width of 160 and a picture
    // 20 wide, a segment tab starts at 28 with its label at 61, and a query tab starts at 11 with
    // its label at 39.
    const double x0 = W / 2 - 2 - s.width - (segment ? 30 : 47);

    auto picture =
        std::make_shared<ui::ImageView>(ui::Rect{x0, (H - s.height) / 2, s.width, s.height});
    std::shared_ptr<ui::Label> label;
    if (normal) {
        picture->setImage(image);
        label = std::make_shared<ui::Label>(
            ui::Rect{x0 + s.width + 8 + (segment ? 5 : 0), (H - lh) / 2, 160, lh});
    } else {
        // Without a normal picture the title is centred over the full width; the picture view is
        // still installed, without an image.
        label = std::make_shared<ui::Label>(ui::Rect{0, (H - lh) / 2, W, lh});
        label->setTextAlignment(ui::TextAlignment::Center);
    }
    label->setTextColor(kTitleGrey);
    install(normal, hilight, title, std::move(picture), std::move(label));
}

void UICustomTabButton::showPicture(const std::optional<std::string>& name) {
    if (tabTitleView) tabTitleView->setImage(pictureNamed(name));
}

// A segment tab changes its picture and title colour, while other buttons take the highlighted
// picture as their background and keep picture view and title as they are. Without a highlighted
// name that picture or background stays unchanged.
std::shared_ptr<UICustomTabButton> UICustomTabButton::Hilighted() {
    if (btFrom_ == 1) {
        if (hilightName) showPicture(hilightName);
        if (tabTitleLabel) tabTitleLabel->setTextColor(kSegmentBlue);
    } else if (hilightName) {
        setBackgroundImage(pictureNamed(hilightName), ui::StateNormal);
    }
    // `shared_from_this` needs the button to be owned by a `shared_ptr` already, so a button on
    // the stack must not be highlighted this way.
    return std::static_pointer_cast<UICustomTabButton>(shared_from_this());
}

void UICustomTabButton::unHilighted() {
    if (btFrom_ == 1) {
        if (normalName) showPicture(normalName);
        if (tabTitleLabel) tabTitleLabel->setTextColor(kTitleGrey);
    } else {
        setBackgroundImage(nullptr, ui::StateNormal);
    }
}

// Unlike `Hilighted`, this ignores `btFrom_` and sets the picture even when no highlighted name is
// stored, which then clears it. `queryUnHilighted` undoes all three changes.
std::shared_ptr<UICustomTabButton> UICustomTabButton::queryHilighted() {
    showPicture(hilightName);
    setBackgroundImage(ui::Image::named(kQuerySelectedBackground), ui::StateNormal);
    if (tabTitleLabel) tabTitleLabel->setTextColor(ui::Color::white());
    return std::static_pointer_cast<UICustomTabButton>(shared_from_this());
}

void UICustomTabButton::queryUnHilighted() {
    showPicture(normalName);
    setBackgroundImage(nullptr, ui::StateNormal);
    if (tabTitleLabel) tabTitleLabel->setTextColor(kTitleGrey);
}

}  // namespace shell
