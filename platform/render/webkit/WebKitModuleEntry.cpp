// The entry points of the WebKit engine module, looked up by WebKitModule after dlopen. The
// module's other symbols (the toolkit's, the window host's) come from the program loading it.
#include "platform/render/WebKitModule.h"
#include "platform/render/WindowHost.h"
#include "platform/render/webkit/WebKitWebViewEngine.h"

extern "C" {

__attribute__((visibility("default"))) void selfservice_webkit_attach(render::WindowHost* host) {
    render::WebKitWebViewEngine::attach(*host);
}

__attribute__((visibility("default"))) ui::WebViewEngine* selfservice_webkit_make(
    ui::WebView* view, render::WindowHost* host) {
    return new render::WebKitWebViewEngine(*view, host->overlayLayer());
}

}  // extern "C"
