// PicturesNearView: the pictures of a row of image views of which only a few can be seen at a
// time (the pages of the pictures pager, the thumbnails of the gift page), for gifts that list
// hundreds of pictures. Only the views of the range near view hold a picture or ask for one:
// a view that leaves the range has its load stopped and its image dropped, and asks again when
// it comes back. A view near view downloads its picture when pictures are downloaded (or when
// the user asked for that one), else reads it from the picture cache; both are decoded off the
// main thread at the view's size by the picture road (ui::RemoteImage).
// Thread rule: main thread only; the hooks run on the main thread.
#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mall::gift {

class PicturesNearView {
  public:
    struct Options {
        // Pictures are downloaded (the mall's picture setting); otherwise read from the cache.
        bool download = true;
        // Shown while a download runs (and kept when it fails).
        ui::ImagePtr downloadPlaceholder;
        // Shown while the cache is read (and kept when the picture is not cached).
        ui::ImagePtr cachedPlaceholder;
        // A view comes near view (before it asks), or leaves it (after it gave its picture
        // back); `asked` says the user asked for its download.
        std::function<void(int index, bool asked)> cameNear;
        std::function<void(int index)> wentFar;
        // The cache has been read for a view: its picture, or null when it is not cached.
        std::function<void(int index, const ui::ImagePtr& picture)> cacheRead;
    };

    PicturesNearView() = default;
    ~PicturesNearView();
    PicturesNearView(const PicturesNearView&) = delete;
    PicturesNearView& operator=(const PicturesNearView&) = delete;

    // The views and their picture addresses, in order (the earlier ones given back).
    void reset(std::vector<std::shared_ptr<ui::ImageView>> views, std::vector<std::string> urls,
               Options options);
    // The views from `first` to `last` (inclusive, clamped) are near view; the others not.
    void setNear(int first, int last);
    // The user asked for the picture of `index`: downloaded whatever the setting, now when it
    // is near view and whenever it comes near again.
    void download(int index);
    // Gives every picture back (the screen leaves or builds its views anew).
    void releaseAll();

    int count() const { return static_cast<int>(slots_.size()); }
    bool isNear(int index) const;
    // The views near view now, the first and last (last < first when none).
    int first() const { return first_; }
    int last() const { return last_; }

  private:
    struct Slot {
        std::weak_ptr<ui::ImageView> view;
        std::string url;
        bool asked = false;
    };
    void ask(int index);
    void giveBack(int index);

    std::vector<Slot> slots_;
    Options options_;
    int first_ = 0, last_ = -1;
    // Reads still to come find the keeper gone once it has been reset or destroyed.
    std::shared_ptr<int> generation_ = std::make_shared<int>(0);
};

}  // namespace mall::gift
