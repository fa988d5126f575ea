#include "content/notices/NoticeShell.h"

#include "platform/ui/Application.h"
#include "shell/OverTimeViewController.h"
#include "shell/home/MainPageOpeners.h"
#include "shell/ShellScreens.h"

namespace content {

void openNoticeDetail(const std::shared_ptr<ui::ViewController>& parent, const core::Value& item,
                      int code, bool withDate) {
    const std::string id = item["ProductId"].toString();
    const std::string title = item["ProductName"].toString();
    if (!withDate) {
        shell::openDetailPage(parent, id, title, code);
        return;
    }
    auto page = shell::makeFeatureScreen("DetailPresentViewController", title);
    if (auto base = std::dynamic_pointer_cast<shell::OverTimeViewController>(page))
        base->setSuperViewController(parent);
    shell::setScreenValue(page, "bussinessDirCode_", core::Value(id));
    shell::setScreenValue(page, "mainTitle_", core::Value(title));
    shell::setScreenValue(page, "onlineDate_", core::Value(item["OnlineDate"].toString()));
    if (!shell::setScreenValue(page, "requestDataByCode", core::Value(code)))
        shell::enterFromFather(page, parent);
}

void noticeReadRefresh() {
    if (auto home =
            std::dynamic_pointer_cast<shell::HomePage>(shell::ShellServices::shared().section(1)))
        home->refreshLeftNumber();
    auto& application = ui::Application::shared();
    const int badge = application.applicationIconBadgeNumber();
    if (badge >= 1) application.setApplicationIconBadgeNumber(badge - 1);
}

}  // namespace content
