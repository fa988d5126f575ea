// The request-name check: for each screen and each business code it sends, the request
// builder packs the code against the screen while every name it asks for is recorded, and
// the screen must answer each of those names (a null value means the screen does not have
// the property, so the request would go out with that field empty).
#include "app/AllScreens.h"
#include "DataFlow/PackageData.h"
#include "DataFlow/RequestData.h"
#include "shell/FeatureScreens.h"
#include "shell/login/ChangePasswordViewController.h"
#include "shell/search/SearchViewController.h"
#include "tests/shell/LoginStandInFixture.h"

#include <set>

namespace audittest {
namespace {

using namespace std::chrono_literals;

// The screen's named properties, with every name asked for recorded.
class Recording : public dataflow::NamedProperties {
  public:
    explicit Recording(dataflow::NamedProperties& screen) : screen_(screen) {}
    core::Value valueForKey(std::string_view key) const override {
        asked.insert(std::string(key));
        return screen_.valueForKey(key);
    }
    bool setValueForKey(std::string_view key, const core::Value& value) override {
        return screen_.setValueForKey(key, value);
    }
    mutable std::set<std::string> asked;

  private:
    dataflow::NamedProperties& screen_;
};

// Names a packer asks only in a case the screen is not in, with the reason.
struct Optional {
    const char* name;
    const char* reason;
};
const Optional kOptional[] = {
    {"singleDetailAnnotation", "read only for a search around a chosen place (null: none chosen)"},
};

bool optional(const std::string& name) {
    for (const auto& o : kOptional)
        if (name == o.name) return true;
    return false;
}

class RequestNames : public shelltest::LoginStandInFixture {
  protected:
    void SetUp() override {
        LoginStandInFixture::SetUp();
        app::registerAllScreens();
        ASSERT_NO_FATAL_FAILURE(launchToHome());
    }
};

TEST_F(RequestNames, EveryNameAPackerAsksIsAnsweredByItsScreen) {
    struct Case {
        const char* screen;
        std::vector<int> codes;
    } cases[] = {
        {"AfterpointViewController", {88}},
        {"GPRSDemandViewController", {203, 68}},
        {"HallWlanViewController", {5, 90, 4}},
        {"M3PayHistoryViewController", {1301}},
        {"M3UserBussinessViewController", {2701, 2301}},
        {"M3billHistoryViewController", {1101}},
        {"MealViewController", {203, 2801}},
        {"MyInfoViewController", {1401}},
        {"PayViewController", {4701, 62}},
        {"PhoneBelongingViewController", {85}},
        {"RealnameRegisterViewController", {81}},
        {"RegularTelephoneViewController", {84}},
        {"RoamHotPointViewController", {86}},
        {"internationalRoamingViewController", {72, 71}},
        {"ChangePasswordViewController", {2501}},
        {"SearchViewController", {80}},
    };
    int checked = 0;
    std::set<std::string> namesAsked;
    for (const Case& c : cases) {
        ui::ViewController::Ptr screen;
        if (std::string(c.screen) == "ChangePasswordViewController")
            screen = shell::ChangePasswordViewController::initWithDefaultNib();
        else if (std::string(c.screen) == "SearchViewController")
            screen = std::make_shared<shell::SearchViewController>();
        else
            screen = shell::FeatureScreens::make(c.screen);
        ASSERT_TRUE(screen) << c.screen;
        screen->view();  // its fields exist, so an empty one answers ""
        auto properties = std::dynamic_pointer_cast<dataflow::NamedProperties>(screen);
        ASSERT_TRUE(properties) << c.screen;
        for (int code : c.codes) {
            SCOPED_TRACE(std::string(c.screen) + " code " + std::to_string(code));
            Recording recording(*properties);
            dataflow::PackageData package;
            package.packaging(&recording, code);
            EXPECT_TRUE(bool(package.dataPacked()));  // the builder knows the code
            namesAsked.insert(recording.asked.begin(), recording.asked.end());
            for (const std::string& name : recording.asked) {
                if (optional(name)) continue;
                EXPECT_FALSE(properties->valueForKey(name).isNull()) << "unanswered: " << name;
            }
            ++checked;
        }
    }
    EXPECT_EQ(checked, 23);
    // The check reaches the screens' own properties, not only the bases' ones.
    EXPECT_TRUE(namesAsked.count("requestPage") && namesAsked.count("textNewPswd_") &&
                namesAsked.count("inputFild"))
        << namesAsked.size();
}

}  // namespace
}  // namespace audittest
