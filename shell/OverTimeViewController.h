// OverTimeViewController: the base of the client's feature screens. It shows a failed
// request's message (`showErrorAlert`), turns the session time-out alert into a logout and
// the login page, lays the screen out for the current orientation every time it is shown,
// and keeps the values the request builder reads (`busCode_`, `commonFlag_`) together with
// the page that opened it.
//
// How a screen derives from it:
// - lay every view out for an orientation in `willAnimateRotationToInterfaceOrientation`
//   (the base calls it with duration 0 on every appearance; the toolkit calls it on rotation);
// - call the base's `viewWillAppear` when overriding it, and pass every alert button to the
//   base's `alertViewClickedButtonAtIndex` first, so that the time-out alert still logs out;
// - answer the properties its business codes read in `valueForKey` (falling back to the
//   base's), under the names of DataFlow/RequestNames.h;
// - send requests with `request(code, &Screen::receiveX)` and begin each `receiveX` with
//   `acceptAnswer(result)` (the request routine, below), keeping only its own behaviour.
// Thread rule: main thread only.
#pragma once

#include "DataFlow/CommonClass.h"
#include "DataFlow/DataStruct.h"
#include "DataFlow/NamedProperties.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace shell {

// How the request routine (`OverTimeViewController::acceptAnswer`) answers a failed status;
// by default with the screen's failure alert.
struct OnFailure {
    // No alert: the page stays as it was (a further page of a list, a figure asked in passing).
    bool silent = false;
    // With `silent`: a session time-out still alerts, so that the user is logged out.
    bool alertTimeOut = false;
    // A refusal meant for the page itself (`RetErrorFlag` 2): its message goes here, not into
    // an alert.
    std::function<void(const std::string&)> showInPage;

    // A failure without alert; with `butTimeOut` a session time-out still alerts.
    static OnFailure silently(bool butTimeOut = false) {
        OnFailure f;
        f.silent = true;
        f.alertTimeOut = butTimeOut;
        return f;
    }
    // A refusal for the page goes to `show`; any other failure alerts.
    static OnFailure inPage(std::function<void(const std::string&)> show) {
        OnFailure f;
        f.showInPage = std::move(show);
        return f;
    }
};

class OverTimeViewController : public ui::ViewController,
                               public dataflow::NamedProperties,
                               public ui::AlertViewDelegate {
  public:
    using ui::ViewController::ViewController;
    const char* className() const override { return "OverTimeViewController"; }

    // The page that opened this one; not kept alive by it.
    std::shared_ptr<ui::ViewController> superViewController() const {
        return superViewController_.lock();
    }
    void setSuperViewController(const std::shared_ptr<ui::ViewController>& vc) {
        superViewController_ = vc;
    }
    std::int32_t commonFlag_() const { return commonFlag_value_; }
    void setCommonFlag_(std::int32_t v) { commonFlag_value_ = v; }
    std::int32_t busCode_() const { return busCode_value_; }
    void setBusCode_(std::int32_t v) { busCode_value_ = v; }

    // An alert without title with the result's message and "确定", this screen as delegate;
    // tag -3 for a session time-out.
    virtual void showErrorAlert(const dataflow::DataStruct& result);
    // The time-out alert (tag -3), whatever the button: session "overtime" = "0", then the
    // side panel's `switchUser`. Other alerts are left to the screen.
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;
    // Lays the screen out for its current orientation.
    virtual void loadDirectionView();
    void viewWillAppear(bool animated) override;

    // ---- The request routine ------------------------------------------------------------
    // Sends business request `code`, packed from this screen's named properties, and hands
    // the answer to `receive` on the main thread. The request holds the screen only weakly:
    // when the screen has gone by the time the answer comes, the busy frame is hidden and
    // nothing else happens.
    template <class Screen>
    void request(int code, void (Screen::*receive)(std::shared_ptr<dataflow::DataStruct>)) {
        auto weak = weakSelf<Screen>();
        dataflow::CommonClass::dataRequest(
            code, weakProperties(), [weak, receive](std::shared_ptr<dataflow::DataStruct> result) {
                if (auto self = weak.lock())
                    ((*self).*receive)(std::move(result));
                else
                    answerForGoneScreen();
            });
    }
    // Takes an answer at the start of a `receiveX`: hides the busy frame; a null answer gives
    // null; a failed status (`intReturn` not 0) shows the screen's failure alert
    // (`showErrorAlert`), or does what `onFailure` says, and gives null; otherwise the payload
    // (`arrayReturnData`):
    //   const core::Value* data = acceptAnswer(result);
    //   if (!data) return;
    const core::Value* acceptAnswer(const std::shared_ptr<dataflow::DataStruct>& result,
                                    const OnFailure& onFailure = {});
    // What the routine does for an answer whose screen has gone: hides the busy frame.
    static void answerForGoneScreen();

    // "busCode_" and "commonFlag_".
    core::Value valueForKey(std::string_view key) const override;
    bool setValueForKey(std::string_view key, const core::Value& value) override;

    static constexpr int kTimeOutTag = -3;

  protected:
    // This screen as an alert delegate.
    std::weak_ptr<ui::AlertViewDelegate> alertDelegate();
    // This screen's named properties for the request builder, held weakly (a gone screen
    // answers nothing).
    std::shared_ptr<dataflow::NamedProperties> weakProperties();

  private:
    std::weak_ptr<ui::ViewController> superViewController_;
    std::int32_t commonFlag_value_ = 0;
    std::int32_t busCode_value_ = 0;
};

}  // namespace shell
