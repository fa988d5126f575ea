#include "platform/ui/TreeCheck.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

std::string describe(const View& v) {
    return std::string(v.className()) + " (tag " + std::to_string(v.tag()) + ")";
}

std::string describe(const ViewController& c) {
    return std::string(c.className()) + (c.layoutName().empty() ? "" : " " + c.layoutName());
}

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
    std::sort(members.begin(), members.end());
    const auto twice = std::adjacent_find(members.begin(), members.end());
    return twice == members.end() ? nullptr : *twice;
}

template <class T>
size_t timesListed(const std::vector<std::shared_ptr<T>>& list, const T* member) {
    return size_t(std::count_if(list.begin(), list.end(),
                                [member](const auto& m) { return m.get() == member; }));
}

}  // namespace

bool enabled() {
    return true;
}

void subviewsChanged(const View& parent, const View* moved, const char* call) {
    const auto& list = parent.subviews();
    for (const auto& v : list) {
        if (!v) broken(call, "an empty entry among the subviews of " + describe(parent));
        if (v->superview().get() != &parent)
            broken(call, describe(*v) + " is listed under " + describe(parent) +
                             " but names another superview");
    }
    if (const View* twice = listedTwice(list))
        broken(call, describe(*twice) + " is listed twice under " + describe(parent));
    if (!moved) return;
    const bool namesParent = moved->superview().get() == &parent;
    const size_t listed = timesListed(list, moved);
    if (namesParent && listed != 1)
        broken(call, describe(*moved) + " names " + describe(parent) +
                         " as its superview but is not listed there");
    if (!namesParent && listed != 0)
        broken(call, describe(*moved) + " is still listed under " + describe(parent));
}

void childrenChanged(const ViewController& parent, const ViewController* moved, const char* call) {
    const auto& list = parent.childViewControllers();
    for (const auto& c : list) {
        if (!c) broken(call, "an empty entry among the child screens of " + describe(parent));
        if (c->parentViewController().get() != &parent)
            broken(call, describe(*c) + " is a child screen of " + describe(parent) +
                             " but names another parent");
    }
    if (const ViewController* twice = listedTwice(list))
        broken(call, describe(*twice) + " is listed twice under " + describe(parent));
    if (!moved) return;
    const bool namesParent = moved->parentViewController().get() == &parent;
    const size_t listed = timesListed(list, moved);
    if (namesParent && listed != 1)
        broken(call, describe(*moved) + " names " + describe(parent) +
                         " as its parent but is not listed there");
    if (!namesParent && listed != 0)
        broken(call, describe(*moved) + " is still a child screen of " + describe(parent));
}

#else

bool enabled() {
    return false;
}
void subviewsChanged(const View&, const View*, const char*) {}
void childrenChanged(const ViewController&, const ViewController*, const char*) {}

#endif

}  // namespace ui::treecheck
