/*
 * Fills a Pictures folder with two small images, a movie and a text file, shows an
 * ImagePickerController in a popover and checks what its delegate receives. A tap on a cell, or a
 * direct call of pick with an index, ends in didFinishPickingMedia, where Picks stores the media;
 * the cancel button ends in didCancel. Both happen inside the call, so the tests compare without
 * pumping the run loop.
 */
#include "ServiceFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Camera.h"
#include "platform/ui/PhotoAlbum.h"
#include "platform/ui/Popover.h"
#include "platform/ui/Testing.h"

#include <gtest/gtest.h>

namespace ui::test {
namespace {

using namespace ui::testing;

struct Picks : ImagePickerControllerDelegate {
    std::vector<PickedMedia> picked;
    int cancels = 0;
    void didFinishPickingMedia(ImagePickerController&, const PickedMedia& m) override {
        picked.push_back(m);
    }
    void didCancel(ImagePickerController&) override { ++cancels; }
};

class PhotoAlbumTest : public ServiceFixture {
  protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        const auto folder = home.path() / "Pictures";
        std::filesystem::create_directories(folder);
        auto write = [&](const char* name, const std::optional<std::vector<std::uint8_t>>& b) {
            testsupport::writeFile(folder / name, std::string(b->begin(), b->end()));
        };
        // b.png is written before a.jpg, yet the first cell must be the red a.jpg, so the items do
        // not follow the order of writing.
        write("b.png", Image::filled({30, 20}, Color::blue())->encodePng());
        write("a.jpg", Image::filled({30, 20}, Color::red())->encodeJpeg());
        // Both of these files hold plain text, so it is the name that makes clip.mov an item and
        // leaves notes.txt out.
        testsupport::writeFile(folder / "clip.mov", "video bytes");
        testsupport::writeFile(folder / "notes.txt", "not media");
    }
    // A picker shown in a popover, as the ID-photo screen shows it.
    std::shared_ptr<ImagePickerController> showPicker(bool editing) {
        auto picker = ViewController::make<ImagePickerController>();
        picker->setDelegate(picks);
        picker->setAllowsEditing(editing);
        // Kept in the fixture because the popover must outlive this function.
        popover = std::make_shared<Popover>(picker);
        popover->presentFromRect({100, 600, 250, 100}, window, ArrowDown, false);
        return picker;
    }

    std::shared_ptr<Picks> picks = std::make_shared<Picks>();
    std::shared_ptr<Popover> popover;
};

TEST_F(PhotoAlbumTest, OffersTheFolderMediaAndReportsTheChoice) {
    auto picker = showPicker(true);
    ASSERT_EQ(picker->items().size(), 3u);  // a.jpg, b.png, clip.mov; the text file is not media
    auto cells = findAll(
        [](const View& v) {
            // Tag and width single out the thumbnail cells from other buttons in the picker.
            return dynamic_cast<const Button*>(&v) && v.tag() >= 0 &&
                   v.frame().width() == ImagePickerController::kThumbnailSize;
        },
        picker->view());
    ASSERT_EQ(cells.size(), 3u);

    ASSERT_TRUE(tap(cells[0]));
    ASSERT_EQ(picks->picked.size(), 1u);
    // Refers into the vector, so it is read only before the next tap, whose push_back may move the
    // elements.
    const PickedMedia& first = picks->picked[0];
    EXPECT_EQ(first.mediaType, PickedMedia::kImageType);
    ASSERT_TRUE(first.originalImage);
    EXPECT_EQ(first.originalImage->pixelWidth(), 30);
    // The middle of the 30 by 20 image; 0.9 rather than 1 leaves room for JPEG loss.
    EXPECT_GT(first.originalImage->pixelAt(15, 10).r(), 0.9);
    EXPECT_EQ(first.editedImage, first.originalImage);

    ASSERT_TRUE(tap(cells[2]));
    ASSERT_EQ(picks->picked.size(), 2u);
    EXPECT_EQ(picks->picked[1].mediaType, PickedMedia::kMovieType);
    EXPECT_FALSE(picks->picked[1].originalImage);
    EXPECT_NE(picks->picked[1].mediaURL.find("clip.mov"), std::string::npos);

    ASSERT_TRUE(tap(findByText("取消", picker->view())));
    EXPECT_EQ(picks->cancels, 1);
}

TEST_F(PhotoAlbumTest, WithoutEditingOnlyTheOriginalAndSourcesFollowTheDevice) {
    auto picker = showPicker(false);
    // Of the indices 0 to 2, 1 is b.png.
    picker->pick(1);
    ASSERT_EQ(picks->picked.size(), 1u);
    EXPECT_TRUE(picks->picked[0].originalImage);
    EXPECT_FALSE(picks->picked[0].editedImage);
    picker->pick(7);  // past the end: nothing
    EXPECT_EQ(picks->picked.size(), 1u);

    EXPECT_TRUE(
        ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::SavedPhotosAlbum));
    EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::Camera));
    // The setting takes effect on the next call; no new picker is needed.
    configure(CaptureDevice::kAvailableKey, false);
    EXPECT_FALSE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::Camera));
}

}  // namespace
}  // namespace ui::test
