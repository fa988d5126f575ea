// DetailViewController: the points mall in the main application's content pane (section 5).
// It puts the mall home at the root of a navigation container of its own (every mall screen
// is pushed onto it), frames that container with rounded, clipped corners inside the pane,
// and passes the main application's login hand-over ("toSetROZavuUserAuthentication", its
// user info) on to the home unchanged.
// The home is the screen registered as "ROZavuHDDetailViewController"; until there is one,
// the mall's frame screen (`ROZavuHDFrameViewController`) stands at the root.
// Thread rule: main thread only.
#pragma once

#include "platform/core/Value.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace mall::frame {

// What the mall home does with the main application's login hand-over.
class MallHandoverReceiver {
  public:
    virtual ~MallHandoverReceiver() = default;
    virtual void toSetROZavuUserAuthentication(const core::Value& handover) = 0;
};

class DetailViewController : public ui::ViewController {
  public:
    DetailViewController();
    const char* className() const override { return "DetailViewController"; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o,
                                                   double duration) override;
    void toSetROZavuUserAuthentication(const core::Notification& n);

    const ui::ViewController::Ptr& tmpDetailViewController() const { return home_; }
    const std::shared_ptr<ui::NavigationController>& navigation() const { return navigation_; }
    static const ui::Layout& layoutTable();

    // Installs the driver's `open NAME`: shows section 5 and pushes the screen registered as
    // NAME onto the mall's navigation (once until the hooks are reset).
    static void installOpenHook();

  private:
    ui::ViewController::Ptr home_;
    std::shared_ptr<ui::NavigationController> navigation_;
};

}  // namespace mall::frame
