// ScreenKit: everything a feature screen is built from, in one include.
//
// How to build a screen on the kit
// --------------------------------
// 1. Derive from the base the screen's design names (`shell::OverTimeViewController` for a
//    section's page, `shell::DetailBaseViewController` for a full page with a back button).
// 2. Frames: one layout table, a constant of the screen's source file named after the screen
//    (a target's sources are compiled together in batches, so a file's helpers need names of
//    their own), each row the part's name, its portrait frame and its landscape frame,
//    exactly as the design gives them:
//      const ui::Layout kPayLayout{{"view", {19, 0, 480, 950}, {19, 0, 480, 700}},
//                                  {"table", {0, 0, 477, 878}, {0, 0, 492, 625}}};
//    The constructor calls `addLayout(kPayLayout)`; the builder binds each view as it makes it,
//    `table_ = part("table", std::make_shared<ui::TableView>());` (the root view with
//    `setView(part("view", …))` in `loadView`). The controller gives every part its frame
//    when the view is made, before every rotation's `willAnimateRotation…` hook and on every
//    appearance, so the rotation hook keeps only what is not a frame (reloads, texts), or
//    goes. The screen's rotation test checks `ui::testing::layoutMismatches` is empty in
//    both orientations.
// 3. Looks: make each control with its look in one expression, from the shared looks of
//    shell/widgets/Looks.h where one fits: `ui::makeButton(looks::blueButton().title("查询"))`,
//    `ui::makeLabel(looks::textLabel(16).text(…))`. No local makers.
// 4. Actions and callbacks: `bindWeak(&Screen::method)` (a gone screen is not called);
//    notifications with `observe("name", &Screen::method)` (main thread, ends with the
//    screen); page fades with `ui::fade(view, ui::Transition::kFromRight)`.
// 5. Requests: `request(code, &Screen::receiveX)`; each `receiveX` begins with
//      const core::Value* data = acceptAnswer(result);
//      if (!data) return;            // busy frame hidden, failure alert shown by the base
//    and keeps only its own behaviour. Where a failure is answered otherwise, say so in the
//    call: `acceptAnswer(result, shell::OnFailure::silently())` (no alert; `silently(true)`
//    still alerts a session time-out) or `OnFailure::inPage(show)` (a refusal meant for the
//    page goes to `show`). The properties the code's packer reads are answered
//    in `valueForKey` under the names of DataFlow/RequestNames.h (`names::userNumbers`).
//    A paged list keeps a `shell::PagedList` (shell/widgets/PagedList.h).
// 6. The shell: reach the side panel, a section, the top view or the loading frame through
//    `shell::ShellServices::shared()` (shell/ShellScreens.h), never a shell controller header.
// 7. Register the screen by class name in `shell::FeatureScreens` from its topic's
//    registration function; the layout audit (tests/audit/LayoutAudit_test.cpp) then builds it
//    in both orientations and checks every visible control is sized, inside its parent and not
//    covered, without any edit to the audit.
// Worked example: places/numbers/RegularTelephoneViewController.
// Thread rule: main thread only.
#pragma once

#include "DataFlow/CommonClass.h"
#include "DataFlow/RequestNames.h"
#include "platform/ui/BindWeak.h"
#include "platform/ui/Fade.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Look.h"
#include "shell/OverTimeViewController.h"
#include "shell/ShellScreens.h"
#include "shell/widgets/Looks.h"
#include "shell/widgets/PagedList.h"

namespace shell {

namespace names = dataflow::names;

}  // namespace shell
