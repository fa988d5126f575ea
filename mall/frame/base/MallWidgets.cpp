/*
 * Builds the mall's small shared views in code from picture files. The busy pop-up comes out of
 * its factory already on screen and spinning, and stays up until `closeLoad`, which its own close
 * button also calls. The footer is put together by its factory, and a cell's background picture
 * follows from the row's place in its group. The sample table is filled by its own controller,
 * which it knows through weak pointers.
 */
#include "mall/frame/base/MallWidgets.h"

#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Look.h"

#include <string>

namespace mall::frame {

std::shared_ptr<ROZavuHDProgressHUD> ROZavuHDProgressHUD::initWithFrame(
    const ui::Rect& frame, ui::ViewController& controller) {
    auto hud = std::make_shared<ROZavuHDProgressHUD>(frame);
    const double w = frame.width(), h = frame.height();
    auto nav = controller.navigationController();
    // The layer is 40 points taller than the frame, and without a navigation container it also
    // starts 20 points higher. For h = 672 it spans y 0 to 712 with a container and -20 to 692
    // without; the dimming, box and button inside shift with it.
    hud->progressHUDView_ =
        std::make_shared<ui::View>(nav ? ui::Rect(0, 0, w, h + 40) : ui::Rect(0, -20, w, h + 40));
    auto dimming = std::make_shared<ui::View>(ui::Rect(0, 0, w, h));
    dimming->setBackgroundColor(ui::Color(0, 0, 0, 0.5));
    hud->progressHUDView_->addSubview(dimming);

    // Centred across the frame and 5 points below its middle: a 742 x 672 frame puts the box at
    // (271, 311).
    auto box = ui::makeImageView(
        ui::Look().image(ui::Picture::centre("rozavu_popview_background_new.png")),
        ui::Rect((w - 200) / 2, (h - 60) / 2 + 5, 200, 60));
    hud->indicator_ = std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::Gray);
    hud->indicator_->setCenter(ui::Point(40, 30));
    box->addSubview(hud->indicator_);
    box->addSubview(ui::makeLabel(ui::Look()
                                      .text("加载中......")
                                      .font(ui::Font::systemFont(14))
                                      .textColor(ui::Color(0.2, 0.2, 0.2, 1))
                                      .backgroundColor(ui::Color::clear())
                                      .alignment(ui::TextAlignment::Left),
                                  ui::Rect(70, 0, 80, 60)));
    box->addSubview(
        ui::makeImageView(ui::Look().image(ui::Picture::plain("rozavu_separate_line.png")),
                          ui::Rect(150, 8.5, 1, 45)));
    hud->progressHUDView_->addSubview(box);

    // The button is a sibling of the box, not its child, so its frame repeats the box's origin:
    // with the box at (271, 311) it lands at (433, 331), right of the separator. Moving the box
    // means changing both formulas.
    auto close = ui::makeButton(ui::Look()
                                    .backgroundColor(ui::Color::clear())
                                    .image(ui::Picture::plain("rozavu_loading_closing.png"))
                                    .selectedImage(ui::Picture::plain("rozavu_loading_closed.png"))
                                    .tag(kCloseButtonTag),
                                ui::Rect((w - 200) / 2 + 162, (h - 60) / 2 + 25, 20, 20));
    // The pop-up owns the layer that holds this button, so a strong pointer in the action would
    // form a cycle and keep the pop-up alive. While `closeLoad` runs, the locked pointer holds it.
    std::weak_ptr<ROZavuHDProgressHUD> weak = hud;
    close->addTarget(ui::TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->closeLoad();
    });
    hud->closeButton_ = close;
    hud->progressHUDView_->addSubview(close);

    hud->indicator_->startAnimating();
    hud->addSubview(hud->progressHUDView_);
    if (nav)
        nav->view()->addSubview(hud);
    else
        controller.view()->addSubview(hud);
    return hud;
}

// `progressHUDView_` doubles as the "is up" flag: tested first and cleared near the end, so a tap
// followed by the screen's own call is harmless. A closed pop-up cannot be raised again;
// `initWithFrame` has to build a new one.
void ROZavuHDProgressHUD::closeLoad() {
    if (!progressHUDView_) return;
    removeFromSuperview();
    indicator_->stopAnimating();
    progressHUDView_->removeFromSuperview();
    progressHUDView_.reset();
    indicator_.reset();
}

std::shared_ptr<ROZavuHDGiftListTableFooterView> ROZavuHDGiftListTableFooterView::init() {
    auto footer = std::make_shared<ROZavuHDGiftListTableFooterView>(ui::Rect(0, 0, 742, 44));
    footer->indicator_ = std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::Gray);
    footer->indicator_->setCenter(ui::Point(371, 20));
    footer->indicator_->setBackgroundColor(ui::Color::clear());
    footer->addSubview(footer->indicator_);
    // Added after the indicator and covering the whole footer, so the clear background is what
    // leaves the indicator visible under the label.
    footer->infoLabel_ = ui::makeLabel(
        ui::Look().alignment(ui::TextAlignment::Center).backgroundColor(ui::Color::clear()),
        ui::Rect(0, 0, 742, 44));
    footer->addSubview(footer->infoLabel_);
    return footer;
}

void ROZavuCustomImage::drawRect(ui::NavigationBar& bar) {
    bar.setBackgroundImage(ui::Image::named("rozavu_navigation_bg.png"));
}

const char* CellBackColor::pictureFor(int row, int totalCell) {
    // A lone row is both first and last, so this test must precede the others. Rows count from 0:
    // with three cells, rows 0, 1 and 2 get top, middle and bottom.
    if (totalCell == 1) return "rozavu_single_cell.png";
    if (row == 0) return "rozavu_cell_bg_top.png";
    if (row + 1 == totalCell) return "rozavu_cell_bg_bottom.png";
    return "rozavu_cell_bg_middle.png";
}

void CellBackColor::setBackgroundImageROzavu(ui::TableViewCell& cell, int row, int totalCell) {
    const std::string name = pictureFor(row, totalCell);
    // These offsets belong to the single and top pictures; the bottom and middle ones replace them
    // below. A new picture name needs its own pair here, or it is stretched with 8 and 13.
    int left = 8, top = 13;
    if (name == "rozavu_cell_bg_bottom.png") {
        top = 2;
    } else if (name == "rozavu_cell_bg_middle.png") {
        left = 3;
        top = 0;
    }
    auto background = ui::makeImageView(ui::Look().image(ui::Picture::stretched(name, left, top)));
    background->setContentMode(ui::ContentMode::ScaleToFill);
    cell.setBackgroundView(background);
}

void ROZavuHDRootViewController::loadView() {
    table_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, 742, 672));
    table_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    // `shared_from_this` needs the controller to be held by a `shared_ptr` already. The table gets
    // weak pointers because the controller owns the table.
    auto self = std::static_pointer_cast<ROZavuHDRootViewController>(shared_from_this());
    table_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    table_->setTableDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    setView(table_);
}

std::shared_ptr<ui::TableViewCell> ROZavuHDRootViewController::cellForRow(ui::TableView&,
                                                                          const ui::IndexPath& ip) {
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "Cell");
    cell->textLabel()->setText("ROW " + std::to_string(ip.row) + " section " +
                               std::to_string(ip.section));
    return cell;
}

}  // namespace mall::frame
