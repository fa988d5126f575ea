#include "content/web/ServiceChannelGuideViewController.h"

#include "DataFlow/CommonClass.h"
#include "content/web/WebRules.h"
#include "content/web/WebScreenSupport.h"
#include "platform/core/RunLoop.h"
#include "platform/core/SystemHooks.h"
#include "platform/ui/Image.h"
#include "shell/ScreenKit.h"

namespace content {

using dataflow::CommonClass;

namespace {
// The page, the hall button and the busy indicator (50 x 50 centred at (377, 334)).
const ui::Layout kServiceChannelLayout{{"mainWebView_", {35, 95, 700, 837}, {35, 95, 700, 584}},
                                       {"rightButton_", {680, 38, 28, 28}, {680, 38, 28, 28}},
                                       {"indicator_", {352, 309, 50, 50}, {352, 309, 50, 50}}};
constexpr int kHallSection = 2, kHallTab = 6;
}  // namespace

ServiceChannelGuideViewController::ServiceChannelGuideViewController() {
    addLayout(kServiceChannelLayout);
}

ServiceChannelGuideViewController::~ServiceChannelGuideViewController() {
    if (mainWebView_value_) mainWebView_value_->setDelegate(nullptr);
}

void ServiceChannelGuideViewController::viewDidLoad() {
    DetailBaseViewController::viewDidLoad();
    titleLabel_()->setText(kTitle);
    rightButton_value_ = part(
        "rightButton_", ui::makeButton(ui::Look()
                                           .image(ui::Picture::plain("servicechannelguidehall.png"))
                                           .tag(kHallButtonTag)));
    rightButton_value_->addTarget(
        ui::TouchUpInside, bindWeak(&ServiceChannelGuideViewController::businessHallCrossGuide));
    rightButton_value_->setHidden(true);
    view()->addSubview(rightButton_value_);
    drawindicator();
    // The page's view is made once the web engine is ready: the indicator turns meanwhile
    // rather than the main loop stopping while the engine loads.
    ui::WebView::whenEngineReady(bindWeak(&ServiceChannelGuideViewController::makeWebView));
}

void ServiceChannelGuideViewController::makeWebView() {
    if (mainWebView_value_) return;
    auto self = std::static_pointer_cast<ServiceChannelGuideViewController>(shared_from_this());
    mainWebView_value_ = part("mainWebView_", std::make_shared<ui::WebView>());
    mainWebView_value_->setDelegate(std::static_pointer_cast<ui::WebViewDelegate>(self));
    mainWebView_value_->setBackgroundColor(ui::Color::clear());
    mainWebView_value_->setScalesPageToFit(false);
    // The guide's page stops at its ends rather than springing back.
    mainWebView_value_->setBounces(false);
    // Where it stood before the engine's wait: over the page's frame, under the hall button
    // and the indicator, which were made before it.
    view()->insertSubviewBelow(mainWebView_value_, rightButton_value_);
    loadRequest();
}

void ServiceChannelGuideViewController::drawindicator() {
    indicator_value_ =
        part("indicator_",
             std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::WhiteLarge));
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
    auto& shell = shell::ShellServices::shared();
    if (auto panel = shell.sidePanel()) panel->guestPressed(kHallSection);
    if (auto query = std::dynamic_pointer_cast<shell::SectionScreen>(shell.section(kHallSection)))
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
