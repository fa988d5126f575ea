#include "shell/login/DDList.h"

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"

namespace shell {

DDList::DDList() : view_(std::make_shared<ui::View>(ui::Rect(50, 45, 250, 0))) {
    view_->setBackgroundColor(ui::Color::white());
    view_->setBorderWidth(1);
    view_->setBorderColor(ui::Color::rgb255(200, 200, 200));
    view_->setClipsToBounds(true);
}

void DDList::updateData() {
    view_->removeAllSubviews();
    // Rows hold their index only; the list may change under them before they are tapped.
    std::weak_ptr<DDList> weak = weak_from_this();
    for (size_t i = 0; i < resultList_.size(); ++i) {
        const double y = kRowHeight * double(i);
        auto row = ui::Button::create(ui::ButtonType::Custom);
        row->setFrame(ui::Rect(0, y, 255, kRowHeight));
        row->setTitle(resultList_[i].toString());
        row->setTitleColor(ui::Color::rgb255(51, 51, 51));
        row->titleLabel()->setFont(ui::Font::systemFont(14));
        row->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
        row->setTitleEdgeInsets(ui::EdgeInsets{0, 10, 0, 0});
        row->addTarget(ui::TouchUpInside, [weak, i] {
            if (auto list = weak.lock()) list->choose(i);
        });
        auto del = ui::Button::create(ui::ButtonType::Custom);
        del->setFrame(ui::Rect(255, y, 50, kRowHeight));
        del->setTag(int(i) + 1);
        const auto close = ui::Image::named("close.png");
        del->setImage(close);
        del->setImage(close, ui::StateHighlighted);
        del->setImageEdgeInsets(ui::EdgeInsets{13, 35, 13, 0});
        del->addTarget(ui::TouchUpInside, [weak, i] {
            if (auto list = weak.lock()) list->remove(i);
        });
        view_->addSubview(row);
        view_->addSubview(del);
    }
}

void DDList::choose(size_t row) {
    if (row >= resultList_.size()) return;
    selectedText_ = resultList_[row].toString();
    if (auto d = delegate_.lock()) d->passValue(selectedText_);
    view_->setFrame(ui::Rect(50, 45, 250, 0));
}

void DDList::remove(size_t row) {
    if (row >= resultList_.size()) return;
    resultList_.erase(resultList_.begin() + std::ptrdiff_t(row));
    selectedText_.clear();
    if (auto d = delegate_.lock()) d->passValue(std::nullopt);
    updateData();
}

}  // namespace shell
