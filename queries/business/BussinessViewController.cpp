/*
 * Lets a subscriber browse services and order one. A table lists the first-level entries (code
 * 30); an entry is either a product, whose description is fetched at once (code 70), or a
 * directory, whose products come with code 30 again and become wrapping rows of buttons. The
 * description shows in a web view above an order button, which sends code 2001 after a
 * confirmation or goes through the login first. Requests draw on state set beforehand, in members
 * that valueForKey exposes or in the session, so that state must be written before each request
 * call.
 */
#include "queries/business/BussinessViewController.h"

#include "DataFlow/CommonClass.h"
#include "shell/ShellScreens.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextMetrics.h"
#include "shell/widgets/AsyncImageView.h"
#include "shell/widgets/BusinessViewCell.h"

#include <algorithm>
#include <cmath>

namespace queries {

using dataflow::CommonClass;

namespace {

// With this value in LocProvince no list is requested, and viewWillAppear shows the default
// picture instead.
constexpr const char* kNoProvince = "9999";
// A button whose right edge would reach this x goes to the next row.
constexpr double kFlowWidth = 478;
// One row is a button 45 points high and a gap of 14.
constexpr double kRowStep = 59;

std::shared_ptr<shell::SidePanel> businessSidePanel() {
    return shell::ShellServices::shared().sidePanel();
}

std::string businessSession(std::string_view key) {
    return CommonClass::getLocCommonDict().string(key);
}

// Returns a reference, so the row must outlive its use.
const std::string& text(const core::Value& row, const char* key) {
    return row[key].asString();
}

ui::Color businessGrey(double g) {
    return {g, g, g, 1};
}

// A product button's picture ("packageBtnPressed.png" for the chosen product), stretched
// with caps of half its size: its rounded edge keeps its one or two points whatever the
// title's width, instead of widening with the button up to the title's first and last letter.
ui::ImagePtr productButtonPicture(bool chosen) {
    // A picture 20 pixels wide gets a cap of 10, so only its middle stretches. The result is null
    // when the picture is missing.
    const auto picture = ui::Image::named(chosen ? "packageBtnPressed.png" : "packageBtn.png");
    if (!picture) return nullptr;
    return picture->stretchableImage(picture->pixelWidth() / 2, picture->pixelHeight() / 2);
}

// Forwards the button flow's scrolling to the screen without keeping it alive.
class FlowScrollDelegate : public ui::ScrollViewDelegate {
  public:
    explicit FlowScrollDelegate(std::weak_ptr<ui::ViewController> screen)
        : screen_(std::move(screen)) {}
    void scrollViewDidScroll(ui::ScrollView& view) override {
        // Scrolling of a view with another tag is ignored, so viewDidLoad has to give the button
        // container its tag.
        if (view.tag() != BussinessViewController::kBtnContainerTag) return;
        if (auto s = std::dynamic_pointer_cast<BussinessViewController>(screen_.lock()))
            s->btnContainerDidScroll();
    }

  private:
    std::weak_ptr<ui::ViewController> screen_;
};

}  // namespace

namespace {

// The first rectangle of a part is for portrait and the second for landscape. Parts after the
// background are placed inside it, so their positions count from its corner: the table takes x 0
// to 234, the line starts at 233 and the buttons at 249.
const ui::Layout kBusinessLayout{
    {"background", {15, 15, 742, 928}, {15, 15, 742, 672}},
    {"table", {0, 10, 234, 905}, {0, 10, 234, 655}},
    {"segmentLine", {233, 0, 9, 928}, {233, 0, 9, 672}},
    {"buttons", {249, 15, 477, 249}, {249, 15, 477, 249}},
};
// The detail panel, its page and the order button take their places by the kind of the
// chosen entry: a product ordered at once, or a directory whose products are buttons above
// the panel. In portrait the order button stands ten points below the page.
const ui::Layout kProductDetail{
    {"detailPanel", {262, 30, 485, 700}, {262, 30, 485, 500}},
    {"detail", {10, 53, 470, 550}, {10, 53, 470, 365}},
    {"order", {23, 613, 440, 45}, {23, 412, 440, 45}},
};
// The panel starts at 302 to clear the buttons, which end at 264, and the dividing line at 280. A
// product without buttons uses the room from 30 on.
const ui::Layout kDirectoryDetail{
    {"detailPanel", {262, 302, 485, 600}, {262, 302, 485, 380}},
    {"detail", {10, 53, 470, 450}, {10, 53, 470, 260}},
    {"order", {23, 513, 440, 45}, {23, 322, 440, 45}},
};
// The default picture over the background, laid out while it is shown.
const ui::LayoutRow kDefaultPicture{"defaultPicture", {15, 15, 742, 925}, {15, 15, 742, 672}};

}  // namespace

const ui::Layout& BussinessViewController::layoutTable() {
    return kBusinessLayout;
}

BussinessViewController::BussinessViewController()
    : shell::OverTimeViewController("BussinessViewController") {
    // The directory places hold until applyChirpa learns the kind of the chosen entry.
    addLayout(kBusinessLayout);
    addLayout(kDirectoryDetail);
    provinceChange_ = core::NotificationCenter::defaultCenter().addObserver(
        "ProvinceChange", nullptr, [this](const core::Notification&) {
            // The weak pointer is made when the notification arrives, because inside the
            // constructor no shared_ptr owns the object yet.
            std::weak_ptr<ui::ViewController> weak = weak_from_this();
            auto run = [weak] {
                if (auto s = std::dynamic_pointer_cast<BussinessViewController>(weak.lock()))
                    s->posterDidSomething();
            };
            // The reload touches views, so a notification from another thread is posted to the
            // main loop. The weak pointer covers the case that the screen is gone by then.
            if (core::RunLoop::isMainThread())
                run();
            else
                core::RunLoop::main().post(run);
        });
}

BussinessViewController::~BussinessViewController() {
    // The observer captured a bare this, so it is dropped before the other members are destroyed.
    provinceChange_.reset();
}

std::shared_ptr<BussinessViewController> BussinessViewController::self() {
    return std::static_pointer_cast<BussinessViewController>(shared_from_this());
}

void BussinessViewController::viewDidLoad() {
    shell::OverTimeViewController::viewDidLoad();
    backgroundView_ = part("background", ui::View::make());
    backgroundView_->setBackgroundColor(ui::Color::white());
    view()->addSubview(backgroundView_);

    tableView_value_ = part("table", std::make_shared<ui::TableView>());
    tableView_value_->setDataSource(std::dynamic_pointer_cast<ui::TableViewDataSource>(self()));
    tableView_value_->setTableDelegate(std::dynamic_pointer_cast<ui::TableViewDelegate>(self()));
    tableView_value_->setTableFooterView(ui::View::make(ui::Rect{}));
    backgroundView_->addSubview(tableView_value_);

    segmentLine1_ = part("segmentLine", std::make_shared<ui::ImageView>());
    if (auto img = ui::Image::named("segmentLine1.png"))
        segmentLine1_->setImage(img->stretchableImage(0, 5));
    backgroundView_->addSubview(segmentLine1_);

    btnContainerView_ = part("buttons", std::make_shared<ui::ScrollView>());
    // FlowScrollDelegate recognises the container by this tag; without it no further pages would
    // be asked for.
    btnContainerView_->setTag(kBtnContainerTag);
    scrollDelegate_ = std::make_shared<FlowScrollDelegate>(weak_from_this());
    btnContainerView_->setDelegate(scrollDelegate_);
    backgroundView_->addSubview(btnContainerView_);

    // This line has a fixed frame and is in no layout table. It divides the buttons from the panel
    // and is hidden for a product that has no buttons.
    segmentLine2_ = std::make_shared<ui::ImageView>(ui::Rect{249, 280, 477, 2});
    segmentLine2_->setImage(ui::Image::named("segmentLine2.png"));
    backgroundView_->addSubview(segmentLine2_);

    manageDetailView_ = part("detailPanel", ui::View::make());
    manageDetailView_->setBackgroundColor(ui::Color::clear());
    introLable_ = std::make_shared<ui::Label>(ui::Rect{10, 10, 470, 35});
    introLable_->setFont(ui::Font::boldSystemFont(20));
    introLable_->setTextColor(businessGrey(0.2));
    introLable_->setBackgroundColor(ui::Color::clear());
    manageDetailView_->addSubview(introLable_);
    // A product's description shows as a web page: the engine loads on a worker (tried again
    // after a failure); until then the view shows its load as under way.
    ui::WebView::prepareEngine();
    detailView_ = part("detail", std::make_shared<ui::WebView>());
    detailView_->setBackgroundColor(ui::Color::clear());
    detailView_->setOpaque(false);
    detailView_->setBounces(false);
    manageDetailView_->addSubview(detailView_);
    transactBtn_ = part("order", ui::Button::create(ui::ButtonType::Custom, {}));
    if (auto img = ui::Image::named("LoginView_LoginBtn.png"))
        transactBtn_->setBackgroundImage(img->stretchableImage(5, 5));
    if (auto img = ui::Image::named("LoginView_LoginBtnPressed.png"))
        transactBtn_->setBackgroundImage(img->stretchableImage(5, 5), ui::StateHighlighted);
    transactBtn_->setTitle("立即办理");
    transactBtn_->setTitleColor(ui::Color::white());
    transactBtn_->setTitleColor(ui::Color::white(), ui::StateHighlighted);
    transactBtn_->titleLabel()->setFont(ui::Font::boldSystemFont(18));
    // The button belongs to the screen, so its action holds the screen weakly; a strong pointer
    // would keep both alive.
    transactBtn_->addTarget(ui::TouchUpInside, [weak = weak_from_this()] {
        if (auto s = std::dynamic_pointer_cast<BussinessViewController>(weak.lock()))
            s->dealBusiness();
    });
    manageDetailView_->addSubview(transactBtn_);
    backgroundView_->addSubview(manageDetailView_);
    // Nothing shows before data arrives: receiveFirstLevelData uncovers the background and
    // receiveThirdLevelData the detail panel.
    backgroundView_->setHidden(true);
    manageDetailView_->setHidden(true);
}

// Exposes the two values that tell the requests with code 30 apart. The directory code is empty
// for the first level and holds the opened directory's ProductId for the second; the page number
// counts from 1.
core::Value BussinessViewController::valueForKey(std::string_view key) const {
    if (key == "bussinessDirCode_") return core::Value(bussinessDirCode_value_);
    if (key == "currPage_") return core::Value(std::int64_t(currPage_value_));
    return shell::OverTimeViewController::valueForKey(key);
}

void BussinessViewController::viewWillAppear(bool animated) {
    shell::OverTimeViewController::viewWillAppear(animated);
    const bool defaultShown = defaultImg_ && defaultImg_->superview();
    // A value of 0 or less means the list has yet to be loaded, and a default picture still on
    // show means the province was missing last time. A pending order (isReadyManage_) skips the
    // reload, which would lose the chosen product.
    if ((isNeedForRequest_value_ <= 0 || defaultShown) && !isReadyManage_) {
        if (businessSession("LocProvince") == kNoProvince) {
            showMyDefaultImg(true);
        } else {
            CommonClass::showLoading();
            requestFirstLevelData();
        }
        if (isNeedForRequest_value_ == -1) isNeedForRequest_value_ = 0;
    }
    // From here on the user is coming back from the login that dealBusiness opened for an order.
    if (!isReadyManage_) return;
    auto panel = businessSidePanel();
    // The order goes on only if the login succeeded and the panel still has the count of 3 that
    // dealBusiness gave it. Otherwise the pending order is dropped below.
    if (!CommonClass::isGuest() && businessSession("loginType") != "2" && panel &&
        panel->loginGridCount_() == 3) {
        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        // isReadyManage_ stays true during the half second, because dealBusiness needs it to know
        // that it must compare provinces.
        core::RunLoop::main().after(std::chrono::milliseconds(500), [weak] {
            if (auto s = std::dynamic_pointer_cast<BussinessViewController>(weak.lock()))
                s->dealBusiness();
        });
    } else {
        isReadyManage_ = false;
    }
}

void BussinessViewController::posterDidSomething() {
    auto panel = businessSidePanel();
    // A province change matters here only while the side panel's current section is 3.
    if (!panel || panel->currentSection() != 3) return;
    CommonClass::showLoading();
    // Marks the list as not loaded, so a code passed to requestGprsData in the meantime is kept
    // until the new list has come.
    isNeedForRequest_value_ = 0;
    requestFirstLevelData();
}

void BussinessViewController::requestFirstLevelData() {
    firstLevelPage_ = 0;
    // Returns before anything is cleared, so the present lists stay as they are.
    if (businessSession("LocProvince") == kNoProvince) return;
    // Called for its effect: it loads the view if need be, since the lines below use parts that
    // viewDidLoad creates.
    view();
    // The empty code is what makes the coming request one for the first level.
    bussinessDirCode_value_.clear();
    currPage_value_ = 1;
    buttonTag_value_ = 100;
    firstLevel_.clear();
    showMyDefaultImg(false);
    backgroundView_->setHidden(true);
    manageDetailView_->setHidden(true);
    request(30, &BussinessViewController::receiveFirstLevelData);
}

// Fills the table and opens one entry: the one asked for through requestGprsData if there is such
// a code, or else the first.
void BussinessViewController::receiveFirstLevelData(std::shared_ptr<dataflow::DataStruct> data) {
    if (!data || data->intReturn() != 0) {
        CommonClass::disappearLoading();
        // A failure also forgets the entry that was waiting to be opened, so it does not pop up
        // after a later reload.
        guideDirCode_.clear();
        if (data) showErrorAlert(*data);
        return;
    }
    const core::Value& answer = data->arrayReturnData();
    ++firstLevelPage_;
    isNeedForRequest_value_ = 1;
    totalCount_ = int(answer["TotalPdct"].asInteger());
    for (const auto& row : answer["BusinessList"].asArray()) firstLevel_.push_back(row);
    if (firstLevel_.empty()) {
        CommonClass::disappearLoading();
        return;
    }
    backgroundView_->setHidden(false);
    // The buttons stay hidden until a directory's products have arrived; a product entry has none.
    btnContainerView_->setHidden(true);
    tableView_value_->reloadData();
    clearButtons();
    // isNeedForRequest_value_ became 1 above, so requestGprsData looks the code up now instead of
    // storing it again. The return keeps the first entry from being opened as well.
    if (!guideDirCode_.empty()) {
        const std::string guided = guideDirCode_;
        requestGprsData(guided);
        guideDirCode_.clear();
        return;
    }
    // Only the first answer after a reset opens an entry; a later one just adds rows.
    if (firstLevelPage_ > 1) return;
    const core::Value& first = firstLevel_.front();
    applyChirpa(first);
    if (isChirpa_) {
        requestDetail(text(first, "ProductId"), text(first, "ProductName"));
    } else {
        // Set before the request, because the code it exposes chooses the directory to list.
        bussinessDirCode_value_ = text(first, "ProductId");
        requestSecondLevel(false);
    }
    tableView_value_->selectRow({0, 0}, false, ui::TableViewScrollPosition::Middle);
}

// Type "1" is a product that can be ordered at once; any other type is treated as a directory.
void BussinessViewController::applyChirpa(const core::Value& row) {
    isChirpa_ = text(row, "ProductType") == "1";
    segmentLine2_->setHidden(isChirpa_);
    // The next layout places the detail for this kind.
    addLayout(isChirpa_ ? kProductDetail : kDirectoryDetail);
}

void BussinessViewController::requestDetail(const std::string& productId,
                                            const std::string& title) {
    // The member keeps the code for dealProcess, which writes it to the session once more before
    // ordering. The title set below also serves as the product's name when there is no button for
    // it.
    businessDetailCode_value_ = productId;
    CommonClass::getLocCommonDict().set("bussinessDirCode", productId);
    introLable_->setText(title);
    request(70, &BussinessViewController::receiveThirdLevelData);
}

// Setting alreadyPage_ to 0 makes the next answer count as a first page: it replaces the list, and
// a failure is reported. Callers pass false when the busy indicator is already up.
void BussinessViewController::requestSecondLevel(bool busy) {
    currPage_value_ = 1;
    secondTotalCount_ = 0;
    alreadyPage_ = 0;
    if (busy) CommonClass::showLoading();
    request(30, &BussinessViewController::receiveSecondLevelData);
}

// Empties the buttons and their data together, as buildButtons takes both by the same index.
void BussinessViewController::clearButtons() {
    for (const auto& b : btnContainerArray_) b->removeFromSuperview();
    btnContainerArray_.clear();
    secondLevel_.clear();
}

void BussinessViewController::didSelectRow(ui::TableView&, const ui::IndexPath& ip) {
    if (ip.row < 0 || std::size_t(ip.row) >= firstLevel_.size()) return;
    chooseFirstLevel(firstLevel_[std::size_t(ip.row)]);
}

void BussinessViewController::chooseFirstLevel(const core::Value& row) {
    const std::string& id = text(row, "ProductId");
    // Choosing the open directory again keeps its buttons and only takes down a busy indicator
    // that a caller may have put up.
    if (id == bussinessDirCode_value_) {
        CommonClass::disappearLoading();
        return;
    }
    // Must go before a product is opened: orderedName prefers a button with the chosen tag and
    // would otherwise name a product of the directory just left.
    clearButtons();
    applyChirpa(row);
    CommonClass::showLoading();
    btnContainerView_->setHidden(true);
    manageDetailView_->setHidden(true);
    bussinessDirCode_value_ = id;
    if (isChirpa_)
        requestDetail(id, text(row, "ProductName"));
    else
        requestSecondLevel(false);
}

// Opens the first-level entry with this code. If the list is not loaded yet, the code is stored
// and receiveFirstLevelData opens it when the list comes.
void BussinessViewController::requestGprsData(const std::string& productId) {
    if (!productId.empty() && isNeedForRequest_value_ < 1) {
        CommonClass::disappearLoading();
        guideDirCode_ = productId;
        return;
    }
    auto it = std::find_if(firstLevel_.begin(), firstLevel_.end(), [&](const core::Value& row) {
        return text(row, "ProductId") == productId;
    });
    // A code that is not in the list leaves the present choice alone.
    if (it == firstLevel_.end()) {
        CommonClass::disappearLoading();
        return;
    }
    // Can only stop an empty code, since a non-empty one has already returned above in this state.
    if (isNeedForRequest_value_ <= 0) return;
    // The distance from the start of the list is the table row, as the table shows firstLevel_ in
    // order.
    const int row = int(it - firstLevel_.begin());
    tableView_value_->selectRow({0, row}, true, ui::TableViewScrollPosition::Bottom);
    chooseFirstLevel(*it);
}

void BussinessViewController::receiveSecondLevelData(std::shared_ptr<dataflow::DataStruct> data) {
    if (alreadyPage_ < 1) manageDetailView_->setHidden(true);
    // Cleared before the answer is judged, so a failed page does not block the next attempt to
    // load it.
    isLoading_ = 0;
    // A failed further page stays silent, so scrolling asks again.
    const core::Value* accepted = acceptAnswer(
        data, alreadyPage_ >= 1 ? shell::OnFailure::silently(true) : shell::OnFailure{});
    if (!accepted) return;
    const core::Value& answer = *accepted;
    ++alreadyPage_;
    secondTotalCount_ = int(answer["TotalPdct"].asInteger());
    // The first page replaces what was there and later pages are added behind it.
    if (alreadyPage_ == 1) secondLevel_.clear();
    for (const auto& row : answer["BusinessList"].asArray()) secondLevel_.push_back(row);
    // buildButtons takes the first button without a check, so an empty list must end here.
    if (secondLevel_.empty()) {
        CommonClass::disappearLoading();
        return;
    }
    btnContainerView_->setHidden(false);
    buildButtons();
}

// Places buttons from left to right and starts a new row when one does not fit. Titles 60, 200 and
// 220 wide give buttons of 75, 208 and 228: the first two stand at x 0 and 85, the third would run
// from 303 to 531, so it goes to x 0, y 59, and the row count is 2.
std::vector<ui::Rect> BussinessViewController::flowLayout(const std::vector<double>& titleWidths,
                                                          int* rows) {
    std::vector<ui::Rect> frames;
    double x = 0, y = 0;
    int count = 1;
    for (double title : titleWidths) {
        // Eight points of padding are added to the title, and 75 is the least width, which an
        // empty title gets too.
        double width = std::max(75.0, std::floor(title + 8));
        if (x + width >= kFlowWidth) {
            x = 0;
            y += kRowStep;
            ++count;
        }
        frames.push_back({x, y, width, 45});
        x += width + 10;
    }
    if (rows) *rows = count;
    return frames;
}

// Rebuilds every button from the whole second-level list, because the frames of a further page
// depend on where the earlier buttons end.
void BussinessViewController::buildButtons() {
    for (const auto& b : btnContainerArray_) b->removeFromSuperview();
    btnContainerArray_.clear();
    const ui::Font font = ui::Font::boldSystemFont(16);
    std::vector<double> widths;
    for (const auto& row : secondLevel_) {
        const std::string& title = text(row, "ProductName");
        widths.push_back(
            title.empty() ? 0 : ui::TextMetrics::current().measure(title, font, 5000).width);
    }
    int rows = 1;
    const auto frames = flowLayout(widths, &rows);
    for (std::size_t i = 0; i < secondLevel_.size(); ++i) {
        auto button = ui::Button::create(ui::ButtonType::Custom, frames[i]);
        button->setTitle(text(secondLevel_[i], "ProductName"));
        // The tag is the product's numeric id. It identifies the chosen button, and
        // detailButtonPressed turns it back into the code it requests.
        button->setTag(int(secondLevel_[i]["ProductId"].asInteger()));
        button->setBackgroundImage(productButtonPicture(i == 0));
        button->setTitleColor(businessGrey(0.4));
        button->titleLabel()->setFont(font);
        button->setBackgroundColor(ui::Color::clear());
        button->titleLabel()->setBackgroundColor(ui::Color::clear());
        // The button keeps its own action, so the action must hold the button weakly or it could
        // not be freed.
        std::weak_ptr<ui::Button> weakButton = button;
        button->addTarget(ui::TouchUpInside, [weak = weak_from_this(), weakButton] {
            auto s = std::dynamic_pointer_cast<BussinessViewController>(weak.lock());
            if (auto b = weakButton.lock(); s && b) s->detailButtonPressed(b);
        });
        btnContainerArray_.push_back(button);
        btnContainerView_->addSubview(button);
    }
    // Two rows give a height of 118, which btnContainerDidScroll also uses to tell how near the
    // end is.
    btnContainerView_->setContentSize({477, rows * kRowStep});
    // Every page that arrives selects the first entry again.
    const auto& first = btnContainerArray_.front();
    buttonTag_value_ = first->tag();
    requestDetail(text(secondLevel_.front(), "ProductId"), first->currentTitle());
}

void BussinessViewController::btnContainerDidScroll() {
    const double offset = btnContainerView_->contentOffset().y;
    const double height = btnContainerView_->contentSize().height;
    // Asks for more when the offset comes within 400 of the content's height. Ten rows make 590,
    // so that is past 190, while the scrolling ends at 341 (590 - 249). isLoading_ stops the many
    // scroll events from sending the same request again, and the total stops it once all products
    // are here.
    if (offset > height - 400 && int(secondLevel_.size()) < secondTotalCount_ && isLoading_ == 0) {
        // With one page received this asks for page 2. The count only rises on success, so a
        // failed page is asked for again under the same number.
        currPage_value_ = alreadyPage_ + 1;
        isLoading_ = 1;
        request(30, &BussinessViewController::receiveSecondLevelData);
    }
}

void BussinessViewController::detailButtonPressed(const std::shared_ptr<ui::Button>& button) {
    // The product is already chosen, so neither a request nor a repaint is needed.
    if (button->tag() == buttonTag_value_) return;
    // Stored before the loop below, which paints the button with this tag as chosen and all others
    // as plain.
    buttonTag_value_ = button->tag();
    CommonClass::showLoading();
    manageDetailView_->setHidden(true);
    requestDetail(std::to_string(buttonTag_value_), button->currentTitle());
    for (const auto& b : btnContainerArray_)
        b->setBackgroundImage(productButtonPicture(b->tag() == buttonTag_value_));
}

void BussinessViewController::receiveThirdLevelData(std::shared_ptr<dataflow::DataStruct> data) {
    CommonClass::disappearLoading();
    if (!data || data->intReturn() != 0) {
        // Hides the panel, as its heading already names the new product while the page still holds
        // the former description.
        manageDetailView_->setHidden(true);
        if (data) showErrorAlert(*data);
        return;
    }
    manageDetailView_->setHidden(false);
    detailView_->loadHTMLString(data->arrayReturnData()["ProductContent"].asString());
    loadDirectionView();
}

// Gives the name used in the confirmation: the title of the chosen button, or the panel's heading
// when no button matches, as for a product ordered straight from the table.
std::string BussinessViewController::orderedName() const {
    for (const auto& b : btnContainerArray_)
        if (b->tag() == buttonTag_value_) return b->currentTitle();
    return introLable_->text();
}

// Can run twice for one order. A user who is not logged in is sent to the login and the order is
// marked as pending; viewWillAppear then calls this again to ask for the confirmation.
void BussinessViewController::dealBusiness() {
    auto panel = businessSidePanel();
    if (!CommonClass::isGuest() && businessSession("loginType") != "2") {
        if (panel) panel->setLoginGridCount_(0);
        // An order started while logged in needs no comparison. One resumed after the login goes
        // on only if the province is still the one it was chosen in, since the list belongs to
        // that province.
        if (!isReadyManage_ || bussinessProvinceId_ == businessSession("LocProvince")) {
            isReadyManage_ = false;
            auto alert =
                ui::AlertView::create("", "尊敬的用户，您将办理" + orderedName() + "，确定吗？",
                                      alertDelegate(), "取消", {"确定"});
            alert->setTag(kConfirmTag);
            alert->show();
        } else {
            isReadyManage_ = false;
            auto alert = ui::AlertView::create("",
                                               "尊敬的用户，您登录的省份与业务办理所选的省份不一致"
                                               "，本次业务办理失败。点击确定将跳转至"
                                               "登录号码所属省份进行业务办理",
                                               alertDelegate(), "确定");
            alert->setTag(kProvinceTag);
            alert->show();
        }
        return;
    }
    isReadyManage_ = true;
    CommonClass::getLocCommonDict().set("loginType", "2");
    // Noted before the login opens, because the login may change the session's province.
    bussinessProvinceId_ = businessSession("LocProvince");
    if (panel) {
        // viewWillAppear looks for this 3 before it resumes the order, and a resumed order sets it
        // back to 0.
        panel->setLoginGridCount_(3);
        panel->setSecondGridCount(0);
        panel->goLoginView(-1);
    }
}

void BussinessViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    shell::OverTimeViewController::alertViewClickedButtonAtIndex(alert, index);
    // Index 1 is "确定" in the confirmation; "取消" has index 0 and sends nothing.
    if (alert.tag() == kConfirmTag && index == 1) dealProcess();
}

// The product's name and code go into the session before the order is sent. The code is the one
// requestDetail last stored, so it is the product on the panel.
void BussinessViewController::dealProcess() {
    CommonClass::getLocCommonDict().set("SecondBackName", introLable_->text());
    CommonClass::getLocCommonDict().set("bussinessDirCode", businessDetailCode_value_);
    CommonClass::showLoading();
    request(2001, &BussinessViewController::receiveProductData);
}

void BussinessViewController::receiveProductData(std::shared_ptr<dataflow::DataStruct> data) {
    CommonClass::disappearLoading();
    if (!data) return;
    // This code means that the result will follow by text message, so it has to be tested before
    // the branch that reports other nonzero codes as errors.
    if (data->intReturn() == -4) {
        ui::AlertView::create(
            "",
            "尊敬的用户您好，受理结果会以短信形式下发至您的手机上，您也可通过已定业务"
            "查询来确认变更套餐信息",
            {}, "知道了")
            ->show();
    } else if (data->intReturn() != 0) {
        showErrorAlert(*data);
    } else {
        auto alert = ui::AlertView::create(
            "",
            "尊敬的用户，您的" + introLable_->text() +
                "办理已成功受理，部分业务会再给您下发二次确认的短信，请注意查收并进行回复确认，您也"
                "可以通过已订业务查询办理状态",
            {}, "知道了");
        alert->setTag(kAcceptedTag);
        alert->show();
    }
}

int BussinessViewController::numberOfRows(ui::TableView&, int) {
    return int(firstLevel_.size());
}

std::shared_ptr<ui::TableViewCell> BussinessViewController::cellForRow(ui::TableView& table,
                                                                       const ui::IndexPath& ip) {
    static const std::string kIdentifier = "BusinessCellIdentifier";
    auto cell = std::dynamic_pointer_cast<shell::BusinessViewCell>(
        table.dequeueReusableCell(kIdentifier));
    // Fonts, colours and fixed frames are set once for a new cell. Everything below this block
    // depends on the row and is set on reused cells too.
    if (!cell) {
        cell = shell::BusinessViewCell::fromInterfaceFile(kIdentifier);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Blue);
        // The labels end at the row's edge: the list is narrower than the cell's layout.
        const double room = std::max(0.0, table.bounds().width() - 60);
        const auto& name = cell->productNameLabel();
        // In a list 234 points wide 174 are left after the 60 for the icon, so the name gets 174
        // and not 180.
        name->setFrame({60, 7, std::min(180.0, room), 25});
        name->setTextColor(businessGrey(0.2));
        name->setFont(ui::Font::withName("Helvetica-Bold", 18));
        const auto& intro = cell->productIntroLabel();
        intro->setTextColor(businessGrey(0.6));
        intro->setFont(ui::Font::withName("Helvetica-Bold", 12));
        intro->setNumberOfLines(0);
        cell->iconImgView()->setFrame({10, 9, 45, 45});
    }
    const core::Value& row = firstLevel_[std::size_t(ip.row)];
    // A reused cell still carries the icon view of its former row, which would otherwise lie under
    // the new one.
    if (auto old = cell->contentView()->viewWithTag(kIconTag)) old->removeFromSuperview();
    auto icon = shell::AsyncImageView::create(cell->iconImgView()->frame());
    icon->setTag(kIconTag);
    icon->centerImage_()->setFrame({0, 0, 45, 45});
    const std::string& url = text(row, "ProductImgUrl");
    if (CommonClass::getCusionURL(url)) {
        // Read and decoded off the main thread at the icon's size.
        ui::RemoteImage::setCachedImage(icon->centerImage_(), url, nullptr);
    } else {
        // Stands in until the picture at the address has been loaded.
        icon->centerImage_()->setImage(ui::Image::named("defaultPic.png"));
        icon->setUrlString_(url);
        icon->loadImageFromURL(url);
    }
    cell->contentView()->addSubview(icon);
    cell->productNameLabel()->setText(text(row, "ProductName"));
    // The second line starts at its top: the label is as high as its lines, at most its 30.
    const auto& intro = cell->productIntroLabel();
    // The text has to be set before sizeThatFits, which measures it.
    intro->setText(text(row, "Productsecnm"));
    const double width = std::min(178.0, std::max(0.0, table.bounds().width() - 60));
    const double lines = intro->sizeThatFits({width, 1000}).height;
    // A measured height of 14.3 becomes 15, and a text that needs more than 30 is held to 30.
    intro->setFrame({60, 32, width, std::min(30.0, std::ceil(lines))});
    return cell;
}

// Hiding only takes the picture off the page and keeps the object for the next time. Whether it
// has a parent is therefore the sign that it is shown, which viewWillAppear and layoutDefaultImg
// rely on.
void BussinessViewController::showMyDefaultImg(bool show) {
    if (!show) {
        if (defaultImg_) defaultImg_->removeFromSuperview();
        return;
    }
    // Makes sure the view is loaded, as the frame of backgroundView_ is read next.
    view();
    const ui::Rect frame = backgroundView_->frame();
    if (!defaultImg_) {
        defaultImg_ = ui::View::make(frame);
        auto back = std::make_shared<ui::ImageView>(ui::Rect{0, 0, frame.width(), frame.height()});
        back->setImage(ui::Image::named("BackgroundImg_Big.jpg"));
        auto picture =
            std::make_shared<ui::ImageView>(ui::Rect{10, 0, frame.width() - 20, frame.height()});
        // layoutDefaultImg finds the picture by this tag to change it with the orientation.
        picture->setTag(1);
        defaultImg_->addSubview(back);
        defaultImg_->addSubview(picture);
    }
    if (!defaultImg_->superview()) {
        defaultImg_->setFrame(frame);
        view()->addSubview(defaultImg_);
        layoutDefaultImg(interfaceOrientation());
    }
}

void BussinessViewController::layoutDefaultImg(ui::InterfaceOrientation o) {
    if (!defaultImg_ || !defaultImg_->superview()) return;
    const ui::Rect frame = kDefaultPicture.frameFor(o);
    defaultImg_->setFrame(frame);
    for (const auto& inner : defaultImg_->subviews()) {
        const ui::Rect f = inner->frame();
        // Only the height follows the orientation, as the width is 742 in both.
        inner->setFrame({f.x(), f.y(), f.width(), frame.height()});
    }
    if (auto picture = std::dynamic_pointer_cast<ui::ImageView>(defaultImg_->viewWithTag(1)))
        picture->setImage(ui::Image::named(ui::isPortrait(o) ? "bussniess_default_vertical.jpg"
                                                             : "bussniess_default.jpg"));
}

void BussinessViewController::willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o,
                                                                        double) {
    // A rotation can come before the view is loaded, when there is nothing to lay out.
    if (!backgroundView_) return;
    layoutDefaultImg(o);
}

}  // namespace queries
