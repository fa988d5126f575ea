/*
 * Keeps pictures loaded for one sliding range of views and drops them elsewhere. reset stores the
 * views and leaves the range empty, so nothing is asked for until setNear moves it; setNear then
 * calls giveBack for views that left and ask for those that entered. The range is first_ to last_
 * inclusive, with 0 and -1 meaning empty.
 */
#include "mall/gift/pictures/PicturesNearView.h"

#include "platform/ui/RemoteImage.h"

#include <algorithm>

namespace mall::gift {

PicturesNearView::~PicturesNearView() {
    options_ = {};  // the owner is going: its hooks are not called
    releaseAll();
}

void PicturesNearView::reset(std::vector<std::shared_ptr<ui::ImageView>> views,
                             std::vector<std::string> urls, Options options) {
    // Runs while options_ and slots_ are still the old ones, so that wentFar reaches the hooks
    // that saw these views come near.
    releaseAll();
    ++*generation_;
    options_ = std::move(options);
    slots_.clear();
    slots_.resize(std::min(views.size(), urls.size()));
    for (size_t i = 0; i < slots_.size(); ++i) {
        slots_[i].view = views[i];
        slots_[i].url = std::move(urls[i]);
    }
    first_ = 0;
    last_ = -1;
}

bool PicturesNearView::isNear(int index) const {
    return index >= first_ && index <= last_;
}

void PicturesNearView::setNear(int first, int last) {
    first = std::max(first, 0);
    last = std::min(last, count() - 1);
    if (first == first_ && last == last_) return;
    const int oldFirst = first_, oldLast = last_;
    // The new range is stored first because isNear reads it. Going from 0-2 to 2-4 gives back 0
    // and 1, asks for 3 and 4, and leaves 2 untouched.
    first_ = first;
    last_ = last;
    for (int i = oldFirst; i <= oldLast; ++i)
        if (!isNear(i)) giveBack(i);
    for (int i = first; i <= last; ++i)
        if (i < oldFirst || i > oldLast) ask(i);
}

void PicturesNearView::download(int index) {
    if (index < 0 || index >= count()) return;
    slots_[size_t(index)].asked = true;
    if (isNear(index)) ask(index);
}

void PicturesNearView::releaseAll() {
    for (int i = first_; i <= last_; ++i) giveBack(i);
    first_ = 0;
    last_ = -1;
}

void PicturesNearView::ask(int index) {
    Slot& slot = slots_[size_t(index)];
    auto view = slot.view.lock();
    if (!view) return;
    if (options_.cameNear) options_.cameNear(index, slot.asked);
    if (options_.download || slot.asked) {
        ui::RemoteImage::setImage(view, slot.url, options_.downloadPlaceholder);
        return;
    }
    // The callback holds no pointer to this object: a destroyed keeper fails the lock, and a reset
    // one fails the number comparison.
    std::weak_ptr<int> generation = generation_;
    const int now = *generation_;
    auto read = options_.cacheRead;
    ui::RemoteImage::setCachedImage(view, slot.url, options_.cachedPlaceholder,
                                    [generation, now, read, index](const ui::ImagePtr& picture) {
                                        auto g = generation.lock();
                                        if (g && *g == now && read) read(index, picture);
                                    });
}

void PicturesNearView::giveBack(int index) {
    if (index < 0 || index >= count()) return;
    if (auto view = slots_[size_t(index)].view.lock()) {
        ui::RemoteImage::cancel(*view);
        view->setImage(nullptr);
    }
    if (options_.wentFar) options_.wentFar(index);
}

}  // namespace mall::gift
