#include "content/ContentScreens.h"
#include "content/feedback/FeedbackNotesViewController.h"
#include "content/feedback/FeedbackViewController.h"
#include "shell/FeatureScreens.h"

namespace content {

void registerFeedbackScreens() {
    // The home page and the "more" page open the form as a form sheet; the form opens the
    // history itself.
    shell::FeatureScreens::registerFactory(
        "FeedbackViewController", [] { return FeedbackViewController::initWithDefaultNib(); });
}

}  // namespace content
