/*
 * Shows a demo screen with a greeting, a number field, two buttons, a list of service names and a
 * status line. The views are built once without positions, and a separate layout step places them
 * for the current screen size, both at load and on rotation. The controller is also the list's
 * data source and delegate, so row taps come back here and change the status line. The query
 * button only shows an alert; no lookup is made.
 */
#include "DemoViewController.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Orientation.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Toast.h"

DemoViewController::DemoViewController()
    : rows_{"话费查询", "套餐余量", "流量查询", "营业厅查询", "积分商城"} {}

// Layout must come last, because it uses the member pointers to the views created here. The
// controller must already be owned by a shared pointer, since shared_from_this is called below.
void DemoViewController::loadView() {
    auto root = ui::View::make();
    root->setBackgroundColor(ui::Color::rgb255(236, 240, 245));
    root->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);

    greeting_ = ui::View::make<ui::Label>();
    greeting_->setTag(kGreeting);
    greeting_->setBackgroundColor(ui::Color::clear());
    greeting_->setText("尊敬的用户，您好");
    greeting_->setFont(ui::Font::boldSystemFont(28));
    greeting_->setTextColor(ui::Color::rgb255(30, 60, 110));
    greeting_->setTextAlignment(ui::TextAlignment::Center);
    root->addSubview(greeting_);

    field_ = ui::View::make<ui::TextField>();
    field_->setTag(kNumberField);
    field_->setPlaceholder("请输入手机号码");
    field_->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    field_->setFont(ui::Font::systemFont(20));
    field_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    root->addSubview(field_);

    auto queryButton = ui::Button::create(ui::ButtonType::RoundedRect);
    queryButton->setTag(kQueryButton);
    queryButton->setTitle("查询");
    queryButton->titleLabel()->setFont(ui::Font::boldSystemFont(20));
    queryButton->setTitleColor(ui::Color::rgb255(0, 90, 200));
    queryButton->setTitleColor(ui::Color::white(), ui::StateHighlighted);
    queryButton->addTarget(ui::TouchUpInside, [this] { query(); });
    root->addSubview(queryButton);
    query_ = queryButton;

    auto clear = ui::Button::create(ui::ButtonType::RoundedRect);
    clear->setTag(kClearButton);
    clear->setTitle("清除");
    clear->titleLabel()->setFont(ui::Font::systemFont(20));
    clear->setTitleColor(ui::Color::darkGray());
    // The status label is created further down. The action reads the member when the button is
    // tapped, by which time it has been set.
    clear->addTarget(ui::TouchUpInside, [this] {
        field_->setText("");
        field_->resignFirstResponder();
        status_->setText("");
        ui::Toast::show("已清除", 1.5);
    });
    root->addSubview(clear);
    clear_ = clear;

    list_ = ui::View::make<ui::TableView>(ui::Rect{}, ui::TableViewStyle::Grouped);
    list_->setTag(kList);
    list_->setRowHeight(50);
    root->addSubview(list_);

    status_ = ui::View::make<ui::Label>();
    status_->setTag(kStatus);
    status_->setBackgroundColor(ui::Color::clear());
    status_->setFont(ui::Font::systemFont(18));
    status_->setTextColor(ui::Color::darkGray());
    status_->setTextAlignment(ui::TextAlignment::Center);
    root->addSubview(status_);

    setView(root);
    // shared_from_this yields a base class pointer, so it is first cast down to this class and
    // then up to the interface the table expects.
    list_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(
        std::dynamic_pointer_cast<DemoViewController>(shared_from_this())));
    list_->setTableDelegate(std::static_pointer_cast<ui::TableViewDelegate>(
        std::dynamic_pointer_cast<DemoViewController>(shared_from_this())));
    layout(ui::screenSizeFor(ui::Application::shared().statusBarOrientation()));
}

// Centres a 480-wide column. For a width of 768, x is 144: the query button spans 144 to 372 and
// the clear button 396 to 624, leaving a gap of 24. The list is 10 wider on each side, from 134 to
// 634. A width below 480 makes x negative.
void DemoViewController::layout(ui::Size screen) {
    const double w = screen.width;
    const double column = 480;
    const double x = (w - column) / 2;
    greeting_->setFrame({0, 60, w, 44});
    field_->setFrame({x, 140, column, 44});
    query_->setFrame({x, 204, 228, 48});
    clear_->setFrame({x + column - 228, 204, 228, 48});
    list_->setFrame({x - 10, 280, column + 20, 300});
    status_->setFrame({0, 600, w, 30});
}

void DemoViewController::willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o,
                                                                   double) {
    // Uses the orientation passed in, so the frames fit the screen being turned to.
    layout(ui::screenSizeFor(o));
}

// Any non-empty text is accepted as a number and put into the message unchanged; only an empty
// field gets the request to enter one.
void DemoViewController::query() {
    field_->resignFirstResponder();
    std::string number = field_->text();
    std::string message =
        number.empty() ? "请先输入手机号码。" : "正在为号码 " + number + " 查询话费。";
    auto alert = ui::AlertView::create("尊敬的用户，您好", message, {}, "确定");
    alert->show();
}

// The section is ignored, so every section would show the same rows.
int DemoViewController::numberOfRows(ui::TableView&, int) {
    return int(rows_.size());
}

std::shared_ptr<ui::TableViewCell> DemoViewController::cellForRow(ui::TableView& table,
                                                                  const ui::IndexPath& ip) {
    auto cell = table.dequeueReusableCell("row");
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "row");
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    }
    // Set outside the branch above because a reused cell still carries the text of its earlier
    // row. The accessory is the same for all rows, so setting it once at creation is enough.
    cell->textLabel()->setText(rows_[size_t(ip.row)]);
    cell->textLabel()->setFont(ui::Font::systemFont(19));
    return cell;
}

void DemoViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& ip) {
    status_->setText("已选择：" + rows_[size_t(ip.row)]);
    // Clears the highlight, leaving the status line as the only record of the choice.
    table.deselectRow(ip, true);
}
