#include "places/afterpoints/Aftercell.h"

#include "platform/ui/Font.h"

namespace places {

namespace {

std::shared_ptr<ui::Label> cellLabel(const ui::ViewPtr& on, const ui::Rect& frame, double size,
                                     double grey) {
    auto l = std::make_shared<ui::Label>(frame);
    l->setFont(ui::Font::withName("arial", size));
    l->setTextColor({grey, grey, grey, 1});
    l->setBackgroundColor(ui::Color::clear());
    on->addSubview(l);
    return l;
}

std::shared_ptr<ui::ImageView> cellImage(const ui::ViewPtr& on, const ui::Rect& frame) {
    auto v = std::make_shared<ui::ImageView>();
    v->setFrame(frame);
    on->addSubview(v);
    return v;
}

}  // namespace

Aftercell::Aftercell(const std::string& reuseIdentifier)
    : TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
    const ui::ViewPtr content = contentView();
    if (reuseIdentifier == "cell") {
        uplabel = cellLabel(content, {10, 10, 430, 35}, 18, 0.2);
        label = cellLabel(content, {10, 45, 430, 22}, 15, 0.6);
        downlabel = cellLabel(content, {10, 67, 430, 22}, 15, 0.6);
        nightimage = cellImage(content, {445, 42, 15, 15});
        downimage = cellImage(content, {0, 98, 480, 2});
    } else if (reuseIdentifier == "call") {
        name = cellLabel(content, {10, 10, 90, 60}, 18, 0.4);
        name->setNumberOfLines(0);
        time = cellLabel(content, {100, 10, 390, 60}, 18, 0.2);
        time->setTextAlignment(ui::TextAlignment::Left);
        time->setNumberOfLines(0);
        imagedown = cellImage(content, {0, 79, 495, 1});
    }
}

}  // namespace places
