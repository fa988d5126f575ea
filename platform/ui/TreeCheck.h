// TreeCheck: the checking builds' watch over the view and screen tree. The sanitizer flavours
// (SELFSERVICE_CHECK_VIEW_TREE) look at every list of views or child screens right after a
// toolkit call changed it: each member listed once and naming the list's owner as its
// superview or parent, and a view or screen the call put in or took out listed exactly while
// it names that owner. A call that moves a member checks the list of its former owner too (the
// former superview's subviews, the former parent's child screens), and a navigation container
// each screen that left its child list: a member left listed by its old owner is reported by
// the call that moved it. A broken tree is reported where it is made, with the call's name and
// the stack, and the process ends: a suite or a driver script fails at the call that broke it,
// not at some later turn that trips over it. In the other builds these calls do nothing.
// Thread rule: main thread only (they are called by the toolkit's own changes).
#pragma once

namespace ui {

class View;
class ViewController;

namespace treecheck {

// Whether this build checks (the sanitizer flavours); the calls below do nothing otherwise.
bool enabled();

// `call` changed `parent`'s subviews; `moved` is the view it put in or took out (may be null).
// Also called on a moved view's former superview, with the moved view.
void subviewsChanged(const View& parent, const View* moved, const char* call);
// `call` changed `parent`'s child screens; `moved` is the screen it put in or took out (may be
// null). Also called on a moved screen's former parent, with the moved screen.
void childrenChanged(const ViewController& parent, const ViewController* moved, const char* call);

}  // namespace treecheck
}  // namespace ui
