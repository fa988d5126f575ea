/*
 * Lists the media files of a configured folder and shows them as a four-column grid of buttons
 * under a bar. loadView reads the folder once into items_ and builds one button for each item, so
 * a button's index is also its place in that list. A tap leads to pick, which loads the full
 * picture again from disk and hands it to the delegate, or to cancel. Neither closes the picker
 * itself.
 */
#include "platform/ui/PhotoAlbum.h"

#include "platform/core/Config.h"
#include "platform/ui/Button.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <mutex>

namespace ui {

namespace {

constexpr int kColumns = 4;

std::string lowerExtension(const std::filesystem::path& p) {
    std::string ext = p.extension().string();
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char of a non-ASCII name can have.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return ext;
}

std::vector<ImagePickerController::Item> readAlbum() {
    static std::once_flag once;
    // The default must be registered before the key is first read below; once per process is
    // enough.
    std::call_once(once, [] {
        core::Config::registerDefault(ImagePickerController::kFolderKey, "<home>/Pictures");
    });
    std::vector<ImagePickerController::Item> items;
    std::error_code ec;
    const std::filesystem::path folder =
        core::Config::shared().string(ImagePickerController::kFolderKey);
    // With the error code, a folder that is missing or cannot be opened gives an empty range and
    // so an empty album, not an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        const std::string ext = lowerExtension(entry.path());
        const bool picture = ext == ".png" || ext == ".jpg" || ext == ".jpeg";
        const bool movie = ext == ".mov" || ext == ".mp4" || ext == ".m4v";
        if (picture || movie) items.push_back({entry.path().string(), picture});
    }
    // Directory order is unspecified, so sorting makes the grid repeatable. Paths compare by
    // character value: "B.png" comes before "a.png".
    std::sort(items.begin(), items.end(),
              [](const auto& a, const auto& b) { return a.path < b.path; });
    return items;
}

}  // namespace

ImagePickerController::ImagePickerController() : barTint_(Color::rgb255(247, 247, 247)) {
    // Four columns with a gap on both sides of each: 4 * (75 + 4) + 4 = 320 points.
    const double w = kColumns * (kThumbnailSize + kSpacing) + kSpacing;
    setContentSizeForViewInPopover({w, 480});
}

bool ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType type) {
    return type != ImagePickerSourceType::Camera || CaptureDevice::defaultVideoDevice();
}

void ImagePickerController::setNavigationBarTintColor(const Color& c) {
    barTint_ = c;
    // Before loadView there is no bar yet; the stored colour is applied when it is built.
    if (bar_) bar_->setBackgroundColor(c);
}

void ImagePickerController::loadView() {
    items_ = readAlbum();
    const Size size = contentSizeForViewInPopover();
    auto root = View::make(Rect{0, 0, size.width, size.height});
    root->setBackgroundColor(Color::white());

    bar_ = View::make(Rect{0, 0, size.width, kBarHeight});
    bar_->setBackgroundColor(barTint_);
    auto title = View::make<Label>(Rect{60, 0, size.width - 120, kBarHeight});
    title->setText("照片");
    title->setFont(Font::boldSystemFont(17));
    title->setTextAlignment(TextAlignment::Center);
    auto cancelButton = Button::create(ButtonType::RoundedRect, Rect{size.width - 66, 7, 60, 30});
    cancelButton->setTitle("取消");
    // The controller owns the views and they own these handlers, so a shared pointer captured here
    // would form a cycle and keep the picker alive. shared_from_this also requires that a
    // shared_ptr already owns the controller.
    std::weak_ptr<ImagePickerController> weak =
        std::static_pointer_cast<ImagePickerController>(shared_from_this());
    cancelButton->addTarget(TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->cancel();
    });
    bar_->addSubview(title);
    bar_->addSubview(cancelButton);

    auto grid = View::make<ScrollView>(Rect{0, kBarHeight, size.width, size.height - kBarHeight});
    const double step = kThumbnailSize + kSpacing;
    for (size_t i = 0; i < items_.size(); ++i) {
        // Item 5 lies in column 1 (5 % 4), row 1 (5 / 4), so its origin is x = y = 4 + 79 = 83.
        const Rect frame{kSpacing + double(i % kColumns) * step,
                         kSpacing + double(i / kColumns) * step, kThumbnailSize, kThumbnailSize};
        auto cell = Button::create(ButtonType::Custom, frame);
        cell->setTag(static_cast<int>(i));
        cell->setClipsToBounds(true);
        if (items_[i].isPicture) {
            ImagePtr picture = Image::fromFile(items_[i].path);
            // A picture that cannot be read still gets its cell, in plain grey, so the later cells
            // keep their places.
            if (picture) cell->setImage(picture->scaledTo({kThumbnailSize, kThumbnailSize}));
            cell->setBackgroundColor(Color::lightGray());
        } else {
            cell->setBackgroundColor(Color::darkGray());
            cell->setTitle("视频");
        }
        cell->addTarget(TouchUpInside, [weak, i] {
            if (auto self = weak.lock()) self->pick(i);
        });
        grid->addSubview(cell);
    }
    // The division is done in double so that a part-filled row counts: 5 items give 2 rows and a
    // height of 4 + 2 * 79 = 162.
    const double rows = std::ceil(double(items_.size()) / kColumns);
    grid->setContentSize({size.width, kSpacing + rows * step});
    root->addSubview(grid);
    root->addSubview(bar_);
    setView(root);
}

void ImagePickerController::pick(size_t index) {
    if (index >= items_.size()) return;
    const Item& item = items_[index];
    PickedMedia media;
    media.mediaURL = "file://" + item.path;
    if (item.isPicture) {
        media.mediaType = PickedMedia::kImageType;
        media.originalImage = Image::fromFile(item.path);
        // A picture that cannot be read any more is not offered as picked.
        if (!media.originalImage) return;
        if (allowsEditing_) media.editedImage = media.originalImage;
    } else {
        media.mediaType = PickedMedia::kMovieType;
    }
    // The delegate may dismiss and release the picker during the call; this reference keeps *this
    // valid until it returns.
    auto keep = shared_from_this();
    if (auto d = delegate()) d->didFinishPickingMedia(*this, media);
}

void ImagePickerController::cancel() {
    auto keep = shared_from_this();
    if (auto d = delegate()) d->didCancel(*this);
}

}  // namespace ui
