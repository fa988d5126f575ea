// RootViewController: the root of the navigation container that fills the window. It lays
// out the split view (the 250-point side panel at the left in landscape, in a popover opened
// from the menu button in portrait; the section container beside it), owns the top bar's
// controls, the modal loading frame that the busy indicator shows, the search and province
// overlays and the stored orientation every screen reads; and it runs the client's start:
// the start picture, the network check, the first-run notice, the cache-information and
// client-start requests, the refused auto-login, the update alerts, the new-version guide
// or the home page, the start-up reports and the start pictures of the server.
// Thread rule: main thread only.
#pragma once

#include "DataFlow/DataStruct.h"
#include "DataFlow/NamedProperties.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Popover.h"
#include "platform/ui/ScreenChanges.h"
#include "platform/ui/ViewController.h"
#include "shell/start/PictureDownloads.h"
#include "shell/ShellScreens.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>
#include <memory>
#include <string>

namespace shell {

class RootViewController : public ui::ViewController,
                           public dataflow::NamedProperties,
                           public ui::AlertViewDelegate,
                           public ui::PopoverDelegate {
  public:
    // Alert tags of the start.
    enum StartAlert {
        kAlertFailedStart = 99,
        kAlertFirstRun = 100,
        kAlertNoNetwork = 101,
        kAlertForcedUpdate = 102,
        kAlertOptionalUpdate = 103,
        kAlertRefusedAutoLogin = 105,
    };
    static constexpr int kSearchButtonTag = 1521;
    static constexpr int kCoverTag = 1111;
    static constexpr int kGuideTag = 11;
    static constexpr const char* kDefaultLandscapePicture = "Default-Landscape~ipad.png";
    static constexpr const char* kDefaultPortraitPicture = "Default-Portrait~ipad.png";
    // The landscape start picture's size on the screen: a downloaded one is checked and shown
    // at it.
    static constexpr ui::Size kStartPictureSize{1024, 768};

    RootViewController();
    ~RootViewController() override;
    const char* className() const override { return "RootViewController"; }

    // ---- layout
    void loadView() override;
    void viewDidLoad() override;
    // The first appearance puts the start picture over everything and schedules the start.
    void viewWillAppear(bool animated) override;
    void willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o,
                                                   double duration) override;
    void didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) override;
    // Every orientation, except while the new-version guide shows: then the guide's own.
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation o) override;
    // Lays everything out for an orientation and posts "RotationHappen".
    void updateOriention(ui::InterfaceOrientation o);
    // With a sender: opens or closes the side panel's popover; with none: closes it.
    void showPopoverFromBarButtonItem(bool fromSender);
    void showProvinceSelectPage(bool fromSender);
    void goSearchView();
    void bgSwipeUp();
    // Hides the dimming cover while a search asks the server, shows it again after.
    void setCoverHidden(bool hidden);
    // Observer of "ProvinceChange" (user information: the province's display name as a text
    // or under "name"): the province button shows "[name]".
    void posterDidSomething(const core::Notification& n);
    // The shown section's own control in the top bar (the query section's share button), at
    // its place for the orientation; null takes the last one out of the bar. It goes into the
    // navigation container's view right above the bar, so that what is laid over the whole
    // client later (the overlays, the covers, the loading frame) lies above it. It shows
    // exactly while `wanted` holds (always, without one) and the search field is closed,
    // decided again at every change of the screen.
    void setSectionBarButton(const ui::ViewPtr& button, std::function<bool()> wanted = {});
    // Whether the search field is open over the bar.
    bool searchOpen() const;
    const ui::ViewPtr& sectionBarButton() const { return sectionBarButton_; }
    // The loading frame: shown with `text` unless it is shown already.
    void showWithLable(const std::string& text);
    // Removes the frame after a request finished.
    void closeLoadingEndFrame();
    // The frame's close button: posts "cancel_notification" and removes the frame.
    void closeLoadingFrame();
    // The stored orientation (replaces the toolkit's own for every screen that asks here).
    ui::InterfaceOrientation interfaceOrientation() const { return interfaceOrientation_; }

    const std::shared_ptr<SidePanel>& landScapeViewController() const { return landScape_; }
    const std::shared_ptr<SectionContainer>& detailViewController() const { return detail_; }
    // The search overlay once it has been opened (null before).
    const std::shared_ptr<SearchOverlay>& searchViewContoller() const {
        return searchViewContoller_;
    }
    // The navigation container this controller is the root of.
    std::shared_ptr<ui::NavigationController> navigationContainer() const;
    const std::shared_ptr<ui::Button>& navBarBt() const { return navBarBt_; }
    const std::shared_ptr<ui::Button>& provinceBt() const { return provinceBt_; }
    const std::shared_ptr<ui::Popover>& barButtonItemPopover() const { return popover_; }
    const ui::ViewPtr& loadingView_() const { return loadingView_value_; }
    const ui::ViewPtr& smallLoadingView() const { return smallLoadingView_; }
    const std::shared_ptr<ui::ImageView>& startView() const { return startView_; }

    // ---- start
    // The 0.2 s start: the network check and then the alerts or the requests.
    void start();
    // The cache-information request (55), and once it has come back, whatever its outcome,
    // the client start (1): the two would otherwise race for the one session cookie of the
    // library, and the server would see them in either order.
    void checkNewVersion();
    void receiveCacheInfo(std::shared_ptr<dataflow::DataStruct>);
    void receiveCheckVersionData(std::shared_ptr<dataflow::DataStruct> result);
    void refreshAutoLoginFail();
    void checkIsNeedUpdate();
    void enterMainPage();
    void enterLoginOK();
    void newerGuide();
    void jumpPress();
    void tollAttributes();
    void tollAction();
    void downloadStartImages();
    void deleteOverTimeStartFiles();
    void clickPushHandler();
    // Whether the home page has been entered.
    bool homeEntered() const { return homeEntered_; }
    const std::string& landScopeImgName() const { return landScopeImgName_; }

    // How the start's requests are sent (default `CommonClass::dataRequest` with this
    // controller as the screen) and how start-picture queues are made (default the HTTP
    // client's queue). Tests replace both.
    using RequestSender = std::function<void(
        int code, std::function<void(std::shared_ptr<dataflow::DataStruct>)> callback)>;
    void setRequestSender(RequestSender sender) { sender_ = std::move(sender); }
    static void setPictureQueueFactory(PictureQueueFactory factory);

    // ui::AlertViewDelegate, ui::PopoverDelegate, dataflow::NamedProperties
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;
    core::Value valueForKey(std::string_view) const override { return {}; }

  private:
    // Shows or hides the section's bar button as the screen shows now.
    void showSectionBarButtonAsShown();
    void send(int code,
              void (RootViewController::*callback)(std::shared_ptr<dataflow::DataStruct>));
    void sendWithoutCallback(int code);
    void showStartAlert(int tag, const std::string& message, const std::string& cancel,
                        std::vector<std::string> others = {});
    void theAnimation();
    void buildTopBar();
    void guideOrHome();
    void receiveUserAttributesData(std::shared_ptr<dataflow::DataStruct> result);
    void reciveKeyListData(std::shared_ptr<dataflow::DataStruct> result);
    void receiveClientUniqueId(std::shared_ptr<dataflow::DataStruct> result);
    void requestFinished(int tag, int status);
    void requestFailed(int tag);
    // A downloaded start picture's body checked (off the main thread): the downloads that
    // ended are then counted in the order they ended, as far as their checks have answered.
    void startPictureChecked(std::uint64_t ended, bool picture);
    void countEndedDownloads();
    void downloadEnded();
    std::string startPicturePath(const std::string& fileName) const;
    // Adds the side panel's view to the root view (landscape) when it is elsewhere.
    void putSidePanelInRoot();
    // The start picture for an orientation: the stored one in landscape (the default until
    // a downloaded one has been read off the main thread, and when it cannot be read), the
    // default portrait picture in portrait.
    ui::ImagePtr startPicture(bool portrait);
    // Shows the downloaded landscape start picture once it has been read.
    void landscapeStartPictureRead(const ui::ImagePtr& picture);

    std::shared_ptr<ui::Button> navBarBt_, provinceBt_, searchBt_;
    std::shared_ptr<ProvinceSelectPage> provinceSelect_;
    std::shared_ptr<ui::Popover> popover_;
    std::shared_ptr<SidePanel> landScape_;
    std::shared_ptr<SectionContainer> detail_;
    std::shared_ptr<Cover> maskViewController_;
    std::shared_ptr<SearchOverlay> searchViewContoller_;
    std::shared_ptr<ui::ImageView> startView_, maskStartView_, logoView_;
    ui::ViewPtr loadingView_value_, smallLoadingView_;
    ui::ViewPtr sectionBarButton_;
    std::function<bool()> sectionBarButtonWanted_;
    ui::screenchanges::Observation screenChanges_;
    std::shared_ptr<ui::Label> loadingLabel_;
    ui::InterfaceOrientation interfaceOrientation_;

    std::shared_ptr<Guide> showPage_;
    std::string landScopeImgName_;
    std::string portraitImgName_ = kDefaultPortraitPicture;
    int startImgIndex_ = 0, downloadOKCount_ = 0, downloadTotal_ = 0, currMaxTag_ = 0;
    std::shared_ptr<PictureDownloadQueue> networkQueue_;
    core::Array recordedStartImages_;
    std::map<int, std::pair<int, std::string>> downloadNames_;  // tag -> number, file name
    // The downloads of the batch that ended, in that order; a finished one waits here until
    // its body has been checked (`picture` set), so that the records keep the order.
    struct EndedDownload {
        std::uint64_t id;
        int tag;
        std::optional<bool> picture;
    };
    std::deque<EndedDownload> endedDownloads_;
    std::uint64_t nextEndedDownload_ = 0;
    // The downloaded landscape start picture: not read yet, being read, read (null: it could
    // not be, the default stays). Its pixels go with the start view.
    enum class StartPictureRead { No, Reading, Done };
    StartPictureRead landscapeRead_ = StartPictureRead::No;
    ui::ImagePtr landscapeStartPicture_;
    bool startScheduled_ = false;
    core::Array startImgInfo_;
    core::Array pushInfo_;
    std::string currentTime_;
    bool homeEntered_ = false;
    bool startPending_ = false;  // the client start waits for the cache-information answer

    RequestSender sender_;
    std::shared_ptr<core::Timer> startTimer_, tollTimer_;
};

}  // namespace shell
