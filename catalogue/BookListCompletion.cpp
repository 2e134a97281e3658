/*
 * Starts the work due once the book list is in: keywords cached on a background executor, then
 * analytics reporting and online parameters.
 */
#include "catalogue/CatalogueListLoader.h"
#include "catalogue/HotKeywords.h"
#include "components/UsageAnalytics.h"
#include "platform/foundation/Config.h"

namespace catalogue {

void didCompleteBookList() {
  foundation::BackgroundExecutor::shared().submitWaiting([] { cacheAllKeywords(); });
  UsageAnalytics::beginReporting(foundation::Config::string("analyticsKey", ""));
  UsageAnalytics::refreshOnlineParameters();
}

}  // namespace catalogue
