/*
 * Checks, in builds that define SELFSERVICE_CHECK_VIEW_TREE, that parent and child links agree
 * after a change to the view or screen tree. Both public hooks feed `checkList`, which compares
 * the parent's list with the owner each member names and aborts through `broken` at the first
 * mismatch. The hooks must be called once both sides of a link are updated, since a half-finished
 * change counts as broken. In other builds they are empty and `enabled` returns false.
 */
#include "platform/ui/TreeCheck.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#ifdef SELFSERVICE_CHECK_VIEW_TREE
#include <sanitizer/common_interface_defs.h>
#endif

namespace ui::treecheck {

#ifdef SELFSERVICE_CHECK_VIEW_TREE
namespace {

// Gives, for example, "Toast (tag 0)" for a toast whose tag is 0.
std::string describe(const View& v) {
    return std::string(v.className()) + " (tag " + std::to_string(v.tag()) + ")";
}

std::string describe(const ViewController& c) {
    return std::string(c.className()) + (c.layoutName().empty() ? "" : " " + c.layoutName());
}

// Never returns, so the checks after a call to it can rely on the condition it guarded.
[[noreturn]] void broken(const char* call, const std::string& what) {
    std::fprintf(stderr, "view tree broken by %s: %s\n", call, what.c_str());
    __sanitizer_print_stack_trace();
    std::abort();
}

// The first member of `list` listed more than once (by identity), or null.
template <class T>
const T* listedTwice(const std::vector<std::shared_ptr<T>>& list) {
    std::vector<const T*> members;
    members.reserve(list.size());
    for (const auto& m : list) members.push_back(m.get());
    // Sorting brings equal pointers together, so comparing neighbours is enough: A, B, A becomes
    // A, A, B and A is reported.
    std::sort(members.begin(), members.end());
    const auto twice = std::adjacent_find(members.begin(), members.end());
    return twice == members.end() ? nullptr : *twice;
}

template <class T>
size_t timesListed(const std::vector<std::shared_ptr<T>>& list, const T* member) {
    return size_t(std::count_if(list.begin(), list.end(),
                                [member](const auto& m) { return m.get() == member; }));
}

// The list of `owner`'s members (subviews or child screens) after `call`: each listed once and
// naming `owner` (`ownerOf`), and `moved` listed exactly while it names it.
template <class T, class OwnerOf>
void checkList(const T& owner, const std::vector<std::shared_ptr<T>>& list, const T* moved,
               OwnerOf ownerOf, const char* member, const char* call) {
    for (const auto& m : list) {
        // Has to come first, because the checks below dereference the entry.
        if (!m) broken(call, std::string("an empty entry among the ") + member + "s of " +
                                 describe(owner));
        // Owners are compared by address, so an equal-looking parent does not pass.
        if (ownerOf(*m) != &owner)
            broken(call, describe(*m) + " is listed as a " + member + " of " + describe(owner) +
                             " but names another");
    }
    // Null can only mean "no duplicate" here, since the loop above has already ruled out empty
    // entries.
    if (const T* twice = listedTwice(list))
        broken(call, describe(*twice) + " is listed twice under " + describe(owner));
    // A null `moved` means no single member to follow up; the list itself has been checked by
    // then.
    if (!moved) return;
    const bool namesOwner = ownerOf(*moved) == &owner;
    const size_t listed = timesListed(list, moved);
    // Catches the fault the loop cannot see: a member that names this owner but is missing from
    // its list. Duplicates were excluded above, so the count here is 0.
    if (namesOwner && listed != 1)
        broken(call, describe(*moved) + " names " + describe(owner) + " but is not listed there");
    if (!namesOwner && listed != 0)
        broken(call, describe(*moved) + " is still listed under " + describe(owner));
}

}  // namespace

// Pass the view just added or removed as `moved`, and the name of the operation as `call`, which
// appears in the failure message.
void subviewsChanged(const View& parent, const View* moved, const char* call) {
    checkList(parent, parent.subviews(), moved,
              [](const View& v) { return v.superview().get(); }, "subview", call);
}

// Applies the same rules to screens, with `parentViewController` as the owner link.
void childrenChanged(const ViewController& parent, const ViewController* moved,
                     const char* call) {
    checkList(parent, parent.childViewControllers(), moved,
              [](const ViewController& c) { return c.parentViewController().get(); },
              "child screen", call);
}

bool enabled() {
    return true;
}

#else

// Lets callers tell at run time whether the checks were built in.
bool enabled() {
    return false;
}

// Same signatures as the checking versions, so call sites need no conditional compilation.
void subviewsChanged(const View&, const View*, const char*) {}
void childrenChanged(const ViewController&, const ViewController*, const char*) {}

#endif

}  // namespace ui::treecheck
