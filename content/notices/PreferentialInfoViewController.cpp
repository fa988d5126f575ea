#include "content/notices/PreferentialInfoViewController.h"

#include "DataFlow/CommonClass.h"
#include "content/notices/NoDataPanel.h"
#include "content/notices/NoticeShell.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/RemoteImage.h"
#include "shell/ScreenKit.h"
#include "shell/widgets/AsyncImageView.h"

namespace content {

using dataflow::CommonClass;

namespace {

// The tile grid's scroller over the page, per orientation.
const ui::Layout kPreferentialLayout{
    {"imageScrollView", {20, 98, 800, 835}, {20, 98, 800, 585}},
};
const ui::Rect kPreferentialNoDataFrame{150, 60, 477, 673};
// Scrolling closer than this to the end of the content asks for the next page.
constexpr double kPreferentialNextPageDistance = 400;

bool isWebAddress(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

}  // namespace

PreferentialInfoViewController::PreferentialInfoViewController()
    : shell::DetailBaseViewController("PreferentialInfoViewController") {
    addLayout(kPreferentialLayout);
    observe(kCancelNotification, &PreferentialInfoViewController::receivedCancelNotification);
}

void PreferentialInfoViewController::viewDidLoad() {
    shell::DetailBaseViewController::viewDidLoad();
    auto self = std::static_pointer_cast<PreferentialInfoViewController>(shared_from_this());
    imageScrollView_ = part("imageScrollView", std::make_shared<ui::ScrollView>());
    imageScrollView_->setDelegate(std::weak_ptr<ui::ScrollViewDelegate>(self));
    imageScrollView_->setBackgroundColor(ui::Color::clear());
    view()->addSubview(imageScrollView_);
    titleLabel_()->setText("优惠信息");
    CommonClass::showLoading();
    requestAccountData();
    view()->bringSubviewToFront(imageScrollView_);
}

void PreferentialInfoViewController::willAnimateRotationToInterfaceOrientation(
    ui::InterfaceOrientation o, double duration) {
    shell::DetailBaseViewController::willAnimateRotationToInterfaceOrientation(o, duration);
    if (!imageScrollView_) return;
    imageScrollView_->setContentSize({imageScrollView_->bounds().width(), grid_.contentHeight()});
}

void PreferentialInfoViewController::goBack() {
    if (isLoading_) core::NotificationCenter::defaultCenter().post(kCancelNotification);
    shell::DetailBaseViewController::goBack();
}

void PreferentialInfoViewController::receivedCancelNotification() {
    // The abandoned page is asked for again by the next scroll.
    if (isLoading_ && currPage_value_ > 0) --currPage_value_;
    isLoading_ = 0;
}

void PreferentialInfoViewController::requestAccountData() {
    if ((grid_.alreadyCount() > 0 && grid_.alreadyCount() >= totalCount_) || isLoading_) return;
    ++currPage_value_;
    requestPromotionbyTiming(1);
}

void PreferentialInfoViewController::requestPromotionbyTiming(int flag) {
    if (flag == 0) CommonClass::showLoading();
    cusionFlag_value_ = flag;
    // Also the server's second try of a page counts as running, so that no scroll asks for
    // the next page meanwhile.
    isLoading_ = 1;
    request(kCode, &PreferentialInfoViewController::receivePreferentialInfoData);
}

void PreferentialInfoViewController::receivePreferentialInfoData(
    std::shared_ptr<dataflow::DataStruct> result) {
    isLoading_ = 0;
    if (result && result->CusionMess() == 200) {
        // The answer cache had no answer: the same page from the server.
        CommonClass::disappearLoading();
        requestPromotionbyTiming(0);
        return;
    }
    const core::Value* answer = acceptAnswer(result);
    if (!answer) {
        // The same page is asked for again by the next scroll (page 1 too).
        if (result && currPage_value_ > 0) --currPage_value_;
        return;
    }
    const core::Value& data = *answer;
    totalCount_ = int(data["TotalCount"].asInteger());
    core::Array page;
    if (data["BusinessList"].isArray()) page = data["BusinessList"].asArray();
    if (currPage_value_ == 1 && grid_.alreadyCount() == 0) {
        grid_.reset();
        if (page.empty()) {
            if (!noDataPanel_) {
                noDataPanel_ = makeNoDataPanel(kPreferentialNoDataFrame);
                imageScrollView_->setHidden(true);
                view()->addSubview(noDataPanel_);
            }
            return;
        }
        infoArray_value_.clear();
    }
    placeTiles(page);
    for (auto& promotion : page) infoArray_value_.push_back(std::move(promotion));
    imageScrollView_->setContentSize({imageScrollView_->bounds().width(), grid_.contentHeight()});
}

void PreferentialInfoViewController::placeTiles(const core::Array& page) {
    const auto background = ui::Image::named(shell::AsyncImageView::kBackgroundPicture);
    const ui::Size tile = background ? background->size() : ui::Size{225, 200};
    const int first = grid_.alreadyCount();
    const auto frames = grid_.placePage(page.size(), tile);
    for (size_t i = 0; i < frames.size(); ++i) {
        const core::Value& promotion = page[i];
        auto view = shell::AsyncImageView::create(frames[i]);
        view->bgImage_()->setImage(background);
        const std::string url = promotion["ProductImgUrl"].toString();
        if (CommonClass::getCusionURL(url)) {
            // Read and decoded off the main thread; the default picture shows until then.
            ui::RemoteImage::setCachedImage(view->centerImage_(), url,
                                            view->centerImage_()->image());
        } else if (isWebAddress(url)) {
            view->setUrlString_(url);
            view->loadImageFromURL(url);
        }
        view->detailText_()->setText(promotion["ProductName"].toString());
        view->detailText_()->setFont(ui::Font::systemFont(18));
        imageScrollView_->addSubview(view);

        // A clear button over the tile takes its taps.
        auto button = ui::makeButton(ui::Look().tag(first + int(i)), frames[i]);
        button->setBackgroundColor(ui::Color::clear());
        const std::function<void(ui::Control&)> tap = bindWeak<PreferentialInfoViewController, ui::Control&>(
            [](PreferentialInfoViewController& self, ui::Control& sender) {
                if (auto* tile = dynamic_cast<ui::Button*>(&sender)) self.singleTapAction(*tile);
            });
        button->addTarget(ui::TouchUpInside, tap);
        imageScrollView_->addSubview(button);
        tileButtons_.push_back(button);
    }
}

void PreferentialInfoViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (scrollView.contentOffset().y >
        scrollView.contentSize().height - kPreferentialNextPageDistance)
        requestAccountData();
}

void PreferentialInfoViewController::singleTapAction(const ui::Button& sender) {
    auto& session = CommonClass::getLocCommonDict();
    if (session.contains(kTapLockKey) && session.string(kTapLockKey) != "0") return;
    session.set(kTapLockKey, "1");
    // The lock is released even when the screen has gone meanwhile.
    tapTimer_ = core::RunLoop::main().after(kTapLock, &PreferentialInfoViewController::handleTimer);
    const int tag = sender.tag();
    if (tag < 0 || size_t(tag) >= infoArray_value_.size()) return;
    selectCount_value_ = tag;
    openNoticeDetail(shared_from_this(), infoArray_value_[size_t(tag)], kDetailCode, true);
}

void PreferentialInfoViewController::handleTimer() {
    CommonClass::getLocCommonDict().set(kTapLockKey, "0");
}

core::Value PreferentialInfoViewController::valueForKey(std::string_view key) const {
    if (key == shell::names::currPage_) return core::Value(currPage_value_);
    if (key == shell::names::cusionFlag_) return core::Value(cusionFlag_value_);
    return shell::DetailBaseViewController::valueForKey(key);
}

}  // namespace content
