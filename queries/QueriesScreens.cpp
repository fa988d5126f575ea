/*
 * Connects the query screens to the shell in two ways. registerScreens fills the feature-screen
 * table with factories keyed by class name, so a screen can be built from a string.
 * installPackageRoutes hands PackageRoutes three callbacks that switch the side panel's sections.
 * Both panel and sections are looked up when a callback runs, not when it is installed, and a
 * missing one is skipped.
 */
#include "queries/QueriesScreens.h"

#include "queries/bills/M3PayHistoryViewController.h"
#include "shell/ShellScreens.h"
#include "queries/bills/M3billHistoryViewController.h"
#include "queries/bills/MyInfoViewController.h"
#include "queries/package/GPRSDemandViewController.h"
#include "queries/package/M3UserBussinessViewController.h"
#include "queries/business/BussinessViewController.h"
#include "queries/detail/DetailPresentViewController.h"
#include "queries/package/MealViewController.h"
#include "queries/itemised/NoticeViewController.h"
#include "queries/pay/PayViewController.h"
#include "queries/package/PackageRoutes.h"
#include "DataFlow/CommonClass.h"
#include "shell/FeatureScreens.h"

namespace queries {
namespace {

std::shared_ptr<shell::SidePanel> queriesSidePanel() {
    return shell::ShellServices::shared().sidePanel();
}

ui::ViewController::Ptr section(int number) {
    return shell::ShellServices::shared().section(number);
}

}  // namespace

// Where the allowance, data-usage and subscribed-service pages lead: the side panel's
// sections and the screens they hold.
void installPackageRoutes() {
    package::PackageRoutes::install({
        [](const std::optional<std::string>& productCode) {
            // The catalogue hears of the product first (without one it only hides the busy
            // indicator), then the business section opens on it.
            auto catalogue = std::dynamic_pointer_cast<BussinessViewController>(section(3));
            // The cast gives null when section 3 is absent or of another class. Nobody then takes
            // the request, so the busy indicator is removed here.
            if (catalogue) {
                catalogue->requestGprsData(productCode.value_or(""));
            } else {
                dataflow::CommonClass::disappearLoading();
            }
            if (auto panel = queriesSidePanel()) panel->tabPressed(3);
        },
        [] {
            // The same section without a product: no request goes to the catalogue first.
            if (auto panel = queriesSidePanel()) panel->tabPressed(3);
        },
        [] {
            // The section is opened before it is looked up and its tab 9 pressed; the cast leaves
            // the tab alone when section 2 is not a SectionScreen.
            if (auto panel = queriesSidePanel()) panel->guestPressed(2);
            if (auto menu = std::dynamic_pointer_cast<shell::SectionScreen>(section(2)))
                menu->tabPressed(9);
        },
    });
}

void registerScreens() {
    installPackageRoutes();
    // One line for each screen of this subsystem that is opened by its class name.
    shell::FeatureScreens::registerFactory("M3billHistoryViewController", [] {
        return std::make_shared<M3billHistoryViewController>();
    });
    shell::FeatureScreens::registerFactory("M3PayHistoryViewController", [] {
        return std::make_shared<M3PayHistoryViewController>();
    });
    shell::FeatureScreens::registerFactory("MyInfoViewController",
                                           [] { return std::make_shared<MyInfoViewController>(); });
    // MealViewController and the next two classes live in the nested package namespace, though
    // their keys carry no prefix.
    shell::FeatureScreens::registerFactory(
        "MealViewController", [] { return std::make_shared<package::MealViewController>(); });
    shell::FeatureScreens::registerFactory("GPRSDemandViewController", [] {
        return std::make_shared<package::GPRSDemandViewController>();
    });
    shell::FeatureScreens::registerFactory("M3UserBussinessViewController", [] {
        return std::make_shared<package::M3UserBussinessViewController>();
    });
    shell::FeatureScreens::registerFactory("NoticeViewController",
                                           [] { return std::make_shared<NoticeViewController>(); });
    shell::FeatureScreens::registerFactory(
        "BussinessViewController", [] { return std::make_shared<BussinessViewController>(); });
    shell::FeatureScreens::registerFactory("PayViewController",
                                           [] { return std::make_shared<PayViewController>(); });
    shell::FeatureScreens::registerFactory("DetailPresentViewController", [] {
        return std::make_shared<DetailPresentViewController>();
    });
}

}  // namespace queries
