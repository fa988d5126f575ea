/*
 * Keeps one process-wide table from class name to factory, which registration fills and the
 * lookups read.
 */
#include "shell/FeatureScreens.h"

#include <map>

namespace shell {
namespace {

// The local static is built on first use, so registering works even during static initialisation.
std::map<std::string, FeatureScreens::Factory>& factories() {
    static std::map<std::string, FeatureScreens::Factory> table;
    return table;
}

}  // namespace

void FeatureScreens::registerFactory(const std::string& className, Factory factory) {
    factories()[className] = std::move(factory);
}

ui::ViewController::Ptr FeatureScreens::make(const std::string& className) {
    // Uses find because operator[] would insert an empty entry for an unknown name. A registered
    // but empty factory counts as absent, since calling it would throw.
    auto it = factories().find(className);
    return it != factories().end() && it->second ? it->second() : nullptr;
}

bool FeatureScreens::has(const std::string& className) {
    auto it = factories().find(className);
    return it != factories().end() && it->second;
}

std::vector<std::string> FeatureScreens::names() {
    std::vector<std::string> out;
    for (const auto& [name, factory] : factories())
        if (factory) out.push_back(name);
    return out;
}

void FeatureScreens::reset() {
    factories().clear();
}

}  // namespace shell
