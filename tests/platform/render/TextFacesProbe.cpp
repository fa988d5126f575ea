// A program of its own (one thread, nothing else running) for the text-faces test: it readies
// the client's faces, then refuses every new thread to itself, as a user's process limit does
// once the client's own threads fill it, and measures and draws the texts of the start, home
// and login pages in their faces. Exit status 0 when all of it was set; pango's GLib ends the
// process when it cannot start a thread it needs. How it readies them, by its argument:
//   (none)  all at once, as the client does before its launch;
//   tight   the same, as a user no one else is (needs root) under a process limit that leaves
//           room for four threads beside the probe's own: the two pairs pango may make while
//           one face is measured;
//   cold    not at all.
#include "platform/core/RunLoop.h"
#include "platform/render/PangoTextMetrics.h"
#include "platform/render/TextFaces.h"
#include "platform/render/TextPainter.h"

#include <cairo.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <stddef.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

#if defined(__x86_64__)
constexpr unsigned kProbeArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kProbeArch = AUDIT_ARCH_AARCH64;
#endif

// From now on no thread can be made: clone3 and a clone that makes a thread fail with EAGAIN,
// what the system answers at the process limit.
bool refuseThreads() {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kProbeArch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_clone3, 4, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_clone, 0, 2),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, CLONE_THREAD, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EAGAIN & SECCOMP_RET_DATA)),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof(filter) / sizeof(filter[0])), filter};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Becomes a user no one else is (the user's tasks are this process's alone) under a process
// limit that leaves room for four threads beside the probe's own, once the fontconfig thread
// pango started with its context has ended.
bool limitToOneFacesThreads() {
    for (int i = 0; i < 5000 && render::TextFaces::threadsNow() > 1; ++i) usleep(1000);
    const uid_t user = uid_t(2000000000u + unsigned(getpid()));
    if (setresgid(user, user, user) != 0 || setresuid(user, user, user) != 0) return false;
    const rlim_t limit = rlim_t(render::TextFaces::threadsNow() + 4);
    const rlimit nproc{limit, limit};
    return setrlimit(RLIMIT_NPROC, &nproc) == 0;
}

struct ProbeText {
    ui::Font font;
    const char* text;
};

// Texts of the start, the home page and the login page in the faces they are set in.
const ProbeText kProbeTexts[] = {
    {ui::Font::boldSystemFont(21), "随身服务站"},
    {ui::Font::systemFont(15),
     "尊敬的用户，本软件为免费下载，在澜川通信网络接入产生的数据流量，短信或彩信通信费，按现有标准"
     "执行"},
    {ui::Font::boldSystemFont(17), "知道了"},
    {ui::Font::systemFont(16),
     "尊敬的用户，由于系统或网络原因，当前操作暂不可用，对您造成的不便敬请谅解"},
    {ui::Font::systemFont(14), "安全提示：如果您在登录后连续10分钟未操作，系统将自动超时退出。"},
    {ui::Font::systemFont(17), "服务密码登录"},
    {ui::Font::boldSystemFont(18), "13800138000"},
    {ui::Font::systemFont(12), "没有服务密码？试试随机短信密码登录"},
    {ui::Font::systemFont(20), "张明 ¥ 128.50 元"},
    {ui::Font::withName("Helvetica-Bold", 18), "设置"},
    {ui::Font::withName("arial", 14), "2026年12月"},
};

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    core::RunLoop::main().adoptCurrentThreadAsMain();
    render::PangoTextMetrics::install();
    // The context is made first in every run: only the faces differ between them.
    render::TextPainter::context();
    if (mode == "tight" && !limitToOneFacesThreads()) {
        std::perror("process limit");
        _exit(3);
    }
    if (mode != "cold") render::TextFaces::makeReady();
    if (!refuseThreads()) {
        std::perror("seccomp");
        _exit(3);
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 600, 200);
    cairo_t* cr = cairo_create(surface);
    for (const auto& t : kProbeTexts) {
        ui::TextMetrics::current().layout(t.text, t.font, 300, ui::LineBreakMode::WordWrap, 0);
        render::TextPainter::drawText(cr, t.text, ui::Rect(0, 0, 600, 200), t.font,
                                      ui::Color::black(), ui::TextAlignment::Left,
                                      ui::LineBreakMode::WordWrap, 0, false);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    std::printf("set\n");
    std::fflush(stdout);
    // No leak check or other exit work: it may want a thread of its own.
    _exit(0);
}
