// ShareAppViewController: the client's one share panel. A target list (two microblog
// services, the chat service's moments and friend, the QR-code page, mail) and a compose
// panel with a 140-unit counter, filled from the interface server's share text (code 101) at
// most once per opening. The application delegate keeps the one instance and lays it over
// the navigation view with the dimming cover; `setShareCode_` starts an opening.
// The panel is the delegate of microblog service 1's kit (its token record is kept by the
// kit's own accessor, which the application delegate's `weiboInit` also uses), of microblog
// service 2's engine, of the chat service's answers and of the mail composer; the return
// addresses of the chat application and of microblog service 2 reach it through the
// application delegate's `handleOpenURL`.
// Thread rule: main thread only.
#pragma once

#include "DataFlow/DataStruct.h"
#include "platform/ui/Button.h"
#include "platform/ui/Composer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ShareKit.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"
#include "shell/ScreenKit.h"

#include <memory>
#include <string>

namespace content {

class ShareAppViewController : public shell::OverTimeViewController,
                               public shell::SharePanel,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public ui::TextViewDelegate,
                               public ui::MicroblogKitDelegate,
                               public ui::MicroblogRequestDelegate,
                               public ui::MicroblogEngineDelegate,
                               public ui::ChatKitDelegate,
                               public ui::MailComposeDelegate {
  public:
    ShareAppViewController();
    const char* className() const override { return "ShareAppViewController"; }

    // The row titles, in order.
    static constexpr const char* kRowTitles[6] = {"腾讯微博", "新浪微博", "微信朋友圈",
                                                  "微信好友", "二维码",   "邮件"};
    static constexpr int kSearchDetailTag = 1281;
    static constexpr int kMaxCount = 140;

    // shell::SharePanel
    ui::ViewController::Ptr controller() override { return shared_from_this(); }
    void setOriention(const std::string& text) override;
    void setupShareViews() override;
    void setShareCode_(int code) override;
    std::weak_ptr<ui::MicroblogKitDelegate> microblogDelegate() override;
    // The chat application's and microblog service 2's return to the client.
    bool handleOpenURL(const std::string& shareType, const std::string& url) override;

    // Microblog service 1: its sign-in and its requests' results.
    void didLogIn(ui::MicroblogKit& kit) override;
    void didLogOut(ui::MicroblogKit&) override;
    void logInDidFail(ui::MicroblogKit&, const ui::ShareError&) override;
    void accessTokenInvalidOrExpired(ui::MicroblogKit&, const ui::ShareError&) override;
    void requestDidFinish(ui::MicroblogRequest& request, const core::Value& result) override;
    void requestDidFail(ui::MicroblogRequest& request, const ui::ShareError&) override;

    // Microblog service 2: its sign-in and its posts.
    void onSuccessLogin() override;
    void onFailureLogin(const ui::ShareError&) override {}
    void onSucceedSend() override;
    void onFailSend(const ui::ShareError&) override;

    // The chat application's answer to a send.
    void onResponse(const ui::ChatResponse& response) override;

    // The mail composer's end.
    void didFinish(ui::MailComposeViewController& composer, ui::MailComposeResult result,
                   const std::optional<std::string>& error) override;

    void loadView() override;
    void viewDidLoad() override;

    void setupShareAppView(const ui::Rect& frame, bool hidden);
    void setupShareSinaView(const ui::Rect& frame, bool hidden);

    // Shows the compose panel, asking code 101 first when the share code has a share
    // function code and this opening has not asked yet.
    void goShareView();
    void receiveShareInfoData(std::shared_ptr<dataflow::DataStruct> result);
    // The send button and the text's Return key.
    void dealShare();
    void closeWindow();
    void closeShareSina();
    void didSelectIndex(int row);

    // Whether the compose text can be sent, and the counter's value.
    int characterCount() const { return characterCount_; }
    void updateCounter();

    int numberOfRows(ui::TableView&, int) override { return 6; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table,
                                                  const ui::IndexPath& ip) override;
    double heightForRow(ui::TableView&, const ui::IndexPath&) override { return 61; }
    void didSelectRow(ui::TableView& table, const ui::IndexPath& ip) override;

    void textViewDidChange(ui::TextView&) override { updateCounter(); }
    bool shouldChangeTextInRange(ui::TextView&, ui::TextRange, const std::string& text) override;

    int shareCode_() const { return shareCode_v; }
    bool isCustomLogin() const { return isCustomLogin_; }
    int initStartShare() const { return initStartShare_; }
    bool shareInfoFinished() const { return shareInfoFinished_; }
    const std::string& sharedImgUrl() const { return sharedImgUrl_; }
    int myDirection_() const { return myDirection_v; }
    bool isHiddenShareTypeWindow() const { return hiddenShareType_; }
    bool isHiddenShareSinaWindow() const { return hiddenShareSina_; }
    const ui::Rect& shareAppFrame() const { return shareAppFrame_; }
    const ui::Rect& shareSinaFrame() const { return shareSinaFrame_; }
    int scene() const { return scene_; }
    const std::shared_ptr<ui::MicroblogEngine>& tencentShare_() const { return tencentShare_v; }
    // The chat message's thumbnail size: 60 wide, as tall as the screen's proportion makes it.
    static ui::Size thumbnailSize();

    const std::shared_ptr<ui::Button>& closeBtn() const { return closeBtn_; }
    const std::shared_ptr<ui::Button>& shareBtn() const { return shareBtn_; }
    const std::shared_ptr<ui::Button>& closeShareSinaBtn() const { return closeShareSinaBtn_; }
    const std::shared_ptr<ui::TableView>& tableView_() const { return table_; }
    const std::shared_ptr<ui::TextView>& sinaShareText() const { return sinaShareText_; }
    const std::shared_ptr<ui::Label>& totalCountLabel() const { return totalCountLabel_; }
    const std::shared_ptr<ui::ImageView>& sinaShareImage() const { return sinaShareImage_; }
    const ui::ViewPtr& shareView() const { return shareView_; }
    const ui::ViewPtr& sinaView() const { return sinaView_; }

    // The picture shared when the answer names none: the resource "sina_showPic.jpg" for the
    // "more" page's recommendation, else the screenshot of the opening.
    static ui::ImagePtr defaultPicture();

  private:
    void receivedCancelNotification();
    // "OpenTheDoor": microblog 1 needs its authorisation page.
    void receiveMsg(const core::Notification& n);
    void receiveRotationMsg(const core::Notification& n);
    void openQRPage();
    void shareByMail();
    void removeAnimated();
    void shareToMicroblogOne();
    void shareToMicroblogTwo();
    void shareToChat(int scene);
    void displayMailPicker();
    // Ends the observations of the opening.
    void endOpening();
    bool isShown();
    // Places a form sheet the panel presented (the authorisation page, the mail composer
    // before system version 6) where the client's form sheets stand.
    void placeSheet(ui::ViewController& sheet);
    void sendWeiboMsg(const std::string& text);

    int shareCode_v = 0;
    int initStartShare_ = 0;
    bool shareInfoFinished_ = false;
    std::string sharedImgUrl_;
    int characterCount_ = kMaxCount;
    int myDirection_v = 4;
    bool hiddenShareType_ = false, hiddenShareSina_ = true;
    bool observing_ = false;
    bool isCustomLogin_ = false;
    int scene_ = 0;
    std::shared_ptr<ui::MicroblogEngine> tencentShare_v;
    ui::Rect shareAppFrame_, shareSinaFrame_;

    ui::ViewPtr shareView_, sinaView_;
    std::shared_ptr<ui::ImageView> shareImgView_, sinaImgView_, sinaShareImage_,
        shareTextBackground_;
    std::shared_ptr<ui::Button> closeBtn_, shareBtn_, closeShareSinaBtn_;
    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<ui::Label> titleLabel_, totalCountLabel_;
    std::shared_ptr<ui::TextView> sinaShareText_;
};

}  // namespace content
