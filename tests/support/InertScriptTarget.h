// A script target whose actions do nothing and succeed: a case reads the screen through the
// default target's own readings alone (what shows, what keeps the client busy).
#pragma once

#include "platform/render/ScriptDriver.h"

#include <string>

namespace testsupport {

class InertScriptTarget : public render::ScriptTarget {
  public:
    bool tap(double, double, std::string&) override { return true; }
    bool tapTag(int, std::string&) override { return true; }
    bool type(const std::string&, std::string&) override { return true; }
    bool rotate(std::string&) override { return true; }
    bool shot(const std::string&, std::string&) override { return true; }
    void quit() override {}
};

}  // namespace testsupport
