// ROZavuHDFrameViewController: the root of the mall's navigation until the mall home takes
// its place. On the mall base with its bar, it offers what the frame gives every mall
// screen: the busy pop-up over a real mall request (the answer is still taken after the
// pop-up's close button), the frame's paged list, the pick list in a popover and an
// advertisement page. It keeps the last login hand-over it received.
// Thread rule: main thread only.
#pragma once

#include "mall/frame/base/DetailViewController.h"
#include "mall/frame/base/MallWidgets.h"
#include "mall/frame/base/ROZavuHDBaseViewController.h"
#include "mall/frame/base/ROZavuHDSelectTableViewController.h"

#include <memory>
#include <string>

namespace mall::frame {

class ROZavuHDFrameViewController : public ROZavuHDBaseViewController,
                                    public MallHandoverReceiver,
                                    public MallRequestReceiver,
                                    public ROZavuHDSelectTableViewControllerDelegate {
  public:
    static constexpr int kBusyTag = 3101, kListTag = 3102, kPickTag = 3103, kAdvertTag = 3104,
                         kStatusTag = 3105;
    // The interface the busy button asks (the home's advertisements, no login needed).
    static constexpr const char* kBusyInterface = "sygg";

    ROZavuHDFrameViewController();
    const char* className() const override { return "ROZavuHDFrameViewController"; }
    void viewDidLoad() override;

    void toSetROZavuUserAuthentication(const core::Value& handover) override;
    const core::Value& handover() const { return handover_; }
    int handoverCount() const { return handoverCount_; }

    // The controls' actions.
    void busyPressed();
    void listPressed();
    void pickPressed();
    void advertPressed();

    void requestFinished(const MallFinishedRequest& request) override;
    void requestFailed(const MallFinishedRequest& request) override;
    void selectName(const std::string& name) override;
    void killPopoversOnSight() override;

    const std::shared_ptr<ROZavuHDProgressHUD>& progressHUD() const { return hud_; }
    const std::shared_ptr<ROZavuHDSelectTableViewController>& pickList() const { return pick_; }
    const std::shared_ptr<ui::Popover>& pickPopover() const { return pickPopover_; }
    std::shared_ptr<ui::Label> statusLabel() const { return status_; }
    int answersHandled() const { return answers_; }
    // The advertisement the advertisement button opens: the stand-in web host's first gift.
    static core::Value advertisement();

  private:
    void showStatus(const std::string& text);
    core::Value handover_;
    int handoverCount_ = 0, answers_ = 0;
    std::shared_ptr<ROZavuHDProgressHUD> hud_;
    std::shared_ptr<ROZavuHDSelectTableViewController> pick_;
    std::shared_ptr<ui::Popover> pickPopover_;
    std::shared_ptr<ui::Label> status_;
};

}  // namespace mall::frame
