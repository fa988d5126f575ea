// CoverViewController: the full-screen cover between the application and a pop-up card (the
// login page, the share panel). It dims what lies behind the card and takes its touches,
// follows the rotations while shown, and removes itself with a fade on the first
// "CancelLogin" or "CancelShare" after `enterNotice`.
// Thread rule: main thread only.
#pragma once

#include "platform/core/NotificationCenter.h"
#include "platform/ui/ViewController.h"
#include "shell/ShellScreens.h"

namespace shell {

class CoverViewController : public ui::ViewController, public Cover {
  public:
    static constexpr int kCoverTag = 1111;

    CoverViewController();
    const char* className() const override { return "CoverViewController"; }
    ui::ViewController::Ptr controller() override;
    void loadView() override;
    void viewDidLoad() override;

    // Observes "CancelLogin", "CancelShare" and "RotationHappen" until the cover goes.
    void enterNotice() override;
    // "RotationHappen": "LEFT OR RIGHT" landscape frame, "UP OR DOWN" portrait frame.
    void receiveMsg(const core::Notification& n);
    // Removes the cover with a fade from the top and ends the observations.
    void discover();
    void removeShare() { discover(); }

    // The orientation taken when the view was loaded.
    ui::InterfaceOrientation loadedOrientation() const { return orientation_; }

  private:
    ui::InterfaceOrientation orientation_ = ui::InterfaceOrientation::LandscapeLeft;
};

}  // namespace shell
