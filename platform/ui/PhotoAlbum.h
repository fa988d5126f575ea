// PhotoAlbum: the photo-album picker. It offers the media of the album folder
// ("PhotoAlbumFolder", default "<home>/Pictures": PNG and JPEG pictures, and MOV, MP4 and
// M4V videos, in name order) as a grid of thumbnails under a bar with "取消"; choosing one
// tells the delegate with its media type ("public.image" or "public.movie"), the original
// picture and, with editing allowed, the edited one (the whole picture: the stand-in has no
// cropping frame). As on the platform, the delegate dismisses the picker.
// Thread rule: main thread only.
#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class ImagePickerController;

enum class ImagePickerSourceType { PhotoLibrary, Camera, SavedPhotosAlbum };

struct PickedMedia {
    static constexpr const char* kImageType = "public.image";
    static constexpr const char* kMovieType = "public.movie";
    std::string mediaType;
    ImagePtr originalImage;  // pictures only
    ImagePtr editedImage;    // pictures only, with editing allowed
    std::string mediaURL;    // "file://…" of the item
};

class ImagePickerControllerDelegate {
  public:
    virtual ~ImagePickerControllerDelegate() = default;
    virtual void didFinishPickingMedia(ImagePickerController&, const PickedMedia&) {}
    virtual void didCancel(ImagePickerController&) {}
};

class ImagePickerController : public ViewController {
  public:
    static constexpr const char* kFolderKey = "PhotoAlbumFolder";
    static constexpr double kThumbnailSize = 75, kSpacing = 4, kBarHeight = 44;

    ImagePickerController();
    const char* className() const override { return "ImagePickerController"; }

    // The album sources are always there; the camera only when the tablet has one.
    static bool isSourceTypeAvailable(ImagePickerSourceType type);

    ImagePickerSourceType sourceType() const { return source_; }
    void setSourceType(ImagePickerSourceType t) { source_ = t; }
    bool allowsEditing() const { return allowsEditing_; }
    void setAllowsEditing(bool on) { allowsEditing_ = on; }
    std::shared_ptr<ImagePickerControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ImagePickerControllerDelegate> d) { delegate_ = std::move(d); }
    // The tint of its bar (default: the platform's grey).
    const Color& navigationBarTintColor() const { return barTint_; }
    void setNavigationBarTintColor(const Color& c);

    struct Item {
        std::string path;
        bool isPicture = false;
    };
    // The album's items, read when the view loads.
    const std::vector<Item>& items() const { return items_; }

    // What a tap on item `index` or on "取消" does.
    void pick(size_t index);
    void cancel();

    void loadView() override;

  private:
    ImagePickerSourceType source_ = ImagePickerSourceType::PhotoLibrary;
    bool allowsEditing_ = false;
    std::weak_ptr<ImagePickerControllerDelegate> delegate_;
    Color barTint_;
    std::vector<Item> items_;
    ViewPtr bar_;
};

}  // namespace ui
