// The table family's operations whose builder and reader are their own, not the interface
// tables': package usage (2801), content search (16, 80) and the after-login report (69). Their
// codecs live with the direct family, which shares their conventions.
#include "interface/direct/iface_direct.h"
#include "interface/iface_operation.h"
#include "interface/iface_operations.h"

namespace {

// The package usage is posted with interface id 0; its reader fills the categories.
const iface::OperationSpec kPackageUsage{.interfaceId = 0,
                                         .answerSize = sizeof(PackageUsageAnswer),
                                         .build = iface_build_package_usage_request,
                                         .read = iface_read_package_usage_answer,
                                         .freeBody = iface_release_package_usage};
const iface::OperationSpec kContentSearch{.interfaceId = 25,
                                          .answerSize = sizeof(ContentSearchAnswer),
                                          .build = iface_build_content_search_request,
                                          .read = iface_read_content_search_answer,
                                          .freeBody = iface_release_content_search};
// No answer reader: status 200 means the report was taken.
const iface::OperationSpec kAfterLoginReport{.interfaceId = 69,
                                             .build = iface_build_login_report_request};

}  // namespace

IFACE_ENTRY(iface_query_package_usage, RequestHeader, PackageUsageAnswer, kPackageUsage)
IFACE_ENTRY(iface_search_content, ContentSearchRequest, ContentSearchAnswer, kContentSearch)
IFACE_ENTRY(iface_report_login, LoginReportRequest, AnswerHeader, kAfterLoginReport)
