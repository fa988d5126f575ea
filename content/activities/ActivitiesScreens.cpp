/*
 * Ties three class names to factories for the activities screens, so the shell can create them by
 * name.
 */
#include "content/ContentScreens.h"

#include "content/activities/ActivityDetailViewController.h"
#include "content/activities/DetailListViewController.h"
#include "content/activities/LotteryViewController.h"
#include "shell/FeatureScreens.h"

namespace content {

void registerActivitiesScreens() {
    using namespace activities;
    // The string is the lookup key, and each factory call makes a new controller, so no state
    // carries over between openings.
    shell::FeatureScreens::registerFactory(
        "LotteryViewController", [] { return std::make_shared<LotteryViewController>(); });
    shell::FeatureScreens::registerFactory(
        "DetailListViewController", [] { return std::make_shared<DetailListViewController>(); });
    shell::FeatureScreens::registerFactory("ActivityDetailViewController", [] {
        return std::make_shared<ActivityDetailViewController>();
    });
}

}  // namespace content
