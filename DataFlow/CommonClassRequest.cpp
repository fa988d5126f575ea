// The request entry of CommonClass: packs the request of a business code and hands it to a
// RequestData worker.
#include "DataFlow/CommonClass.h"

#include "DataFlow/PackageData.h"
#include "DataFlow/RequestData.h"

#include <utility>

namespace dataflow {

void CommonClass::dataRequest(int code, std::shared_ptr<NamedProperties> screen,
                              RequestCallback callback) {
    PackageData package;
    package.packaging(screen.get(), code);
    auto request = std::make_shared<RequestData>();
    request->setUserActionBatch(std::move(package.userActions()));
    request->request(std::move(package.dataPacked()), package.bussinessCode(), screen,
                     std::move(callback));
    // The screen learns the code as it asked for it (1, also when 5401 was sent).
    if (screen) screen->setValueForKey("busCode_", code);
}

}  // namespace dataflow
