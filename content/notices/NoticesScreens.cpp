#include "content/ContentScreens.h"
#include "content/notices/GMSViewController.h"
#include "content/notices/NewsViewController.h"
#include "content/notices/PreferentialInfoViewController.h"
#include "shell/FeatureScreens.h"

namespace content {

void registerNoticesScreens() {
    shell::FeatureScreens::registerFactory(
        "NewsViewController", [] { return ui::ViewController::make<NewsViewController>(); });
    shell::FeatureScreens::registerFactory("PreferentialInfoViewController", [] {
        return ui::ViewController::make<PreferentialInfoViewController>();
    });
    shell::FeatureScreens::registerFactory(
        "GMSViewController", [] { return ui::ViewController::make<GMSViewController>(); });
}

}  // namespace content
