/*
 * Draws a held array of values as rows of two buttons in one clipped view and turns taps on them
 * into calls to a weakly held delegate. set_resultList() just stores the array, so updateData()
 * has to follow it before new rows appear. remove() changes the array first and tells the delegate
 * next, so that the delegate can read the shortened list through _resultList().
 */
#include "shell/login/DDList.h"

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Look.h"
#include "platform/ui/BindWeak.h"
#include "shell/widgets/Looks.h"

namespace shell {

namespace {

// The collapsed list under the number field.
const ui::Rect kDDListCollapsed(50, 45, 250, 0);

}  // namespace

DDList::DDList() : view_(std::make_shared<ui::View>(kDDListCollapsed)) {
    view_->setBackgroundColor(ui::Color::white());
    view_->setBorderWidth(1);
    view_->setBorderColor(ui::Color::rgb255(200, 200, 200));
    // The collapsed frame is 0 high while the rows keep their full size, so without clipping they
    // would stay visible.
    view_->setClipsToBounds(true);
}

void DDList::updateData() {
    view_->removeAllSubviews();
    // Rows hold their index only; the list may change under them before they are tapped.
    const ui::Picture close = ui::Picture::plain("close.png");
    for (size_t i = 0; i < resultList_.size(); ++i) {
        const double y = kRowHeight * double(i);
        auto row = ui::makeButton(ui::Look()
                                      .title(resultList_[i].toString())
                                      .textColor(looks::textGrey())
                                      .font(ui::Font::systemFont(14))
                                      .titleInsets(ui::EdgeInsets{0, 10, 0, 0}),
                                  ui::Rect(0, y, 255, kRowHeight));
        row->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
        // The buttons belong to view_, which this object owns; a strong binding would close a
        // cycle. weak_from_this() needs a shared_ptr owner, so rows cannot be built in the
        // constructor.
        row->addTarget(ui::TouchUpInside, ui::bindWeak(weak_from_this(), &DDList::choose, i));
        auto del = ui::makeButton(ui::Look()
                                      .tag(int(i) + 1)
                                      .image(close)
                                      .pressedImage(close)
                                      .imageInsets(ui::EdgeInsets{13, 35, 13, 0}),
                                  ui::Rect(255, y, 50, kRowHeight));
        del->addTarget(ui::TouchUpInside, ui::bindWeak(weak_from_this(), &DDList::remove, i));
        view_->addSubview(row);
        view_->addSubview(del);
    }
}

void DDList::choose(size_t row) {
    // A tap may come from rows built for a longer list: index 2 is ignored once two entries
    // remain.
    if (row >= resultList_.size()) return;
    selectedText_ = resultList_[row].toString();
    if (auto d = delegate_.lock()) d->passValue(selectedText_);
    view_->setFrame(kDDListCollapsed);
}

void DDList::remove(size_t row) {
    if (row >= resultList_.size()) return;
    resultList_.erase(resultList_.begin() + std::ptrdiff_t(row));
    selectedText_.clear();
    if (auto d = delegate_.lock()) d->passValue(std::nullopt);
    updateData();
}

}  // namespace shell
