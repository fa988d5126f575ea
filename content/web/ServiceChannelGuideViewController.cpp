#include "content/web/ServiceChannelGuideViewController.h"

#include "DataFlow/CommonClass.h"
#include "content/web/WebRules.h"
#include "content/web/WebScreenSupport.h"
#include "platform/core/RunLoop.h"
#include "platform/core/SystemHooks.h"
#include "platform/ui/Image.h"

namespace content {

using dataflow::CommonClass;

namespace {
const ui::Rect kWebPortrait{35, 95, 700, 837}, kWebLandscape{35, 95, 700, 584};
constexpr int kHallSection = 2, kHallTab = 6;
}  // namespace

ServiceChannelGuideViewController::ServiceChannelGuideViewController() = default;

ServiceChannelGuideViewController::~ServiceChannelGuideViewController() {
    if (mainWebView_value_) mainWebView_value_->setDelegate(nullptr);
}

void ServiceChannelGuideViewController::viewDidLoad() {
    DetailBaseViewController::viewDidLoad();
    titleLabel_()->setText(kTitle);
    auto self = std::static_pointer_cast<ServiceChannelGuideViewController>(shared_from_this());
    mainWebView_value_ = std::make_shared<ui::WebView>(ui::Rect{35, 88, 693, 584});
    mainWebView_value_->setDelegate(std::static_pointer_cast<ui::WebViewDelegate>(self));
    mainWebView_value_->setBackgroundColor(ui::Color::clear());
    mainWebView_value_->setScalesPageToFit(false);
    view()->addSubview(mainWebView_value_);
    rightButton_value_ = ui::Button::create(ui::ButtonType::Custom, {680, 38, 28, 28});
    rightButton_value_->setImage(ui::Image::named("servicechannelguidehall.png"));
    rightButton_value_->setTag(kHallButtonTag);
    std::weak_ptr<ServiceChannelGuideViewController> weak = self;
    rightButton_value_->addTarget(ui::TouchUpInside, [weak] {
        if (auto page = weak.lock()) page->businessHallCrossGuide();
    });
    rightButton_value_->setHidden(true);
    view()->addSubview(rightButton_value_);
    drawindicator();
    loadRequest();
}

void ServiceChannelGuideViewController::willAnimateRotationToInterfaceOrientation(
    ui::InterfaceOrientation o, double duration) {
    DetailBaseViewController::willAnimateRotationToInterfaceOrientation(o, duration);
    if (mainWebView_value_)
        mainWebView_value_->setFrame(ui::isPortrait(o) ? kWebPortrait : kWebLandscape);
}

void ServiceChannelGuideViewController::drawindicator() {
    indicator_value_ =
        std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::WhiteLarge);
    indicator_value_->setFrame({377 - 25, 334 - 25, 50, 50});
    indicator_value_->setBackgroundColor(ui::Color(0.5, 0.5, 0.5, 0.5));
    indicator_value_->setCornerRadius(6);
    indicator_value_->setClipsToBounds(true);
    view()->addSubview(indicator_value_);
    view()->bringSubviewToFront(indicator_value_);
    indicator_value_->startAnimating();
}

void ServiceChannelGuideViewController::loadRequest() {
    if (mainWebView_value_) mainWebView_value_->loadURL(web::dispatchPageURL(kGuidePath));
}

void ServiceChannelGuideViewController::goBack() {
    if (mainWebView_value_ && mainWebView_value_->canGoBack()) {
        mainWebView_value_->goBack();
        rightButton_value_->setHidden(true);
        titleLabel_()->setText(kTitle);
        return;
    }
    if (mainWebView_value_) mainWebView_value_->setDelegate(nullptr);
    DetailBaseViewController::goBack();
}

void ServiceChannelGuideViewController::businessHallCrossGuide() {
    if (auto panel = web::sidePanel()) panel->guestPressed(kHallSection);
    auto container = web::sectionContainer();
    if (!container) return;
    if (auto query = std::dynamic_pointer_cast<shell::SectionScreen>(
            container->sectionController(kHallSection)))
        query->tabPressed(kHallTab);
}

bool ServiceChannelGuideViewController::webViewShouldStartLoad(ui::WebView&, const std::string& url,
                                                               ui::WebNavigationType type) {
    if (const auto message = web::guideMessage(url)) {
        if (message->title) titleLabel_()->setText(*message->title);
        if (message->showHall) rightButton_value_->setHidden(false);
    }
    const auto decision = web::guideLinkRule(url, type == ui::WebNavigationType::LinkClicked);
    using Kind = web::GuideLinkDecision::Kind;
    switch (decision.kind) {
        case Kind::Allow:
            return true;
        case Kind::OpenInSystemOrAllow:
            return !core::SystemHooks::openURL(decision.url);
        case Kind::OpenInSystemAndRefuse:
            CommonClass::openMyURL(decision.url);
            return false;
    }
    return true;
}

void ServiceChannelGuideViewController::webViewDidStartLoad(ui::WebView&) {
    if (indicator_value_) indicator_value_->startAnimating();
}

void ServiceChannelGuideViewController::webViewDidFinishLoad(ui::WebView& view) {
    if (indicator_value_) indicator_value_->stopAnimating();
    view.evaluateScript(web::viewportScript(view.frame().width()));
    view.evaluateScript(web::transparentBackgroundScript());
    view.evaluateScript(web::startMessageScript());
}

void ServiceChannelGuideViewController::webViewDidFailLoad(ui::WebView&, const std::string&) {
    if (indicator_value_) indicator_value_->stopAnimating();
}

}  // namespace content
