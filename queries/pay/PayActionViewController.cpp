/*
 * Takes one payment from serial number to web page. requestPaySwiftNumber asks for the number,
 * receivePaySum stores it and calls requestHtml, and pageAnswered loads the fetched page into the
 * web view, whose delegate calls then drive the busy indicator. Amount, merchant and phone number
 * must be set before the start, because requestHtml reads them from the members. isFirst_value_
 * decides when the indicator is shown.
 */
#include "queries/pay/PayActionViewController.h"

#include "DataFlow/CommonClass.h"
#include "platform/core/Numbers.h"
#include "platform/core/RunLoop.h"
#include "platform/net/HttpRequest.h"
#include "queries/pay/RechargePageRequest.h"

namespace queries {

using dataflow::CommonClass;

PayActionViewController::PayActionViewController()
    : shell::DetailBaseViewController("PayActionViewController") {}

void PayActionViewController::viewDidLoad() {
    shell::DetailBaseViewController::viewDidLoad();
    titleLabel_()->setText("充值");
    // -1 means that no page has begun to load yet; requestHtml and webViewDidStartLoad both test
    // this value.
    isFirst_value_ = -1;
    // The payment site's page: the engine loads on a worker (tried again after a failure);
    // until then the view shows its load as under way.
    ui::WebView::prepareEngine();
    payWebView_value_ = std::make_shared<ui::WebView>(ui::Rect{30, 94, 710, 590});
    payWebView_value_->setBackgroundColor(ui::Color::clear());
    payWebView_value_->setOpaque(false);
    // shared_from_this needs the controller to be owned by a shared_ptr before its view loads.
    payWebView_value_->setDelegate(
        std::dynamic_pointer_cast<ui::WebViewDelegate>(shared_from_this()));
    view()->addSubview(payWebView_value_);
}

core::Value PayActionViewController::valueForKey(std::string_view key) const {
    if (key == "mobailNumber_") return core::Value(mobailNumber_value_);
    return shell::DetailBaseViewController::valueForKey(key);
}

void PayActionViewController::requestPaySwiftNumber() {
    // The recharge page calls this from a thread of its own: the view work and the request
    // (whose builder reads this page's properties) go to the main thread.
    auto start = bindWeak<PayActionViewController>([](PayActionViewController& page) {
        // The flag has to be set before the request is built, as it decides which number the
        // header carries; receivePaySum puts it back to 0.
        page.setCommonFlag_(1);
        if (page.payWebView_value_) page.payWebView_value_->setHidden(true);
        page.request(4701, &PayActionViewController::receivePaySum);
    });
    if (core::RunLoop::isMainThread())
        start();
    else
        core::RunLoop::main().post(start);
}

void PayActionViewController::receivePaySum(std::shared_ptr<dataflow::DataStruct> result) {
    const core::Value* data = acceptAnswer(result);
    if (!data) return;
    const core::Value& sn = (*data)["OprNumb"];
    sn_value_ = sn.isString() ? sn.asString() : "";
    setCommonFlag_(0);
    if (payWebView_value_) payWebView_value_->setHidden(false);
    requestHtml();
}

void PayActionViewController::requestHtml() {
    // The first payment shows the indicator here. Later ones set 0, which makes the next
    // webViewDidStartLoad skip it once.
    if (isFirst_value_ == -1)
        CommonClass::showLoading();
    else
        isFirst_value_ = 0;
    const std::string start = CommonClass::getCurrentTollTime();
    RechargePageRequest request{mobailNumber_value_, payMoney_value_, merc_value_, sn_value_};
    const std::string url = request.configuredUrl();
    auto& client = net::HttpClient::shared();
    // Clearing before the fetch keeps session cookies of an earlier payment out of this one.
    client.cookies().clearSession();
    // The guard is a member so that goBack can cancel a fetch still under way.
    pageRequest_ = net::RequestGuard(
        client, client.start(
                    net::HttpRequest::get(url),
                    bindWeak<PayActionViewController, const net::HttpResult&>(
                        [url, start](PayActionViewController& page, const net::HttpResult& result) {
                            page.pageAnswered(result, url, start);
                        })));
}

void PayActionViewController::pageAnswered(const net::HttpResult& result, const std::string& url,
                                           const std::string& start) {
    pageRequest_.release();
    // An answer that arrived with a status outside 200 to 299 counts as a failure too.
    const bool ok = result.ok() && result.response.status >= 200 && result.response.status < 300;
    if (ok) {
        payWebView_value_->loadHTMLString(result.response.body, url);
    } else {
        // Nothing is loaded in this case, so no web view callback would hide the indicator.
        CommonClass::disappearLoading();
        auto alert = ui::AlertView::create("", "对不起，流水号获取失败，确定后即重新获取",
                                           alertDelegate(), "取消", {"确定"});
        alert->setTag(kPageFailedTag);
        alert->show();
    }
    // Reported for both outcomes, with the time taken before the fetch as its start.
    CommonClass::tollUserAction(kPayActionId, start, CommonClass::getCurrentTollTime(), ok);
}

void PayActionViewController::goBack() {
    // Cancelling comes first, so that a late answer does not fill the web view emptied below.
    pageRequest_.cancel();
    net::HttpClient::shared().cookies().clearSession();
    isFirst_value_ = 0;
    if (payWebView_value_) payWebView_value_->loadHTMLString("");
    if (isViewLoaded()) view()->removeFromSuperview();
}

void PayActionViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    shell::DetailBaseViewController::alertViewClickedButtonAtIndex(alert, index);
    if (alert.tag() != kPageFailedTag) return;
    // Any other button starts again from a new serial number instead of fetching the page with the
    // old one.
    if (index == alert.cancelButtonIndex())
        goBack();
    else
        requestPaySwiftNumber();
}

void PayActionViewController::webViewDidStartLoad(ui::WebView&) {
    // After this the value is 1, so further loads inside the payment page show the indicator
    // again.
    if (isFirst_value_ != 0) CommonClass::showLoading();
    isFirst_value_ = 1;
}

// Hides the indicator, then rewrites the page's viewport entry; for the 710-point view the text
// begins with "width=710.000000".
void PayActionViewController::webViewDidFinishLoad(ui::WebView& webView) {
    CommonClass::disappearLoading();
    // The page is laid out for the view's width and cannot be zoomed.
    webView.evaluateScript(
        "document.getElementsByName(\"viewport\")[0].content = \"width=" +
        core::numbers::fixed(webView.frame().width(), 6) +
        ", initial-scale=1.0, minimum-scale=1.0, maximum-scale=1.0, user-scalable=no\"");
}

void PayActionViewController::webViewDidFailLoad(ui::WebView&, const std::string&) {
    // A failed load only ends the indicator; the retry alert belongs to pageAnswered.
    CommonClass::disappearLoading();
}

}  // namespace queries
