// PackageRoutes: where the allowance, data-usage and subscribed-service pages lead outside
// themselves: the service catalogue opened with a recommended product (its
// `requestGprsData` with the code, then the side panel's business section), the business
// section alone, and the data-usage page of the query section. The shell installs the
// routes once its side panel, section container and query menu offer them; until then the
// pages' requests end quietly (the busy indicator is hidden). Tests install recorders.
// Thread rule: main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace queries::package {

class PackageRoutes {
  public:
    struct Routes {
        // The catalogue's `requestGprsData` with the product code (none when the
        // recommendation found no product), then the business section (side-panel tab 3).
        std::function<void(const std::optional<std::string>& productCode)> openCatalogue;
        // The business section (side-panel tab 3).
        std::function<void()> openBusinessSection;
        // The query section (side panel's `guestPressed` 2) at its data-usage tab (9).
        std::function<void()> openDataUsage;
    };
    static void install(Routes routes);
    static void reset() { install({}); }

    static void openCatalogue(const std::optional<std::string>& productCode);
    // The product code an earlier recommendation kept in the session under `sessionKey`
    // ("wlanCode", "gprsCode"); none when absent or empty.
    static std::optional<std::string> keptProduct(const char* sessionKey);
    static void openBusinessSection();
    static void openDataUsage();
};

}  // namespace queries::package
