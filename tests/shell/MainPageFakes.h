// Fakes for the home page's suites: the side panel / query menu / recharge host and the
// detail page opened by class name, both recording what the page asks of them.
#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/WebView.h"
#include "shell/home/MainPageOpeners.h"
#include "shell/home/MainPageViewController.h"
#include "shell/OverTimeViewController.h"

#include <map>
#include <string>
#include <vector>

namespace shelltest {

// Turns the home page's calls into data that a test can compare: the host writes them as strings
// in call order, and the detail page keeps properties by key and requested codes in a list. The
// pending login target is a pair of plain numbers that a test may preset, with 0, 0 as the state
// after a continuation. The detail page builds its views with fixed frames and treats the key
// requestDataByCode as the moment to appear, so its super controller has to be set before that
// key.
class FakeHost : public shell::MainPageHost {
  public:
    int loginGridCount_() const override { return gridCount; }
    void setLoginGridCount_(int section) override {
        gridCount = section;
        calls.push_back("setLoginGridCount_ " + std::to_string(section));
    }
    int loginSecondGridCount_() const override { return secondCount; }
    // Leaves no entry in calls, so tests check the item through secondCount and not as part of the
    // call order.
    void setSecondGridCount(int item) override { secondCount = item; }
    void guestPressed(int section) override {
        calls.push_back("guestPressed " + std::to_string(section));
    }
    void tabPressed(int section) override {
        calls.push_back("tabPressed " + std::to_string(section));
    }
    void goLoginView(int value) override {
        calls.push_back("goLoginView " + std::to_string(value));
    }
    // Continues a pending home target as a login had left it to the page, and resets it.
    bool continueHomeTarget(bool offered) override {
        // Without a target for the home page, neither the log nor the numbers change, so a second
        // continuation leaves no trace.
        if (!shell::LoginTarget{gridCount, secondCount}.continuedByHome()) return false;
        calls.push_back(offered ? "continue offered" : "continue unoffered");
        gridCount = secondCount = 0;
        return true;
    }
    // Tabs 7 to 13 and 15 ask for a login; 14 lies between them and doesn't. A guest is thus
    // stopped at tab 8, but reaches 1 and 6.
    bool isNeedLogin(int tab) override { return (tab >= 7 && tab <= 13) || tab == 15; }
    // Tab 12 can ask a signed-in user to log in again, depending on the session's loginType.
    bool isNeedSecondLogin(int tab) override { return tab == 12; }
    void queryTabPressed(int tab) override { calls.push_back("queryTab " + std::to_string(tab)); }
    void setUpListView(int tabs) override {
        calls.push_back("setUpListView " + std::to_string(tabs));
    }
    void showPayCardView() override { calls.push_back("showPayCardView"); }

    int gridCount = 0, secondCount = 0;
    std::vector<std::string> calls;
};

// The detail page: records its properties and the codes asked for, and shows itself over its
// super controller's view as the real page does.
class FakeDetailPage : public shell::OverTimeViewController, public shell::DetailPresentPage {
  public:
    // The banner suite's expected web frame is worked out from these numbers (middle picture at y
    // 120, background 690 high), so changing them here changes that result.
    void loadView() override {
        auto root = std::make_shared<ui::View>(ui::Rect(0, 0, 1000, 1000));
        background_ = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, 700, 690));
        middle_ = std::make_shared<ui::ImageView>(ui::Rect(20, 120, 660, 200));
        web_ = std::make_shared<ui::WebView>(ui::Rect(20, 330, 660, 300));
        field_ = std::make_shared<ui::Label>(ui::Rect(20, 20, 660, 40));
        date_ = std::make_shared<ui::Label>(ui::Rect(20, 70, 200, 20));
        // The explicit ViewPtr conversions give the braced list one element type, which the loop
        // needs to deduce it.
        for (const ui::ViewPtr& v : {ui::ViewPtr(background_), ui::ViewPtr(middle_),
                                     ui::ViewPtr(web_), ui::ViewPtr(field_), ui::ViewPtr(date_)})
            root->addSubview(v);
        setView(root);
    }
    bool setValueForKey(std::string_view key, const core::Value& value) override {
        // Stored before the key is examined, so the request code itself ends up in properties as
        // well.
        properties[std::string(key)] = value;
        if (key == "requestDataByCode") {
            codes.push_back(int(value.asInteger()));
            // Without a super controller the code is still recorded, but the page isn't shown.
            // shared_from_this needs a page owned by a shared_ptr, as the banner suite's factory
            // makes it.
            if (auto parent = superViewController())
                shell::enterFromFather(shared_from_this(), parent);
        }
        return true;
    }
    // These getters return null until loadView has built the views.
    std::shared_ptr<ui::Label> textField() const override { return field_; }
    std::shared_ptr<ui::Label> dateLabel() const override { return date_; }
    std::shared_ptr<ui::ImageView> midlePic_() const override { return middle_; }
    std::shared_ptr<ui::WebView> textView() const override { return web_; }
    std::shared_ptr<ui::ScrollView> backgroundView() const override { return background_; }

    std::map<std::string, core::Value> properties;
    // Keeps repeated requests, unlike properties, where a later value replaces the earlier one.
    std::vector<int> codes;
    std::shared_ptr<ui::ScrollView> background_;
    std::shared_ptr<ui::ImageView> middle_;
    std::shared_ptr<ui::WebView> web_;
    std::shared_ptr<ui::Label> field_;
    std::shared_ptr<ui::Label> date_;
};

}  // namespace shelltest
