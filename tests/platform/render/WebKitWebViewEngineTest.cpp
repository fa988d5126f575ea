// The WebKitGTK engine end to end: a web view in the client window loads pages from the
// stand-in dispatch server (plain HTTP and HTTPS with the stand-in's CA from the
// configuration), puts navigations to the delegate and evaluates scripts. Needs a display:
// the suite skips without one (ctest also runs it under xvfb-run when that is installed).
#include "platform/render/webkit/WebKitWebViewEngine.h"
#include "tests/support/ClosedPort.h"

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <elf.h>
#include <gtest/gtest.h>
#include <cairo.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Config.h"
#include "platform/render/ClientWindow.h"
#include "platform/render/Script.h"
#include "platform/render/ScriptDriver.h"
#include "platform/render/ToolkitStage.h"
#include "platform/render/WebKitModule.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Testing.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"
#include "tests/platform/net/DispatchFixture.h"
#include "tests/platform/render/MainLoopWait.h"
#include "tests/support/TestFiles.h"

// X11 last: its macros would otherwise clash with the names of the headers above.
#include <gdk/gdkx.h>
#include <X11/extensions/XTest.h>
#undef None
#undef Bool
#undef Status

extern "C" ui::WebViewEngine* selfservice_webkit_make(ui::WebView*, render::WindowHost*);

namespace {

// The load time-out of the cases that do not test it: as long as a busy machine may need.
constexpr std::chrono::minutes kLoadTimeout{10};

// The names a shared library exports (defined, global or weak), from its dynamic symbol table.
std::vector<std::string> exportedNames(const std::string& path) {
    const std::string file = testsupport::readFile(path);
    std::vector<std::string> names;
    if (file.size() < sizeof(Elf64_Ehdr)) return names;
    const auto* header = reinterpret_cast<const Elf64_Ehdr*>(file.data());
    const auto* sections = reinterpret_cast<const Elf64_Shdr*>(file.data() + header->e_shoff);
    for (int i = 0; i < header->e_shnum; ++i) {
        if (sections[i].sh_type != SHT_DYNSYM) continue;
        const char* strings = file.data() + sections[sections[i].sh_link].sh_offset;
        const auto* symbols =
            reinterpret_cast<const Elf64_Sym*>(file.data() + sections[i].sh_offset);
        for (std::size_t k = 0; k < sections[i].sh_size / sizeof(Elf64_Sym); ++k) {
            const int bind = ELF64_ST_BIND(symbols[k].st_info);
            if (symbols[k].st_shndx != SHN_UNDEF && (bind == STB_GLOBAL || bind == STB_WEAK))
                names.emplace_back(strings + symbols[k].st_name);
        }
    }
    return names;
}

// The module exports its entry points and its engine class only. Its copies of library
// templates, once exported, came before JavaScriptCore's own in the lookup of the libraries it
// loads: JavaScriptCore then released its shared pointers (when the script values' context
// went, some seconds after a script result) through the module's sanitizer-built copies, which
// stopped the client on JavaScriptCore's objects, built without type information.
TEST(WebKitModule, ExportsItsEntryPointsAndEngineOnly) {
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&selfservice_webkit_make), &info), 0);
    const auto names = exportedNames(info.dli_fname);
    ASSERT_FALSE(names.empty()) << info.dli_fname;
    for (const auto& name : names) {
        const bool own = name == "selfservice_webkit_attach" || name == "selfservice_webkit_make" ||
                         name.find("6render19WebKitWebViewEngine") != std::string::npos;
        EXPECT_TRUE(own) << name;
    }
    // Nor does this program, which links the module, export its copy of any library template
    // that JavaScriptCore exports too.
    Dl_info jsc{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&jsc_context_new), &jsc), 0);
    std::set<std::string> shared;
    for (const auto& name : exportedNames(jsc.dli_fname))
        if (name.rfind("_ZNSt", 0) == 0 || name.rfind("_ZNKSt", 0) == 0) shared.insert(name);
    ASSERT_FALSE(shared.empty());
    for (const auto& name : exportedNames("/proc/self/exe"))
        EXPECT_EQ(shared.count(name), 0u) << name;
}

using namespace std::chrono_literals;

bool haveDisplay() {
    static bool ok = gtk_init_check(nullptr, nullptr);
    return ok;
}

class Recorder : public ui::WebViewDelegate {
  public:
    bool webViewShouldStartLoad(ui::WebView&, const std::string& url,
                                ui::WebNavigationType) override {
        asked.push_back(url);
        return url.rfind("mobilefunc:", 0) != 0;
    }
    void webViewDidStartLoad(ui::WebView&) override { ++started; }
    void webViewDidFinishLoad(ui::WebView&) override { ++finished; }
    void webViewDidFailLoad(ui::WebView&, const std::string& error) override {
        failures.push_back(error);
    }
    std::vector<std::string> asked;
    std::vector<std::string> failures;
    int started = 0;
    int finished = 0;
};

// Answers of "/held/..." kept back until the test lets them go.
struct HeldPictures {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    int asked = 0;

    standin::HttpAnswer hold() {
        std::unique_lock lock(mutex);
        ++asked;
        changed.notify_all();
        changed.wait(lock, [this] { return open; });
        standin::HttpAnswer a;
        a.body = "held";
        a.contentType = "image/png";
        return a;
    }
    // Answers once a picture is held (or the pictures were let go): a page that must act while
    // its picture is on its way asks for this first, as the picture's request can still be on
    // its way to the server when the page's script runs.
    standin::HttpAnswer waitAsked() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return asked > 0 || open; });
        standin::HttpAnswer a;
        a.body = "asked";
        a.contentType = "text/plain";
        return a;
    }
    int askedSoFar() {
        std::lock_guard lock(mutex);
        return asked;
    }
    void letGo() {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
    // Holds the answers to come again.
    void holdAgain() {
        std::lock_guard lock(mutex);
        open = false;
        asked = 0;
    }
};

class WebKitWebViewEngineTest : public DispatchFixture {
  protected:
    void addRoutes(testsupport::StandIn& server) override {
        auto held = held_;
        server.addRoute(
            standin::Scheme::Http, "/held/.+",
            [held](const standin::HttpRequest&) { return held->hold(); }, standin::Method::Get);
        server.addRoute(
            standin::Scheme::Http, "/asked/.+",
            [held](const standin::HttpRequest&) { return held->waitAsked(); },
            standin::Method::Get);
        // Pages given by the test, answered at once.
        auto pages = pages_;
        server.addRoute(
            standin::Scheme::Http, "/given/.+",
            [pages](const standin::HttpRequest& request) {
                standin::HttpAnswer a;
                std::lock_guard lock(pages->mutex);
                const auto page = pages->byPath.find(request.path);
                if (page == pages->byPath.end()) {
                    a.status = 404;
                } else {
                    a.body = page->second;
                }
                a.contentType = "text/html;charset=utf-8";
                return a;
            },
            standin::Method::Get);
    }
    void SetUp() override {
        if (!haveDisplay()) GTEST_SKIP() << "no display";
        DispatchFixture::SetUp();
        ui::WebView::setLoadTimeout({});

        auto& app = ui::Application::shared();
        app.reset();
        auto controller = std::make_shared<ui::ViewController>();
        app.keyWindow()->setRootViewController(controller);
        app.keyWindow()->makeKeyAndVisible();
        window_ = std::make_unique<render::ClientWindow>("web view test");
        window_->host().show();
        // The engine is loaded on a worker before the view is made, as a screen that leads to
        // web pages has it loaded; the view gets its WebKit engine once a worker has found room
        // for its web process.
        render::WebKitModule::preloadInBackground(nullptr);
        ASSERT_TRUE(rendertest::iterateUntilOr(
            [] { return render::WebKitModule::loaded() != nullptr; }, 60s));
        view_ = ui::View::make<ui::WebView>(ui::Rect{35, 100, 700, 579});
        controller->view()->addSubview(view_);
        recorder_ = std::make_shared<Recorder>();
        view_->setDelegate(recorder_);
        ASSERT_TRUE(rendertest::iterateUntilOr(
            [this] {
                return dynamic_cast<render::WebKitWebViewEngine*>(&view_->engine()) != nullptr;
            },
            60s));
        engine_ = dynamic_cast<render::WebKitWebViewEngine*>(&view_->engine());
        ASSERT_NE(engine_, nullptr);
    }
    void TearDown() override {
        if (!haveDisplay()) return;
        ui::WebView::setLoadTimeout({});
        held_->letGo();
        view_.reset();
        ui::Application::shared().reset();
        window_.reset();
        DispatchFixture::TearDown();
    }

    std::string evaluate(const std::string& script) {
        std::optional<std::string> result;
        view_->evaluateScript(script, [&](const std::string& r) { result = r; });
        EXPECT_TRUE(rendertest::iterateUntilOr([&] { return result.has_value(); }));
        return result.value_or("<none>");
    }

    // Serves `html` at `path` (under "/given/").
    void givePage(const std::string& path, const std::string& html) {
        std::lock_guard lock(pages_->mutex);
        pages_->byPath[path] = html;
    }

    struct GivenPages {
        std::mutex mutex;
        std::map<std::string, std::string> byPath;
    };
    std::shared_ptr<HeldPictures> held_ = std::make_shared<HeldPictures>();
    std::shared_ptr<GivenPages> pages_ = std::make_shared<GivenPages>();
    std::unique_ptr<render::ClientWindow> window_;
    std::shared_ptr<ui::WebView> view_;
    std::shared_ptr<Recorder> recorder_;
    render::WebKitWebViewEngine* engine_ = nullptr;
};

TEST_F(WebKitWebViewEngineTest, LoadsAStandInPageAtTheViewsFrameAndEvaluatesScripts) {
    const std::string url = http("/pages/probe.html");
    view_->loadURL(url, kLoadTimeout);
    ASSERT_TRUE(rendertest::iterateUntilOr([&] {
        return recorder_->finished > 0 || !recorder_->failures.empty();
    })) << "no load event";
    ASSERT_TRUE(recorder_->failures.empty()) << recorder_->failures.front();
    EXPECT_EQ(recorder_->asked.front(), url);
    EXPECT_EQ(recorder_->started, 1);
    EXPECT_EQ(view_->url(), url);

    EXPECT_EQ(evaluate("probeValue"), "42");
    EXPECT_EQ(evaluate("document.getElementById('text').textContent"), "页面已加载");
    EXPECT_EQ(evaluate("undefined"), "");

    // The browser view lies over the window at the web view's frame.
    GtkWidget* widget = GTK_WIDGET(engine_->webView());
    ASSERT_TRUE(rendertest::iterateUntilOr([&] { return gtk_widget_get_visible(widget); }, 60s));
    int w = 0, h = 0;
    gtk_widget_get_size_request(widget, &w, &h);
    EXPECT_EQ(w, 700);
    EXPECT_EQ(h, 579);
    view_->setHidden(true);
    window_->invalidate();
    EXPECT_TRUE(rendertest::iterateUntilOr([&] { return !gtk_widget_get_visible(widget); }, 60s));
}

TEST_F(WebKitWebViewEngineTest, PageScriptsOffKeepThePageAsWrittenWhileTheHostEvaluates) {
    const std::string page =
        "<html><head><title>原标题</title><script>document.title = '脚本改过';</script></head>"
        "<body onload=\"document.body.setAttribute('data-loaded', 'yes')\">页面</body></html>";
    struct Case {
        bool pageScripts;
        const char* title;
        const char* loaded;
    };
    for (const Case& c : {Case{false, "原标题", ""}, Case{true, "脚本改过", "yes"}}) {
        SCOPED_TRACE(c.pageScripts ? "page scripts on" : "page scripts off");
        view_->setPageScriptsEnabled(c.pageScripts);
        const int finished = recorder_->finished;
        view_->loadHTMLString(page, http("/pages/"));
        ASSERT_TRUE(rendertest::iterateUntilOr([&] { return recorder_->finished > finished; }));
        EXPECT_EQ(evaluate("document.title"), c.title);
        EXPECT_EQ(evaluate("document.body.getAttribute('data-loaded') || ''"), c.loaded);
        EXPECT_EQ(evaluate("6 * 7"), "42");
    }
}

TEST_F(WebKitWebViewEngineTest, PageNavigationToABridgeSchemeIsPutToTheDelegateAndRefused) {
    const std::string base = http("/pages/");
    view_->loadHTMLString(
        "<html><body><a id='l' href='mobilefunc:%7B%22CODE%22%3A3%3Ax%7D'>x</a></body></html>",
        base);
    ASSERT_TRUE(rendertest::iterateUntilOr([&] { return recorder_->finished > 0; }));
    EXPECT_EQ(recorder_->asked.front(), base);
    evaluate("document.getElementById('l').click(); 'clicked'");
    ASSERT_TRUE(rendertest::iterateUntilOr([&] { return recorder_->asked.size() >= 2; }));
    EXPECT_EQ(recorder_->asked[1], "mobilefunc:%7B%22CODE%22%3A3%3Ax%7D");
    // The page stays.
    EXPECT_EQ(view_->url(), base);
    EXPECT_EQ(recorder_->started, 1);
}

TEST_F(WebKitWebViewEngineTest, HttpsPageOfTheConfiguredCaLoadsAfterVerification) {
    const std::string url = https("/pages/probe.html");
    view_->loadURL(url, kLoadTimeout);
    ASSERT_TRUE(rendertest::iterateUntilOr(
        [&] { return recorder_->finished > 0 || !recorder_->failures.empty(); }));
    ASSERT_TRUE(recorder_->failures.empty()) << recorder_->failures.front();
    EXPECT_EQ(recorder_->started, 1);
    EXPECT_EQ(evaluate("probeValue"), "42");
}

TEST_F(WebKitWebViewEngineTest, HttpsPageOfAnUnknownCaFails) {
    core::Config::shared().set(core::Config::kCABundle, "");
    const std::string url = https("/pages/probe.html");
    view_->loadURL(url, kLoadTimeout);
    ASSERT_TRUE(rendertest::iterateUntilOr(
        [&] { return recorder_->finished > 0 || !recorder_->failures.empty(); }));
    EXPECT_EQ(recorder_->failures.size(), 1u);
    EXPECT_EQ(recorder_->finished, 0);
}

// A form posted to a host whose certificate chains to the configured CA goes through at its
// first attempt, its body included: the certificate was allowed before the post.
TEST_F(WebKitWebViewEngineTest, PostToAHostOfTheConfiguredCaKeepsItsBody) {
    view_->loadHTMLString("<html><body><form id='f' method='post' action='" + https("/echo") +
                              "'><input name='money' value='50.00'>"
                              "<input name='sn' value='P1'></form></body></html>",
                          http("/pages/"));
    ASSERT_TRUE(rendertest::iterateUntilOr([&] { return recorder_->finished > 0; }, 60s));
    evaluate("document.getElementById('f').submit(); 'sent'");
    ASSERT_TRUE(rendertest::iterateUntilOr(
        [&] { return recorder_->finished > 1 || !recorder_->failures.empty(); }, 60s));
    ASSERT_TRUE(recorder_->failures.empty()) << recorder_->failures.front();
    EXPECT_EQ(evaluate("document.body.textContent"), "money=50.00&sn=P1");
    std::vector<standin::HttpRequest> echoed;
    for (const auto& r : server_->received())
        if (r.path == "/echo") echoed.push_back(r);
    ASSERT_EQ(echoed.size(), 1u);
    EXPECT_EQ(echoed[0].method, "POST");
    EXPECT_EQ(echoed[0].body, "money=50.00&sn=P1");
}

// A load that cannot go on ends in its failure at once (not at its time-out, ten minutes
// here): refused by the delegate, an address nothing answers, a scheme the engine cannot show.
TEST_F(WebKitWebViewEngineTest, LoadsThatCannotGoOnEndInTheirFailure) {
    struct Case {
        const char* what;
        std::string url;
    };
    const std::string closed = "localhost:" + std::to_string(testsupport::closedLoopbackPort());
    for (const Case& c :
         {Case{"refused by the delegate", "mobilefunc:%7B%22CODE%22%3A1%7D"},
          Case{"nothing listens", "http://" + closed + "/ad/winter.html"},
          Case{"https and nothing listens", "https://" + closed + "/ad/winter.html"},
          Case{"unknown scheme", "nosuchscheme://localhost/ad"}}) {
        SCOPED_TRACE(c.what);
        const auto failed = recorder_->failures.size();
        const int finished = recorder_->finished;
        view_->loadURL(c.url, kLoadTimeout);
        ASSERT_TRUE(
            rendertest::iterateUntilOr([&] { return recorder_->failures.size() > failed; }, 60s));
        EXPECT_EQ(recorder_->finished, finished);
        EXPECT_NE(view_->loadState(), ui::WebView::LoadState::Loading);
    }
}

// Loads the host gave no time of their own still end, after the client's time-out: a page's
// own navigation to an address that never answers, and an HTML text whose picture never comes.
TEST_F(WebKitWebViewEngineTest, LoadsWithoutATimeOfTheirOwnEndAtTheClientsTimeOut) {
    givePage("/given/link.html", "<html><body>link</body></html>");
    view_->loadURL(http("/given/link.html"), kLoadTimeout);
    ASSERT_TRUE(rendertest::iterateUntilOr([&] { return recorder_->finished > 0; }, 60s));
    struct Case {
        const char* what;
        std::function<void()> start;
    };
    const Case cases[] = {
        {"the page's own navigation",
         [&] { evaluate("location.href = '/held/page.html'; 'gone'"); }},
        {"an HTML text's picture",
         [&] {
             view_->loadHTMLString("<html><body><img src='/held/p.png'></body></html>",
                                   http("/given/"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::WebView::setLoadTimeout(300ms);
        const auto failed = recorder_->failures.size();
        const int finished = recorder_->finished;
        c.start();
        ASSERT_TRUE(
            rendertest::iterateUntilOr([&] { return recorder_->failures.size() > failed; }, 60s));
        EXPECT_EQ(recorder_->failures.back(), "The request timed out.");
        EXPECT_EQ(recorder_->finished, finished);
        ui::WebView::setLoadTimeout({});
    }
}

// Until its first page commits, the browser view stays parked off the window even where
// nothing covers it: drawn over the window while its web process starts, it would hold the
// main loop until that process's first picture came.
TEST_F(WebKitWebViewEngineTest, AViewIsPlacedOverTheWindowOnlyOnceItsFirstPageCommits) {
    view_->loadURL(http("/held/page.html"), kLoadTimeout);
    window_->invalidate();
    // The page's request has reached the server (the web process is up, the load under way)
    // and is held there, so the page cannot commit yet.
    GtkWidget* widget = GTK_WIDGET(engine_->webView());
    ASSERT_TRUE(rendertest::iterateUntilOr(
        [&] { return held_->askedSoFar() > 0 && gtk_widget_get_visible(widget); }, 60s));
    EXPECT_FALSE(engine_->isPlacedOverWindow());
    held_->letGo();
    EXPECT_TRUE(rendertest::iterateUntilOr([&] { return engine_->isPlacedOverWindow(); }, 60s));
}

// A loopback port that takes connections and never says a word: a TLS handshake with it waits.
class SilentPort {
  public:
    SilentPort() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            listen(fd_, 16) == 0 &&
            getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~SilentPort() { close(fd_); }
    int port() const { return port_; }

  private:
    int fd_ = -1;
    int port_ = 0;
};

// An https navigation is held while its host's certificate is looked at; a stop then ends the
// load at once in its failure, as the stop of a running load does (not at the load's time-out,
// ten minutes here), and the view stands where it stood. A host that takes the connection and
// never answers keeps the look going.
TEST_F(WebKitWebViewEngineTest, StopWhileTheCertificateIsLookedAtFailsTheLoadAtOnce) {
    SilentPort silent;
    ASSERT_NE(silent.port(), 0);
    const std::string held = "https://localhost:" + std::to_string(silent.port()) + "/pay.html";
    struct Case {
        const char* what;
        bool pageShown;
    };
    for (const Case& c : {Case{"in a new view", false}, Case{"over a page shown", true}}) {
        SCOPED_TRACE(c.what);
        if (c.pageShown) {
            const int finished = recorder_->finished;
            view_->loadURL(http("/pages/probe.html"), kLoadTimeout);
            ASSERT_TRUE(
                rendertest::iterateUntilOr([&] { return recorder_->finished > finished; }, 60s));
        }
        const auto failed = recorder_->failures.size();
        const auto asked = recorder_->asked.size();
        view_->loadURL(held, kLoadTimeout);
        // Put to the delegate, allowed, and held for the look at the certificate.
        ASSERT_TRUE(
            rendertest::iterateUntilOr([&] { return recorder_->asked.size() > asked; }, 60s));
        EXPECT_EQ(recorder_->asked.back(), held);
        EXPECT_EQ(recorder_->failures.size(), failed);
        EXPECT_EQ(view_->loadState(), ui::WebView::LoadState::Loading);
        view_->stopLoading();
        ASSERT_EQ(recorder_->failures.size(), failed + 1);
        EXPECT_EQ(recorder_->failures.back(), "Load request cancelled");
        EXPECT_EQ(view_->loadState(),
                  c.pageShown ? ui::WebView::LoadState::Loaded : ui::WebView::LoadState::Failed);
    }
    // Nothing more comes of the stopped loads: the next load ends as the only event after them.
    const auto failed = recorder_->failures.size();
    const int finished = recorder_->finished;
    view_->loadURL(http("/pages/probe.html"), kLoadTimeout);
    ASSERT_TRUE(rendertest::iterateUntilOr([&] { return recorder_->finished > finished; }, 60s));
    EXPECT_EQ(recorder_->failures.size(), failed);
}

// Once a host's certificate was verified against the configured CA and allowed, later
// navigations to it, from any view of the process, go on without another look, and load.
TEST_F(WebKitWebViewEngineTest, AHostsCertificateIsLookedAtOnceInTheProcess) {
    const auto looks = [start = render::WebKitWebViewEngine::certificateLooks()] {
        return render::WebKitWebViewEngine::certificateLooks() - start;
    };
    const auto loadIn = [&](ui::WebView& view, Recorder& recorder, const std::string& url) {
        const int finished = recorder.finished;
        view.loadURL(url, kLoadTimeout);
        EXPECT_TRUE(rendertest::iterateUntilOr(
            [&] { return recorder.finished > finished || !recorder.failures.empty(); }, 60s));
        EXPECT_TRUE(recorder.failures.empty()) << recorder.failures.front();
    };
    loadIn(*view_, *recorder_, https("/pages/probe.html"));
    EXPECT_EQ(looks(), 1u);
    loadIn(*view_, *recorder_, https("/pages/probe.html?again"));
    EXPECT_EQ(view_->url(), https("/pages/probe.html?again"));
    EXPECT_EQ(looks(), 1u);
    // Another view of the same process.
    auto other = ui::View::make<ui::WebView>(ui::Rect{35, 100, 700, 579});
    view_->superview()->addSubview(other);
    auto otherRecorder = std::make_shared<Recorder>();
    other->setDelegate(otherRecorder);
    loadIn(*other, *otherRecorder, https("/pages/probe.html"));
    EXPECT_EQ(looks(), 1u);
    other->removeFromSuperview();
}

// A host whose certificate was allowed and that then shows another (its server started again
// with a new one, the configured CA file rewritten in place): a load meets a certificate WebKit
// does not take and fails, and the next one looks at the certificate again and loads.
TEST_F(WebKitWebViewEngineTest, AHostShowingAnotherCertificateIsLookedAtAgain) {
    const auto ca = home_.path() / "ca.pem";
    testsupport::writeFile(ca, testsupport::readFile(server_->caCertPath()));
    core::Config::shared().set(core::Config::kCABundle, ca.string());
    const unsigned looksBefore = render::WebKitWebViewEngine::certificateLooks();
    const std::string url = https("/pages/probe.html");
    view_->loadURL(url, kLoadTimeout);
    ASSERT_TRUE(rendertest::iterateUntilOr(
        [&] { return recorder_->finished > 0 || !recorder_->failures.empty(); }, 60s));
    ASSERT_TRUE(recorder_->failures.empty()) << recorder_->failures.front();
    EXPECT_EQ(render::WebKitWebViewEngine::certificateLooks(), looksBefore + 1);

    const int port = server_->httpsPort();
    server_->stop();
    testsupport::TempDir folder("standin-again");
    standin::Server::Options options;
    options.dataDir = folder.path().string();
    options.httpsPort = port;
    options.httpPort = 0;
    standin::Server again(options);
    ASSERT_TRUE(again.start()) << again.lastError();
    ASSERT_NE(testsupport::readFile(again.caCertPath()), testsupport::readFile(ca));
    testsupport::writeFile(ca, testsupport::readFile(again.caCertPath()));

    // Loaded again until a load finishes: the first may also meet the connection the stopped
    // server left, which fails it before its certificate is seen.
    for (int tries = 0; tries < 4 && recorder_->finished == 1; ++tries) {
        const auto failed = recorder_->failures.size();
        view_->loadURL(url, kLoadTimeout);
        ASSERT_TRUE(rendertest::iterateUntilOr(
            [&] { return recorder_->finished > 1 || recorder_->failures.size() > failed; }, 60s));
    }
    EXPECT_EQ(recorder_->finished, 2);
    EXPECT_FALSE(recorder_->failures.empty());
    EXPECT_EQ(render::WebKitWebViewEngine::certificateLooks(), looksBefore + 2);
    EXPECT_EQ(evaluate("probeValue"), "42");
    again.stop();
}

TEST_F(WebKitWebViewEngineTest, LoadStillRunningAtItsTimeOutFails) {
    server_->dispatch().setOverride("/pages/probe.html", delayed(3s));
    view_->loadURL(http("/pages/probe.html"), 300ms);
    ASSERT_TRUE(rendertest::iterateUntilOr(
        [&] { return recorder_->finished > 0 || !recorder_->failures.empty(); }));
    EXPECT_EQ(recorder_->failures.size(), 1u);
    EXPECT_EQ(recorder_->finished, 0);
}

}  // namespace

namespace {

// A loaded page is measured before its load is reported finished (its content, not the view's
// height), pictured for the window, and measured again when it grows; the browser view lies
// over the window only while nothing covers the web view.
TEST_F(WebKitWebViewEngineTest, LoadedPageIsMeasuredPicturedAndParkedWhenCovered) {
    struct Seen : Recorder {
        void webViewDidFinishLoad(ui::WebView& view) override {
            Recorder::webViewDidFinishLoad(view);
            atFinish = view.pageSize();
        }
        std::optional<ui::Size> atFinish;
    };
    auto seen = std::make_shared<Seen>();
    view_->setDelegate(seen);
    view_->setPageScriptsEnabled(false);
    view_->loadHTMLString(
        "<html><body style='margin:8px'><div id='d' style='height:1234px'>长页</div></body></html>",
        http("/pages/"));
    ASSERT_TRUE(rendertest::iterateUntilOr([&] { return seen->finished > 0; }));
    ASSERT_TRUE(seen->atFinish.has_value());
    EXPECT_EQ(*seen->atFinish, ui::Size(700, 1250));
    EXPECT_EQ(view_->sizeThatFits({700, 0}), ui::Size(700, 1250));
    EXPECT_EQ(view_->loadState(), ui::WebView::LoadState::Loaded);
    ASSERT_TRUE(rendertest::iterateUntilOr([&] { return view_->pageImage() != nullptr; }));
    EXPECT_EQ(view_->pageImage()->size(), ui::Size(700, 579));

    // The page grows by itself (the host's script): the new size is reported.
    evaluate("document.getElementById('d').style.height = '2000px'; 1");
    ASSERT_TRUE(
        rendertest::iterateUntilOr([&] { return view_->pageSize() == ui::Size(700, 2016); }));

    window_->invalidate();
    ASSERT_TRUE(rendertest::iterateUntilOr([&] { return engine_->isPlacedOverWindow(); }, 60s));
    // A panel drawn over part of the web view: the window shows the picture instead.
    auto panel = ui::View::make<ui::View>(ui::Rect{300, 300, 200, 100});
    panel->setBackgroundColor(ui::Color::white());
    view_->superview()->addSubview(panel);
    window_->invalidate();
    EXPECT_TRUE(rendertest::iterateUntilOr([&] { return !engine_->isPlacedOverWindow(); }, 60s));
    panel->removeFromSuperview();
    window_->invalidate();
    EXPECT_TRUE(rendertest::iterateUntilOr([&] { return engine_->isPlacedOverWindow(); }, 60s));

    // Cut by its ancestors it stays over the window, cut to what shows: in a pane of its size
    // with rounded corners, and in one that shows half of it.
    auto root = view_->superview();
    auto pane = ui::View::make<ui::View>(ui::Rect{35, 100, 700, 579});
    pane->setCornerRadius(5);
    pane->setClipsToBounds(true);
    root->addSubview(pane);
    view_->setFrame({0, 0, 700, 579});
    pane->addSubview(view_);
    window_->invalidate();
    EXPECT_TRUE(rendertest::iterateUntilOr([&] { return engine_->isPlacedOverWindow(); }, 60s));
    pane->setFrame({35, 100, 700, 300});
    window_->invalidate();
    GdkWindow* own = gtk_widget_get_window(GTK_WIDGET(engine_->webView()));
    EXPECT_TRUE(rendertest::iterateUntilOr(
        [&] { return engine_->isPlacedOverWindow() && gdk_window_is_shaped(own); }, 60s));
    // Scrolled out of its holder altogether, it leaves the window to its picture.
    view_->setFrame({0, 400, 700, 579});
    window_->invalidate();
    EXPECT_TRUE(rendertest::iterateUntilOr([&] { return !engine_->isPlacedOverWindow(); }, 60s));
}

// A page loaded while its web view was hidden is placed and pictured once the view shows, even
// while the loop is never idle: something always ready below the window's repaint (as on a
// loaded machine, where each turn's repaint runs into the next turn) must not hold the browser
// view back.
TEST_F(WebKitWebViewEngineTest, APageShownWhileTheLoopIsNeverIdleIsPlacedAndPictured) {
    view_->setHidden(true);
    view_->loadHTMLString("<html><body>隐藏时载入</body></html>", http("/pages/"));
    ASSERT_TRUE(rendertest::iterateUntilOr([&] { return recorder_->finished > 0; }));
    EXPECT_EQ(view_->pageImage(), nullptr) << "a hidden page is pictured once shown";
    const guint busy = g_idle_add_full(
        G_PRIORITY_DEFAULT_IDLE - 50, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; },
        nullptr, nullptr);
    view_->setHidden(false);
    window_->invalidate();
    const bool placed = rendertest::iterateUntilOr(
        [&] { return engine_->isPlacedOverWindow() && view_->pageImage() != nullptr; }, 10s);
    g_source_remove(busy);
    EXPECT_TRUE(placed);
}

// A page loaded while its web view is hidden is laid out at the browser view's former size;
// once the view shows, the page counts as loading until it is measured at the view's size, so
// a script that waits for the pages (and its shot) finds it laid out at the view's width.
TEST_F(WebKitWebViewEngineTest, APageLoadedWhileHiddenIsMeasuredAtTheViewsSizeOnceShown) {
    view_->setHidden(true);
    view_->setPageScriptsEnabled(false);
    // Fourteen boxes 100 wide: two rows (20 high) only at a width from 700 to 799.
    std::string boxes;
    for (int i = 0; i < 14; ++i)
        boxes +=
            "<div style='display:inline-block;vertical-align:top;width:100px;height:10px'>"
            "</div>";
    view_->loadHTMLString("<html><body style='margin:0;font-size:0'>" + boxes + "</body></html>",
                          http("/pages/"));
    ASSERT_TRUE(rendertest::iterateUntilOr([&] { return recorder_->finished > 0; }));
    view_->setHidden(false);
    window_->invalidate();
    // What a script's `expect-pages` waits for.
    ASSERT_TRUE(rendertest::iterateUntilOr(
        [&] { return !view_->isLoading() && view_->pageImage() != nullptr; }, 60s));
    EXPECT_EQ(view_->pageSize(), ui::Size(700, 20));
}

// A page that writes into itself after its load (as the special zone's bridge page writes its
// answers as they come), with no change of size and so no picture of its own, is shot as it
// shows at the shot, not as first pictured.
TEST_F(WebKitWebViewEngineTest, ShotShowsWhatThePageWroteAfterItsLoad) {
    view_->setPageScriptsEnabled(false);
    view_->loadHTMLString(
        "<html><body style='margin:0; background: rgb(255, 255, 255)'>"
        "<p id='answers'>等待</p></body></html>",
        http("/pages/"));
    ASSERT_TRUE(rendertest::iterateUntilOr(
        [&] { return recorder_->finished > 0 && view_->pageImage() != nullptr; }));
    evaluate(
        "document.getElementById('answers').textContent = '四个答案';"
        "document.body.style.background = 'rgb(255, 0, 0)'; 1");

    render::ToolkitStage stage;
    testsupport::TempDir dir("webkit-shot");
    auto parsed = render::Script::parse("wait 0\nshot page.png\n");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    bool finished = false, ok = false;
    render::ScriptDriver driver(std::move(parsed.commands), dir.path().string(), stage,
                                [&](bool success) {
                                    finished = true;
                                    ok = success;
                                });
    driver.start();
    ASSERT_TRUE(rendertest::iterateUntilOr([&] { return finished; }, 60s));
    ASSERT_TRUE(ok);

    cairo_surface_t* shot =
        cairo_image_surface_create_from_png((dir.path() / "page.png").string().c_str());
    ASSERT_EQ(cairo_surface_status(shot), CAIRO_STATUS_SUCCESS);
    const ui::Rect f = view_->frameInWindow();
    const int x = static_cast<int>(f.x() + f.width() / 2),
              y = static_cast<int>(f.y() + f.height() / 2);
    const auto* row = cairo_image_surface_get_data(shot) +
                      static_cast<size_t>(y) * cairo_image_surface_get_stride(shot);
    const uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[x];
    cairo_surface_destroy(shot);
    EXPECT_EQ(pixel & 0xffffffu, 0xff0000u) << std::hex << pixel;
    EXPECT_NE(view_->pageImage(), nullptr);
}

}  // namespace

namespace {

void contextGone(gpointer flag, GObject*) {
    *static_cast<bool*>(flag) = true;
}

// A script's result is a value in WebKit's shared script context, which WebKit lets go some
// seconds after its last use; JavaScriptCore then releases its own shared pointers. With the
// module's copies of the library's templates exported, that release ran in the module's
// sanitizer-built copy and ended the program ("invalid vptr"). Waits for the context to go.
TEST_F(WebKitWebViewEngineTest, ScriptContextGoesAfterAResultWithoutHarm) {
    view_->loadHTMLString("<html><body>页面</body></html>", http("/pages/"));
    ASSERT_TRUE(rendertest::iterateUntilOr([&] { return recorder_->finished > 0; }));
    struct Watch {
        bool gone = false;
        bool answered = false;
    } watch;
    webkit_web_view_evaluate_javascript(
        engine_->webView(), "6 * 7", -1, nullptr, nullptr, nullptr,
        [](GObject* web, GAsyncResult* result, gpointer data) {
            auto* w = static_cast<Watch*>(data);
            JSCValue* value =
                webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(web), result, nullptr);
            w->answered = true;
            if (value == nullptr) return;
            g_object_weak_ref(G_OBJECT(jsc_value_get_context(value)), contextGone, &w->gone);
            g_object_unref(value);
        },
        &watch);
    ASSERT_TRUE(rendertest::iterateUntilOr([&] { return watch.answered; }));
    EXPECT_TRUE(rendertest::iterateUntilOr([&] { return watch.gone; }, 60s));
}

}  // namespace

namespace {

// A page of links 100 high each, without scripts of its own.
std::string linkPage(int links) {
    std::string html = "<html><body style='margin:0'>";
    for (int i = 0; i < links; ++i)
        html += "<a href='mobilefunc:link" + std::to_string(i) +
                "' style='display:block;height:100px'>链接 " + std::to_string(i) + "</a>";
    return html + "</body></html>";
}

bool wasAsked(const Recorder& recorder, const std::string& url) {
    for (const auto& asked : recorder.asked)
        if (asked == url) return true;
    return false;
}

// A page taller than the scroll view that holds it, scrolled: the part shown is live (a click
// of the mouse there, and a tap through the view tree, follow the link under it), while a
// click where its holder cuts it off reaches nothing of the page.
TEST_F(WebKitWebViewEngineTest, APageTallerThanItsHolderTakesClicksWhereItShows) {
    auto root = view_->superview();
    auto scroller = ui::View::make<ui::ScrollView>(ui::Rect{35, 100, 700, 300});
    root->addSubview(scroller);
    view_->setFrame({0, 0, 700, 1500});
    scroller->addSubview(view_);
    scroller->setContentSize({700, 1500});
    scroller->setContentOffset({0, 900});
    view_->setPageScriptsEnabled(false);
    view_->loadHTMLString(linkPage(15), http("/pages/"));
    ASSERT_TRUE(rendertest::iterateUntilOr([&] { return recorder_->finished > 0; }));
    window_->invalidate();
    ASSERT_TRUE(rendertest::iterateUntilOr([&] { return engine_->isPlacedOverWindow(); }, 60s));

    // Clicks of the display's own pointer, routed by the X server and GDK as a user's are.
    GdkWindow* top = gtk_widget_get_window(window_->host().window());
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_window_get_display(top));
    const auto click = [&](int x, int y) {
        int ox = 0, oy = 0;
        gdk_window_get_origin(top, &ox, &oy);
        XTestFakeMotionEvent(display, -1, ox + x, oy + y, 0);
        XTestFakeButtonEvent(display, 1, True, 0);
        XTestFakeButtonEvent(display, 1, False, 0);
        XFlush(display);
    };
    // A tap through the view tree, at page y 1050 (link 10).
    ui::testing::tapAt({135, 250});
    EXPECT_TRUE(
        rendertest::iterateUntilOr([&] { return wasAsked(*recorder_, "mobilefunc:link10"); }));
    // Below the scroll view the page's frame goes on (page y 1300, link 13), cut off.
    click(135, 500);
    // In the part shown: page y 950, link 9.
    click(135, 150);
    ASSERT_TRUE(
        rendertest::iterateUntilOr([&] { return wasAsked(*recorder_, "mobilefunc:link9"); }));
    EXPECT_FALSE(wasAsked(*recorder_, "mobilefunc:link13"));
}

// A screen that fits its web view to the page plus 10 points, each time the page reports its
// size (as the gift page does).
class Fitter : public Recorder {
  public:
    void webViewDidFinishLoad(ui::WebView& view) override {
        Recorder::webViewDidFinishLoad(view);
        fit(view);
    }
    void webViewPageSizeDidChange(ui::WebView& view) override { fit(view); }
    void fit(ui::WebView& view) {
        ++rounds;
        const ui::Rect f = view.frame();
        view.setFrame({f.x(), f.y(), f.width(), view.sizeThatFits(f.size).height + 10});
        if (window) window->invalidate();
    }
    // At rest: the page loaded, and the browser view laid out and measured at the view's size,
    // which fits the page.
    bool atRest(const ui::WebView& view, GtkWidget* widget) const {
        GtkAllocation a;
        gtk_widget_get_allocation(widget, &a);
        const ui::Rect f = view.frame();
        return finished > 0 && !view.isLoading() && a.height == int(f.height()) &&
               f.height() == view.sizeThatFits(f.size).height + 10;
    }
    render::ClientWindow* window = nullptr;
    int rounds = 0;
};

// A fitter made the delegate of `view`, placed where the fitting tests start it.
std::shared_ptr<Fitter> fitterOf(ui::WebView& view, render::ClientWindow* window) {
    auto fitter = std::make_shared<Fitter>();
    fitter->window = window;
    view.setDelegate(fitter);
    view.setFrame({35, 100, 700, 579});
    return fitter;
}

// Pages whose boxes follow the viewport's height are measured at their content, so fitting the
// view to them comes to rest at once instead of growing on every round.
TEST_F(WebKitWebViewEngineTest, PagesWhoseHeightFollowsTheViewportSettle) {
    const std::vector<std::pair<const char*, std::string>> pages{
        {"body at least the viewport high",
         "<html><body style='margin:8px;min-height:100vh'><p>正文</p></body></html>"},
        {"a box at least the viewport high",
         "<html><body><div style='min-height:100vh;background:#eee'>正文</div></body></html>"},
        {"document, body and table at height 100%",
         "<html><head><style>html, body { height: 100%; } table { height: 100%; }</style>"
         "</head><body><table><tr><td>正文</td></tr></table></body></html>"},
    };
    for (const auto& [what, html] : pages) {
        SCOPED_TRACE(what);
        auto fitter = fitterOf(*view_, window_.get());
        view_->setPageScriptsEnabled(false);
        view_->loadHTMLString(html, http("/pages/"));
        GtkWidget* widget = GTK_WIDGET(engine_->webView());
        ASSERT_TRUE(rendertest::iterateUntilOr([&] { return fitter->atRest(*view_, widget); }, 60s))
            << "rounds " << fitter->rounds;
        EXPECT_LE(fitter->rounds, 3);
        EXPECT_LT(view_->frame().height(), 200);
    }
}

// A picture that comes into a loaded page grows it: the page is measured again at its full
// height and the delegate told, also when the document and its body are held at the viewport's
// height (so that their boxes keep their size while the content runs past them) and the page
// does not scroll (so that no scroll bar comes to narrow them).
TEST_F(WebKitWebViewEngineTest, APictureArrivingAfterTheLoadHasThePageMeasuredAgain) {
    const std::vector<std::pair<const char*, std::string>> pages{
        {"document at its content's height", "<html><body style='margin:0'><p>正文</p>"},
        {"document and body at the viewport's height",
         "<html><head><style>html, body { height: 100%; margin: 0 }</style></head><body>"
         "<p>正文</p>"},
    };
    for (const auto& [what, html] : pages) {
        SCOPED_TRACE(what);
        auto fitter = fitterOf(*view_, window_.get());
        // Fitted to its page, the view does not scroll (as the screens that fit it do).
        view_->setScrollEnabled(false);
        view_->loadHTMLString(html + "</body></html>", http("/pages/"));
        // At rest first: the browser view laid out and measured at the fitted size.
        GtkWidget* widget = GTK_WIDGET(engine_->webView());
        ASSERT_TRUE(rendertest::iterateUntilOr([&] { return fitter->atRest(*view_, widget); }));
        ASSERT_TRUE(view_->pageSize());
        EXPECT_LT(view_->pageSize()->height, 100);
        const int rounds = fitter->rounds;
        // The picture (120 square) shown at the page's width comes in after the load.
        evaluate(
            "var i = document.createElement('img'); i.src = '" + http("/pictures/promo-4.png") +
            "'; i.style.cssText = 'display:block;width:100%'; document.body.appendChild(i); 1");
        EXPECT_TRUE(rendertest::iterateUntilOr([&] {
            return view_->pageSize() && view_->pageSize()->height > 700 &&
                   view_->frame().height() == view_->pageSize()->height + 10;
        })) << view_->pageSize().value_or(ui::Size{}).height;
        EXPECT_GT(fitter->rounds, rounds);
    }
}

// A placed page that moves (its holder scrolled) keeps its picture; a change of its size takes
// a new one.
TEST_F(WebKitWebViewEngineTest, MovingAPlacedPageTakesNoPicture) {
    view_->setPageScriptsEnabled(false);
    view_->loadHTMLString("<html><body>移动</body></html>", http("/pages/"));
    window_->invalidate();
    ASSERT_TRUE(rendertest::iterateUntilOr([&] {
        return recorder_->finished > 0 && !view_->isLoading() && engine_->isPlacedOverWindow() &&
               view_->pageImage() != nullptr;
    }));
    GtkWidget* widget = GTK_WIDGET(engine_->webView());
    const auto placedAt = [&](int x, int y) {
        GtkAllocation a;
        gtk_widget_get_allocation(widget, &a);
        return a.x == x && a.y == y;
    };
    const unsigned pictures = engine_->picturesAsked();
    for (int step = 1; step <= 5; ++step) {
        view_->setFrame({35.0 + step * 10, 100.0 + step * 7, 700, 579});
        window_->invalidate();
        ASSERT_TRUE(rendertest::iterateUntilOr(
            [&] { return placedAt(35 + step * 10, 100 + step * 7); }, 60s));
    }
    EXPECT_EQ(engine_->picturesAsked(), pictures);
    view_->setFrame({85, 135, 600, 500});
    window_->invalidate();
    EXPECT_TRUE(
        rendertest::iterateUntilOr([&] { return engine_->picturesAsked() > pictures; }, 60s));
}

}  // namespace

namespace {

// Two pages on disk, A (red, 1200 high, with a link to B) and B (green, 300 high). Each time A
// shows, its script sends the view to an address WebKit cannot show, which the delegate lets
// through (as the service guide's pages do with their messages to the client): that load fails
// before it replaces A. A link followed from A, then "back": the view stands where the page
// shown stands, loaded, at A's size and with A's picture, whatever the order of the failure and
// of the measure of A.
TEST_F(WebKitWebViewEngineTest, BackInTheHistoryReportsAndPicturesThePageShown) {
    testsupport::TempDir dir("webkit-history");
    const std::string a = "file://" + (dir.path() / "a.html").string(),
                      b = "file://" + (dir.path() / "b.html").string();
    testsupport::writeFile(
        dir.path() / "a.html",
        "<html><head><script>window.addEventListener('pageshow', function () {"
        " setTimeout(function () { location.href = 'nowhere:shown'; }, 0); });</script></head>"
        "<body style='margin:0;background:rgb(255,0,0)'>"
        "<a id='next' href='b.html' style='display:block;height:1200px'>下一页</a></body></html>");
    testsupport::writeFile(dir.path() / "b.html",
                           "<html><body style='margin:0;background:rgb(0,255,0)'>"
                           "<div style='height:300px'>第二页</div></body></html>");
    window_->invalidate();
    // Finished `finished` times, the address that cannot be shown refused `failed` times, and
    // the page of `size` pictured in `rgb`.
    const auto settledAt = [&](int finished, std::size_t failed, ui::Size size, uint32_t rgb) {
        return [=, this] {
            if (recorder_->finished < finished || recorder_->failures.size() < failed ||
                view_->isLoading() || view_->pageSize() != size || view_->pageImage() == nullptr)
                return false;
            const ui::Color c = view_->pageImage()->pixelAt(350, 200);
            const auto channel = [](double v) {
                return static_cast<uint32_t>(std::lround(v * 255));
            };
            return (channel(c.r()) << 16 | channel(c.g()) << 8 | channel(c.b())) == rgb;
        };
    };
    view_->loadURL(a, kLoadTimeout);
    ASSERT_TRUE(rendertest::iterateUntilOr(settledAt(1, 1, {700, 1200}, 0xff0000u)));
    EXPECT_EQ(view_->loadState(), ui::WebView::LoadState::Loaded);
    evaluate("document.getElementById('next').click(); 1");
    ASSERT_TRUE(rendertest::iterateUntilOr(settledAt(2, 1, {700, 300}, 0x00ff00u)));
    EXPECT_EQ(view_->url(), b);
    ASSERT_TRUE(view_->canGoBack());

    view_->goBack();
    EXPECT_TRUE(rendertest::iterateUntilOr(settledAt(3, 2, {700, 1200}, 0xff0000u)))
        << "finished " << recorder_->finished << ", failed " << recorder_->failures.size()
        << ", page " << view_->pageSize().value_or(ui::Size{}).height << " high";
    EXPECT_EQ(view_->loadState(), ui::WebView::LoadState::Loaded);
    EXPECT_EQ(view_->url(), a);
    EXPECT_TRUE(wasAsked(*recorder_, "nowhere:shown"));
}

}  // namespace

namespace {

// A page that, while a picture of its own is still on its way, sends the view to an address
// WebKit cannot show (as the service guide's pages send their messages to the client): WebKit
// cancels the page's own load for the new one (or the page stopped itself first, so that the
// cancel comes before the new one is put to the delegate), and the new one then fails before
// it replaces the page. The page shown stays loading, then is measured, finished and pictured
// as itself; neither failure stands for it.
TEST_F(WebKitWebViewEngineTest, APageThatNavigatesAwayWhileLoadingStaysAndFinishesWhenThatFails) {
    struct Case {
        const char* what;
        std::string navigation;
        bool pictureHeld;  // the picture was asked for before the load was cut short
    };
    // The page waits (a synchronous request) until the server holds its picture, then leaves.
    const std::string leave =
        "var x = new XMLHttpRequest(); x.open('GET', '/asked/picture', false); x.send();"
        "location.href = 'nowhere:message';";
    const Case cases[] = {
        {"while it is read", leave, true},
        {"from a timer", "setTimeout(function () {" + leave + "}, 0);", true},
        {"after the page stopped itself",
         "window.stop(); setTimeout(function () { location.href = 'nowhere:message'; }, 0);",
         false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto recorder = std::make_shared<Recorder>();
        view_->setDelegate(recorder);
        held_->holdAgain();
        const std::string path = "/given/message" + std::to_string(++n) + ".html";
        const std::string url = http(path);
        givePage(path,
                 "<html><body style='margin:0;background:rgb(255,0,0)'>"
                 "<div style='height:900px'>留言</div>"
                 "<img src='/held/picture" +
                     std::to_string(n) +
                     ".png' style='display:block;width:10px;height:10px'>"
                     "<script>" +
                     c.navigation + "</script></body></html>");
        window_->invalidate();
        view_->loadURL(url, kLoadTimeout);
        // The picture is held by the server until the address that cannot be shown has
        // started and failed.
        ASSERT_TRUE(rendertest::iterateUntilOr(
            [&] { return recorder->started >= 2 && recorder->failures.size() >= 2; }));
        EXPECT_TRUE(wasAsked(*recorder, "nowhere:message"));
        if (c.pictureHeld) {
            EXPECT_EQ(held_->askedSoFar(), 1);
        }
        EXPECT_NE(view_->loadState(), ui::WebView::LoadState::Failed);
        held_->letGo();

        const auto loadedAndPictured = [&] {
            if (recorder->finished < 1 || view_->isLoading() ||
                view_->pageSize() != ui::Size(700, 910) || view_->pageImage() == nullptr)
                return false;
            const ui::Color px = view_->pageImage()->pixelAt(350, 200);
            return px.r() > 0.9 && px.g() < 0.1 && px.b() < 0.1;
        };
        EXPECT_TRUE(rendertest::iterateUntilOr(loadedAndPictured))
            << "finished " << recorder->finished << ", failed " << recorder->failures.size()
            << ", loading " << view_->isLoading();
        EXPECT_EQ(view_->loadState(), ui::WebView::LoadState::Loaded);
        EXPECT_EQ(view_->url(), url);
    }
}

}  // namespace
