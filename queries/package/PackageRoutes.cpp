/*
 * Passes the pages' navigation requests on to one shared set of callbacks and reads the product
 * code kept in the session.
 */
#include "queries/package/PackageRoutes.h"

#include "DataFlow/CommonClass.h"

namespace queries::package {

namespace {
PackageRoutes::Routes& routes() {
    // Created at the first call, so the set exists whichever of install or a page's request comes
    // first.
    static PackageRoutes::Routes r;
    return r;
}
}  // namespace

void PackageRoutes::install(Routes r) {
    // Replaces the whole set: a callback left empty in the new one is no longer reachable.
    routes() = std::move(r);
}

void PackageRoutes::openCatalogue(const std::optional<std::string>& productCode) {
    if (routes().openCatalogue) {
        routes().openCatalogue(productCode);
    } else {
        // The catalogue hides the busy indicator once it has its list; without it nobody would.
        dataflow::CommonClass::disappearLoading();
    }
}

std::optional<std::string> PackageRoutes::keptProduct(const char* sessionKey) {
    const core::Value code = dataflow::CommonClass::getLocCommonDict().get(sessionKey);
    if (!code.isString() || code.asString().empty()) return std::nullopt;
    return code.asString();
}

void PackageRoutes::openBusinessSection() {
    if (routes().openBusinessSection) routes().openBusinessSection();
}

void PackageRoutes::openDataUsage() {
    if (routes().openDataUsage) routes().openDataUsage();
}

}  // namespace queries::package
