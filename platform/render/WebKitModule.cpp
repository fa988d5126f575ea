#include "platform/render/WebKitModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace render {

namespace {

std::vector<std::string> candidates() {
    std::vector<std::string> paths;
    std::error_code error;
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) paths.push_back((self.parent_path() / SELFSERVICE_WEBKIT_MODULE_NAME).string());
    paths.push_back(std::string(SELFSERVICE_WEBKIT_MODULE_DIR) + "/" +
                    SELFSERVICE_WEBKIT_MODULE_NAME);
    return paths;
}

const WebKitModule* load() {
    std::string errors;
    for (const auto& path : candidates()) {
        if (access(path.c_str(), R_OK) != 0) continue;
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            errors += dlerror();
            errors += "; ";
            continue;
        }
        auto attach = reinterpret_cast<WebKitModule::AttachFn>(dlsym(handle, "selfservice_webkit_attach"));
        auto make = reinterpret_cast<WebKitModule::MakeFn>(dlsym(handle, "selfservice_webkit_make"));
        if (attach != nullptr && make != nullptr) {
            // The module stays loaded for the life of the process.
            return new WebKitModule(attach, make);
        }
        errors += path + ": entry points missing; ";
        dlclose(handle);
    }
    std::fprintf(stderr, "web view engine module %s not loaded: %s\n",
                 SELFSERVICE_WEBKIT_MODULE_NAME, errors.empty() ? "not found" : errors.c_str());
    return nullptr;
}

}  // namespace

const WebKitModule* WebKitModule::shared() {
    static const WebKitModule* module = load();
    return module;
}

}  // namespace render
