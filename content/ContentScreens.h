// The screens of subsystem 6 (notices, activities, feedback and sharing), registered with
// the shell's feature-screen table by class name: one registration function per topic
// folder, called from `registerScreens()`.
// Thread rule: main thread only.
#pragma once

namespace content {

// Registers every screen factory of this subsystem (once, at start; tests may call it again).
void registerScreens();

// The screens of the notices topic (content/notices).
void registerNoticesScreens();
// The screens of the feedback topic (content/feedback).
void registerFeedbackScreens();
// The screens of the web topic (content/web).
void registerWebScreens();
// The screens of the share topic (content/share).
void registerShareScreens();
// The screens of the activities topic (content/activities).
void registerActivitiesScreens();

}  // namespace content
