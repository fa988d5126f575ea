/*
 * Builds a table cell in one of two layouts, chosen by the reuse identifier.
 */
#include "places/afterpoints/Aftercell.h"

#include "platform/ui/Font.h"
#include "platform/ui/Look.h"

namespace places {

namespace {

// The cells' texts: arial of `size` in grey `grey`, on clear.
ui::Look cellText(double size, double grey) {
    return ui::Look().font(ui::Font::withName("arial", size)).textColor({grey, grey, grey, 1});
}

}  // namespace

// "cell" gives three stacked lines with two images, "call" a name beside a time. Any other
// identifier adds no views, so the members of a layout may be used only with its own identifier.
Aftercell::Aftercell(const std::string& reuseIdentifier)
    : TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
    const ui::ViewPtr content = contentView();
    if (reuseIdentifier == "cell") {
        uplabel = ui::makeLabel(cellText(18, 0.2), {10, 10, 430, 35});
        label = ui::makeLabel(cellText(15, 0.6), {10, 45, 430, 22});
        downlabel = ui::makeLabel(cellText(15, 0.6), {10, 67, 430, 22});
        nightimage = ui::makeImageView(ui::Look(), {445, 42, 15, 15});
        // Ends at y 100, the lower edge of this layout; the line of the "call" layout ends at 80.
        downimage = ui::makeImageView(ui::Look(), {0, 98, 480, 2});
        // The labels and images are converted to ViewPtr because the braced list needs a single
        // element type.
        for (const ui::ViewPtr& v : {ui::ViewPtr(uplabel), ui::ViewPtr(label), ui::ViewPtr(downlabel),
                                     ui::ViewPtr(nightimage), ui::ViewPtr(downimage)})
            content->addSubview(v);
    } else if (reuseIdentifier == "call") {
        name = ui::makeLabel(cellText(18, 0.4).lines(0), {10, 10, 90, 60});
        time = ui::makeLabel(cellText(18, 0.2).lines(0).alignment(ui::TextAlignment::Left),
                             {100, 10, 390, 60});
        imagedown = ui::makeImageView(ui::Look(), {0, 79, 495, 1});
        for (const ui::ViewPtr& v : {ui::ViewPtr(name), ui::ViewPtr(time), ui::ViewPtr(imagedown)})
            content->addSubview(v);
    }
}

}  // namespace places
