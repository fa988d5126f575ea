/*
 * Shows a data allowance as a dial with a turning pointer and six figures, and can swap the dial
 * for a panel of connection parameters. loadView builds the views and viewDidLoad adds pictures
 * and the visible copy of the pointer; both must have run before an answer is handled.
 * viewWillAppear requests the data until one answer is accepted, receiveDetailData keeps that
 * answer, and refreshView fills the page from it. Each press of the change button runs switchMeal,
 * which steps currCount_ to the next entry and turns the pointer through pointRotation.
 * currDegree_ remembers the angle, so a device rotation can rebuild the pointer where it stood.
 */
#include "queries/package/GPRSDemandViewController.h"

#include "DataFlow/CommonClass.h"
#include "shell/ShellScreens.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Window.h"
#include "queries/package/PackageFigures.h"
#include "queries/package/PackageRoutes.h"
#include "queries/package/PackageViews.h"
#include "shell/widgets/MoreViewCell.h"

#include <cmath>
#include <cstdlib>

namespace queries::package {

namespace looks = shell::looks;

using dataflow::CommonClass;

namespace {

// The figures' captions and the warning: a grey and a red that read on the page's white at
// more than 5 to 1.
const ui::Color kCaptionGrey{0.4, 0.4, 0.4, 1};
const ui::Color kWarningRed = ui::Color::rgb255(186, 60, 20);

constexpr double kPi = 3.14;  // the dial turns by this approximation of π
constexpr double kPointerHeight = 120;

// The look of the dial's figures and captions: centred, in the system font of `size`.
ui::Look figure(double size, const ui::Color& colour) {
    return looks::textLabel(size).textColor(colour).alignment(ui::TextAlignment::Center);
}

void setY(const std::shared_ptr<ui::View>& v, double y) {
    ui::Rect f = v->frame();
    f.origin.y = y;
    v->setFrame(f);
}

// The page's fade between the dial and the parameter panel.
void fadePage(ui::View& page, const char* subtype, const char* timing) {
    ui::FadeOptions options;
    options.subtype = subtype;
    options.key = "animation";
    options.timing = timing;
    ui::fade(page, std::move(options));
}

// The window's top view: the root navigation container's view, or the key window.
ui::ViewPtr topView() {
    if (auto top = shell::ShellServices::shared().topView()) return top;
    return ui::Application::shared().keyWindow();
}

// The first-use hint covers the whole window (it is put into the top view); the turning pointer
// is made again from the laid-out one, so it stays with the rotation hook.
const ui::Layout kGprsDemandLayout{
    {"view", {19, 0, 492, 926}, {19, 0, 492, 672}},
    {"hint", {0, 0, 768, 1024}, {0, 0, 1024, 768}},
    {"hintUp", {470, 190, 172, 124}, {720, 190, 172, 124}},
    {"hintDown", {466, 309, 73, 85}, {716, 309, 73, 85}},
};

}  // namespace

GPRSDemandViewController::GPRSDemandViewController()
    : shell::OverTimeViewController("GPRSDemandViewController") {
    addLayout(kGprsDemandLayout);
}

const ui::Layout& GPRSDemandViewController::layoutTable() {
    return kGprsDemandLayout;
}

// The seven copy buttons own the tags from kFirstCopyTag to kFirstCopyTag + 6; other senders go to
// changeOne. The back and close-hint tags must therefore stay outside that range.
void GPRSDemandViewController::pageButtonPressed(ui::Control& sender) {
    if (sender.tag() >= kFirstCopyTag && sender.tag() <= kFirstCopyTag + 6)
        copyParameter(sender.tag());
    else
        changeOne(&sender);
}

// Views added later lie on top: background, contents, pointer, shadow, then the change button. The
// parameter panel and the hint are built here but left unattached; didSelectRow and
// receiveDetailData put them up when needed. The weak self below requires that a shared_ptr
// already owns the controller.
void GPRSDemandViewController::loadView() {
    auto page = part("view", ui::View::make());
    setView(page);
    const ui::Color dark{0.2, 0.2, 0.2, 1};
    const ui::Color blue = ui::Color::rgb255(0, 102, 202);

    backgroundImgView = ui::makeImageView(ui::Look(), ui::Rect{1, 70, 480, 600});
    backgroundView = std::make_shared<ui::View>(ui::Rect{37, 70, 480, 600});
    page->addSubview(backgroundImgView);
    page->addSubview(backgroundView);

    // The dial: its pivot lies under the change button's centre.
    table_View = std::make_shared<ui::View>(ui::Rect{-3, -9.5, 410, 230});
    tableImgview = ui::makeImageView(ui::Look(), ui::Rect{30, 30, 347, 173});
    table_View->addSubview(tableImgview);
    // A deep blue: the percentage stands on the dial's light blue and reads on it at 5 to 1.
    percentLabel =
        ui::makeLabel(figure(18, ui::Color::rgb255(10, 50, 110)), ui::Rect{145, 78, 53, 26});
    table_View->addSubview(percentLabel);
    backgroundView->addSubview(table_View);
    titleLabel = ui::makeLabel(figure(16, dark), ui::Rect{0, 0, 410, 22});
    backgroundView->addSubview(titleLabel);

    // Two rows of three figures, each under its caption.
    const char* const captions[] = {"已使用(MB)",   "剩余(MB)",     "总量(MB)",
                                    "超出套餐(MB)", "日均使用(MB)", "建议日均(MB)"};
    // i % 3 picks the column and i < 3 the row. For i = 4 the caption lands at x 150, y 284, right
    // above averageDailyLabel at y 304. The captions' order must match the places of the value
    // labels.
    for (int i = 0; i < 6; ++i)
        backgroundView->addSubview(
            ui::makeLabel(figure(14, kCaptionGrey).text(captions[i]),
                          ui::Rect{20.0 + i % 3 * 130, i < 3 ? 232.0 : 284.0, 130, 18}));
    usedLabel = ui::makeLabel(figure(20, blue), ui::Rect{20, 252, 130, 24});
    remainLabel = ui::makeLabel(figure(20, blue), ui::Rect{150, 252, 130, 24});
    totalLabel = ui::makeLabel(figure(20, blue), ui::Rect{280, 252, 130, 24});
    beyondLabel = ui::makeLabel(figure(17, dark), ui::Rect{20, 304, 130, 22});
    averageDailyLabel = ui::makeLabel(figure(17, dark), ui::Rect{150, 304, 130, 22});
    suggestLabel = ui::makeLabel(figure(17, dark), ui::Rect{280, 304, 130, 22});
    for (const auto& l :
         {usedLabel, remainLabel, totalLabel, beyondLabel, averageDailyLabel, suggestLabel})
        backgroundView->addSubview(l);

    // This view's y of 336 is also the anchor from which refreshView places the table and the
    // warning, so moving it moves them too.
    recommendGPRSView = std::make_shared<ui::View>(ui::Rect{0, 336, 430, 36});
    recommendGPRSView->addSubview(ui::makeLabel(
        looks::greyLabel(15, 0.2).text("流量不够用？为您推荐流量套餐"), ui::Rect{20, 8, 250, 20}));
    recommendBtn = ui::Button::create(ui::ButtonType::Custom, {300, 2, 110, 32});
    recommendBtn->setTitle("流量套餐");
    recommendBtn->setTitleColor(ui::Color::white());
    recommendBtn->setBackgroundImage(ui::Image::named("more_GPRS.png"));
    recommendBtn->setBackgroundImage(ui::Image::named("more_GPRSPressed.png"),
                                     ui::StateHighlighted);
    std::weak_ptr<GPRSDemandViewController> weak =
        std::static_pointer_cast<GPRSDemandViewController>(shared_from_this());
    recommendBtn->addTarget(ui::TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->goGPRSRecommendView();
    });
    recommendGPRSView->addSubview(recommendBtn);
    backgroundView->addSubview(recommendGPRSView);

    // A starting frame; refreshView sets the y and the height anew once there are entries to show.
    tableView_ = std::make_shared<ui::TableView>(ui::Rect{1, 309, 400, 49});
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    backgroundView->addSubview(tableView_);
    alertLabel =
        ui::makeLabel(looks::greyLabel(14, 0).text("温馨提示：具体流量使用以出账账单为准。"),
                      ui::Rect{20, 400, 400, 40});
    alertLabel->setTextColor(kWarningRed);
    // Zero lifts the limit on lines. The longer warning that refreshView may set has 32 full-width
    // characters, about 448 points at size 14, which is more than the label's 400.
    alertLabel->setNumberOfLines(0);
    disTinLabel =
        ui::makeLabel(looks::greyLabel(13, 0.4).text("以上数据仅供参考，不作为收费依据。"),
                      ui::Rect{20, 441, 400, 20});
    backgroundView->addSubview(alertLabel);
    backgroundView->addSubview(disTinLabel);

    // The pointer as laid out (kept hidden; its turning copy is shown), tag 1 its needle.
    pointView =
        std::make_shared<ui::View>(ui::Rect{227.5, 263.5 - kPointerHeight, 20, kPointerHeight});
    // The needle's y of 10 is the rest position that receiveDetailData reads into defaultHeight_.
    arrowImgView = ui::makeImageView(ui::Look(), ui::Rect{4, 10, 12, kPointerHeight - 10});
    arrowImgView->setTag(1);
    pointView->addSubview(arrowImgView);
    page->addSubview(pointView);

    _shadowButton = ui::Button::create(ui::ButtonType::Custom, {209, 228, 68, 68});
    // The shadow is only a picture, though it is a button larger than the one that lies on it, so
    // it takes no touches.
    _shadowButton->setUserInteractionEnabled(false);
    _shadowButton->setBackgroundImage(ui::Image::named("GPRS_BtnShadow.png"));
    // The centre is 217 + 20.5 by 243 + 20.5, that is 237.5 by 263.5. It coincides with the middle
    // of the pointer's bottom edge, 227.5 + 10 by 143.5 + 120. Moving either one alone would take
    // the pointer off its hub.
    changeBtn = ui::Button::create(ui::ButtonType::Custom, {217, 243, 41, 41});
    // The null sender reads as tag 0 in changeOne, which leads to switchMeal. The back and
    // close-hint tags must therefore not be 0.
    changeBtn->addTarget(ui::TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->changeOne(nullptr);
    });
    page->addSubview(_shadowButton);
    page->addSubview(changeBtn);

    trafficQuerySettingView = buildParameterPanel();
    controlView = buildHint();
}

// The hint is attached to the window's top view, not to this page, so it has to be taken down here
// or it would outlive the controller. It is null if loadView has not run.
GPRSDemandViewController::~GPRSDemandViewController() {
    if (controlView) controlView->removeFromSuperview();
}

// Captions, values and label members are three parallel lists read with one index, and
// copyParameter repeats the order of the members. A new row has to go to the same place in all
// four, and the counts of 7 and the tag range in pageButtonPressed must grow with them.
std::shared_ptr<ui::View> GPRSDemandViewController::buildParameterPanel() {
    auto panel = std::make_shared<ui::View>(ui::Rect{1, 70, 480, 600});
    panel->setBackgroundColor(ui::Color::white());
    auto back = ui::makeButton(
        ui::Look().tag(kBackTag).title("返回").textColor(ui::Color::rgb255(0, 102, 202)),
        {10, 14, 80, 34});
    back->addTarget(ui::TouchUpInside, bindWeak(&GPRSDemandViewController::pageButtonPressed));
    panel->addSubview(back);
    auto heading = ui::makeLabel(looks::greyLabel(18, 0.2).text("数据流量上网参数"),
                                 ui::Rect{100, 14, 280, 34});
    heading->setTextAlignment(ui::TextAlignment::Center);
    panel->addSubview(heading);
    const char* const captions[] = {"连接名称", "数据承载", "接入点名称", "接入点名称",
                                    "IP地址",   "主页",     "端口"};
    // Fixed texts: they do not come from the server's answer.
    const char* const values[] = {"澜川数据连接",
                                  "分组数据",
                                  "lcnet",
                                  "lcwap",
                                  "10.0.0.200",
                                  "http://wap.lanchuan.example",
                                  "80"};
    // Pointers to the members let the loop create each label and store it in its own field, where
    // copyParameter later reads the text.
    std::shared_ptr<ui::Label>* targets[] = {&connectionName,   &dataMode,    &accessPointName1,
                                             &accessPointName2, &IPAddresses, &homePage,
                                             &PortLab};
    for (int i = 0; i < 7; ++i) {
        // Rows are 66 points apart: the first at 80, the seventh at 80 + 6 * 66 = 476, with its
        // dividing line at 520, inside the panel's height of 600.
        const double y = 80 + i * 66;
        panel->addSubview(
            ui::makeLabel(looks::greyLabel(16, 0.4).text(captions[i]), ui::Rect{20, y, 110, 30}));
        *targets[i] =
            ui::makeLabel(looks::greyLabel(16, 0.2).text(values[i]), ui::Rect{130, y, 250, 30});
        panel->addSubview(*targets[i]);
        // The tag carries the row index, which copyParameter gets back by subtracting
        // kFirstCopyTag.
        auto copy = ui::makeButton(ui::Look()
                                       .tag(kFirstCopyTag + i)
                                       .title("复制")
                                       .textColor(ui::Color::white())
                                       .background(ui::Picture::stretched("smallbtP9.png", 5, 5)),
                                   {390, y, 70, 30});
        copy->addTarget(ui::TouchUpInside, bindWeak(&GPRSDemandViewController::pageButtonPressed));
        panel->addSubview(copy);
        panel->addSubview(ui::makeImageView(ui::Look().image(ui::Picture::plain("segmentLine.png")),
                                            ui::Rect{20, y + 44, 440, 1}));
    }
    return panel;
}

std::shared_ptr<ui::View> GPRSDemandViewController::buildHint() {
    auto hint = part("hint", ui::View::make());
    hint->setBackgroundColor(ui::Color{0, 0, 0, 0.6});
    upBtn = part("hintUp", ui::makeButton(ui::Look()
                                              .background(ui::Picture::plain("GPRS_hintUp.png"))
                                              .title("点击切换流量套餐")));
    // This button only displays its text. The hint is closed by the other one, whose tag travels
    // through pageButtonPressed to changeOne.
    upBtn->setUserInteractionEnabled(false);
    downBtn =
        part("hintDown", ui::makeButton(ui::Look()
                                            .tag(kCloseHintTag)
                                            .background(ui::Picture::plain("GPRS_hintDown.png"))
                                            .title("知道了")));
    downBtn->addTarget(ui::TouchUpInside, bindWeak(&GPRSDemandViewController::pageButtonPressed));
    hint->addSubview(upBtn);
    hint->addSubview(downBtn);
    return hint;
}

void GPRSDemandViewController::viewDidLoad() {
    shell::OverTimeViewController::viewDidLoad();
    auto self = std::static_pointer_cast<GPRSDemandViewController>(shared_from_this());
    setTitle("流量查询");
    backgroundImgView->setImage(ui::Picture::stretched("recipe.png", 0, 10).image());
    backgroundView->setBackgroundColor(ui::Color::clear());
    tableImgview->setImage(ui::Image::named("tablePic.png"));
    table_View->setBackgroundColor(ui::Color::clear());
    arrowImgView->setImage(ui::Image::named("tableArrow.png"));
    changeBtn->setBackgroundImage(ui::Image::named("GPRS_Btn.png"));
    changeBtn->setBackgroundImage(ui::Image::named("GPRS_BtnPressed.png"), ui::StateHighlighted);
    tableView_->setBackgroundColor(ui::Color::clear());
    tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    tableView_->setTableDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    // The position is the table row: row 0 appears only when detailSupported is set, and row 1
    // opens the parameter panel. Reordering these means changing didSelectRow, heightForRow and
    // cellForRow as well.
    btnArray = {"流量使用详情", "数据流量上网参数"};
    trafficQuerySettingView->addSubview(ui::makeImageView(
        ui::Look().image(ui::Picture::plain("news_segmentLine.png")), ui::Rect{0, 63, 490, 1}));
    // The laid-out pointer stays hidden and unturned as a master. Turning is done on a copy, so
    // the master's frame remains usable for making the next one.
    pointView->setHidden(true);
    pointViewY = copyOfPointer();
    view()->addSubview(pointViewY);
    // The copy was added last and would cover the hub. Raising the shadow first and the button
    // second leaves the button on top.
    view()->bringSubviewToFront(_shadowButton);
    view()->bringSubviewToFront(changeBtn);
}

// Makes an unturned, visible twin of the master pointer, whatever the master's own hidden state.
// Direct children that are image views are rebuilt with frame, picture and tag; other children are
// skipped. The tag has to be carried over because pointRotation finds the needle by tag 1.
std::shared_ptr<ui::View> GPRSDemandViewController::copyOfPointer() const {
    auto copy = std::make_shared<ui::View>(pointView->frame());
    copy->setBackgroundColor(pointView->backgroundColor());
    for (const auto& sub : pointView->subviews()) {
        auto picture = std::dynamic_pointer_cast<ui::ImageView>(sub);
        if (!picture) continue;
        auto twin = ui::makeImageView(ui::Look(), picture->frame());
        twin->setImage(picture->image());
        twin->setTag(picture->tag());
        copy->addSubview(twin);
    }
    copy->setHidden(false);
    return copy;
}

void GPRSDemandViewController::viewWillAppear(bool animated) {
    shell::OverTimeViewController::viewWillAppear(animated);
    // isFirstLoading_ leaves 0 only after an accepted answer. After a failed request the next
    // appearance asks again, while later visits to a filled page reuse what it shows.
    if (isFirstLoading_ != 0) return;
    // Hidden until the answer is in, so that the empty dial is not seen.
    view()->setHidden(true);
    requestDetailData();
}

void GPRSDemandViewController::requestDetailData() {
    CommonClass::showLoading();
    request(68, &GPRSDemandViewController::receiveDetailData);
}

void GPRSDemandViewController::receiveDetailData(std::shared_ptr<dataflow::DataStruct> result) {
    // Taken from the master, whose needle is not moved, before any pointer is turned. The needle
    // in the copy slides with the angle and would give a shifted base.
    defaultHeight_ = static_cast<int>(arrowImgView->frame().y());
    const core::Value* answer = acceptAnswer(result);
    // Without an accepted answer the page stays hidden and isFirstLoading_ stays 0.
    if (!answer) return;
    // The stored flag asks for the hint until changeOne clears it on closing. The superview test
    // keeps a hint that is already up from being added again.
    if (core::UserDefaults::standard().boolForKey(kFirstTouchKey) && !controlView->superview()) {
        if (auto top = topView()) top->addSubview(controlView);
    }
    view()->setHidden(false);
    isFirstLoading_ = 1;
    // Kept in a member because switchMeal reads the entries again on each press, long after this
    // call.
    receiveDic_value_ = *answer;
    refreshView();
}

void GPRSDemandViewController::refreshView() {
    const std::string extData = textOf(receiveDic_value_, "ExtData");
    // The text "Z" is shown as the placeholder "--.--"; anything else is read as a number and
    // written with two decimals.
    beyondLabel->setText(extData == "Z" ? "--.--" : twoDecimals(readNumber(extData)));
    const core::Value& entries = receiveDic_value_["MealInfoList"];
    // With no entries the used figure repeats the text of beyondLabel, the pointer leans 60
    // degrees to the left and the warning is hidden. The remaining figures are not touched.
    if (!entries.isArray() || entries.empty()) {
        usedLabel->setText(beyondLabel->text());
        pointRotation(-60);
        alertLabel->setHidden(true);
        tableView_->reloadData();
        return;
    }
    // switchMeal adds one before it reads, so starting from -1 shows entry 0.
    currCount_ = -1;
    // Must come before dailyFigures, which works from the texts that switchMeal writes into
    // usedLabel and remainLabel. The daily figures thus belong to entry 0, and later presses of
    // the change button leave them alone.
    switchMeal();

    // The server's date ("yyyy-MM-dd …"); the device's when the session has none.
    std::string now = CommonClass::getLocCommonDict().string("CurTime");
    // Ten characters cover "yyyy-MM-dd". In a shorter text the substr calls below could start past
    // the end and throw. "2024-03-15 08:00" gives 2024, 3 and 15.
    if (now.size() < 10) now = CommonClass::getCurrentTime();
    const int year = std::atoi(now.substr(0, 4).c_str());
    const int month = std::atoi(now.substr(5, 2).c_str());
    const int day = std::atoi(now.substr(8, 2).c_str());
    const DailyFigures daily = dailyFigures(extData, usedLabel->text(), remainLabel->text(), day,
                                            CommonClass::theDaysInYear(year, month));
    averageDailyLabel->setText(daily.average);
    suggestLabel->setText(daily.suggestion);
    // The offer view itself is not moved, so the positions below come out the same on each
    // refresh. With its y at 336, the table goes to 346 and the warning to 386 without the offer,
    // or to 376 and 416 below it. Either way one row of 40 points fits between the table's top and
    // the warning.
    const double offerY = recommendGPRSView->frame().y();
    ui::Rect table = tableView_->frame();
    alertLabel->setHidden(false);
    if (!daily.warn) {
        recommendGPRSView->setHidden(true);
        tableView_->setFrame({table.x(), offerY + 10, table.width(), 90});
        setY(alertLabel, offerY + 50);
    } else {
        recommendGPRSView->setHidden(false);
        alertLabel->setText("温馨提示：您的余量不足，请节约使用。具体流量使用以出账账单为准。");
        tableView_->setFrame({table.x(), offerY + 40, table.width(), 90});
        setY(alertLabel, tableView_->frame().y() + 40);
    }
    // Follows the warning wherever it was put: from y 386 and height 40 this gives 427, from 416
    // it gives 457.
    setY(disTinLabel, alertLabel->frame().y() + alertLabel->frame().height() + 1);
    tableView_->reloadData();
}

// Moves on to the next entry and wraps round: with three entries the presses show 0, 1, 2, then 0
// again. With no entries the labels and the pointer stay as they are.
void GPRSDemandViewController::switchMeal() {
    ++currCount_;
    const core::Value& entries = receiveDic_value_["MealInfoList"];
    if (!entries.isArray() || entries.empty()) return;
    if (currCount_ >= int(entries.size())) currCount_ = 0;
    const core::Value& entry = entries[size_t(currCount_)];
    totalLabel->setText(twoDecimals(readNumber(textOf(entry, "MealFreeResources"))));
    remainLabel->setText(twoDecimals(readNumber(textOf(entry, "SuRplus"))));
    usedLabel->setText(twoDecimals(readNumber(textOf(entry, "UsageAmount"))));
    // Entry 0 is presented as the overall total under a fixed title. The others show their own
    // MealName, which can be long, so the font may shrink to fit.
    if (currCount_ == 0) {
        titleLabel->setText("数据流量总量");
        titleLabel->setAdjustsFontSizeToFitWidth(false);
    } else {
        titleLabel->setText(textOf(entry, "MealName"));
        titleLabel->setAdjustsFontSizeToFitWidth(true);
    }
    // The dial is worked out from the label texts just written, so the percentage agrees with the
    // rounded figures on screen. The labels must be filled first.
    const DialFigures dial = dialFigures(totalLabel->text(), usedLabel->text());
    percentLabel->setText(dial.percentText);
    pointRotation(dial.angle);
}

// Takes degrees from upright, positive to the right. It needs pointViewY, so viewDidLoad must have
// run.
void GPRSDemandViewController::pointRotation(double degrees) {
    const double radians = degrees / 180 * kPi;
    // Turns the pointer about its bottom centre (the renderer turns about the view's centre).
    const double half = pointViewY->frame().height() / 2;
    // Rotation about the centre would carry the bottom middle away by half the height, and tx and
    // ty bring it back. With a height of 120, half is 60: at 60 degrees tx is about 52 and ty
    // about 30, at -60 degrees tx is about -52, and at 0 both are 0.
    ui::AffineTransform t = ui::AffineTransform::rotation(radians);
    t.tx = std::sin(radians) * half;
    t.ty = half - std::cos(radians) * half;
    pointViewY->setTransform(t);
    currDegree_ = degrees;
    if (auto needle = pointViewY->viewWithTag(1)) {
        // A fallback for a turn that comes before receiveDetailData has stored the rest position.
        if (defaultHeight_ <= 0) defaultHeight_ = static_cast<int>(needle->frame().y());
        double offset = 0;
        // The offset is added to the fixed rest position, not to the needle's present y, so
        // repeated turns do not add up. When pointerOffset returns false the needle keeps its
        // place.
        if (pointerOffset(degrees, offset)) setY(needle, defaultHeight_ + offset);
    }
    view()->bringSubviewToFront(_shadowButton);
    view()->bringSubviewToFront(changeBtn);
}

// The views that give way to the parameter panel. pointView is left out on purpose: it stays
// hidden, and showing it with the others would put a second, unturned pointer on the dial.
std::vector<std::shared_ptr<ui::View>> GPRSDemandViewController::dialViews() const {
    return {backgroundImgView, backgroundView, titleLabel,   pointViewY,
            table_View,        changeBtn,      _shadowButton};
}

void GPRSDemandViewController::showDial(bool shown) {
    for (const auto& v : dialViews()) v->setHidden(!shown);
}

// Serves three senders, told apart by tag: the panel's back button, the hint's close button and,
// for any other tag or a null sender, the change button.
void GPRSDemandViewController::changeOne(const ui::View* sender) {
    const int tag = sender ? sender->tag() : 0;
    if (tag == kBackTag) {
        showDial(true);
        fadePage(*view(), ui::Transition::kFromLeft, "");
        trafficQuerySettingView->removeFromSuperview();
    } else if (tag == kCloseHintTag) {
        controlView->removeFromSuperview();
        // Clearing the flag keeps receiveDetailData from putting the hint up again, and
        // synchronize stores the choice straight away.
        core::UserDefaults::standard().setBool(kFirstTouchKey, false);
        core::UserDefaults::standard().synchronize();
    } else {
        switchMeal();
    }
}

void GPRSDemandViewController::copyParameter(int tag) {
    const std::shared_ptr<ui::Label> labels[] = {connectionName,   dataMode,    accessPointName1,
                                                 accessPointName2, IPAddresses, homePage,
                                                 PortLab};
    // kFirstCopyTag + 3 gives index 3, the second access point name. pageButtonPressed passes only
    // tags of the seven rows; the range test guards the array against other callers.
    const int index = tag - kFirstCopyTag;
    if (index >= 0 && index < 7) ui::Pasteboard::general().setString(labels[index]->text());
    CommonClass::presentAlert("复制成功！");
}

void GPRSDemandViewController::goGPRSRecommendView() {
    // A product code that is already kept opens the catalogue at once, with no request.
    if (auto code = PackageRoutes::keptProduct("gprsCode")) {
        gotoManage(code);
        return;
    }
    CommonClass::getLocCommonDict().set("interActCode", "gprs");
    CommonClass::showLoading();
    request(203, &GPRSDemandViewController::receiveGprsData);
}

void GPRSDemandViewController::receiveGprsData(std::shared_ptr<dataflow::DataStruct> result) {
    // A missing result and a refused one both end the loading display, but only a refused one has
    // something to put in an alert.
    if (!result || result->intReturn() != 0) {
        CommonClass::disappearLoading();
        if (result) showErrorAlert(*result);
        return;
    }
    // The code is looked up again in PackageRoutes, not taken from the result. It may still be
    // absent, and then the empty optional is passed on to openCatalogue.
    gotoManage(PackageRoutes::keptProduct("gprsCode"));
}

void GPRSDemandViewController::gotoManage(const std::optional<std::string>& productCode) {
    PackageRoutes::openCatalogue(productCode);
}

double GPRSDemandViewController::heightForRow(ui::TableView&, const ui::IndexPath& ip) {
    // Without detail support row 0 shrinks to nothing instead of being dropped, so the parameter
    // row keeps index 1, which didSelectRow tests for.
    return ip.row == 0 && !detailSupported ? 0 : 40;
}

std::shared_ptr<ui::TableViewCell> GPRSDemandViewController::cellForRow(ui::TableView&,
                                                                        const ui::IndexPath& ip) {
    // Each call builds a new cell, so nothing set here has to be undone for reuse.
    auto cell = shell::MoreViewCell::fromInterfaceFile("cellIdentifier");
    cell->setFrame({0, 0, 400, 45});
    cell->titleImgView()->setFrame({0, 0, 485, 1});
    cell->titleImgView()->setImage(ui::Image::named("segmentLine.png"));
    cell->titleLabel()->setFrame({0, 9.5, 155, 21});
    cell->titleLabel()->setTextColor(ui::Color{0.2, 0.2, 0.2, 1});
    cell->titleLabel()->setFont(ui::Font::systemFont(16));
    cell->detailLabel()->setHidden(true);
    cell->detailImgView()->setImage(ui::Image::named("grid_upArrow_bill.png"));
    cell->detailImgView()->setFrame({365, 8.5, 25, 25});
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    if (ip.row >= 0 && ip.row < int(btnArray.size()))
        cell->titleLabel()->setText(btnArray[size_t(ip.row)]);
    // Each row draws a line along its top edge; the last one adds a line near its foot to close
    // the list.
    if (ip.row == int(btnArray.size()) - 1)
        cell->contentView()->addSubview(ui::makeImageView(
            ui::Look().image(ui::Picture::plain("segmentLine.png")), ui::Rect{0, 38, 485, 1}));
    cell->setBackgroundColor(ui::Color::clear());
    // Uses the same condition as heightForRow, and the two must change together: a cell of height
    // 0 that was not hidden could still draw its contents over row 1.
    cell->setHidden(ip.row == 0 && !detailSupported);
    return cell;
}

void GPRSDemandViewController::didSelectRow(ui::TableView&, const ui::IndexPath& ip) {
    if (ip.row != 1) return;
    // The reverse of the back branch in changeOne. The dial's views are hidden, not removed, so
    // their figures and the pointer's angle are still there on return.
    showDial(false);
    fadePage(*view(), ui::Transition::kFromRight, "easeInEaseOut");
    view()->addSubview(trafficQuerySettingView);
}

void GPRSDemandViewController::willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation,
                                                                         double) {
    // The turning pointer is made again from the laid-out one.
    if (pointViewY) pointViewY->removeFromSuperview();
    // The copy starts unturned and on top of everything, so the steps after it restore what it
    // lost. Its visibility follows backgroundView, which is hidden while the parameter panel is
    // open. pointRotation then sets the remembered angle and lifts the shadow and the change
    // button above it again.
    pointViewY = copyOfPointer();
    view()->addSubview(pointViewY);
    pointViewY->setHidden(backgroundView->isHidden());
    pointRotation(currDegree_);
}

}  // namespace queries::package
