#include "analytics/analytics_start.h"
#include "analytics/show_interstitial_script.h"
#include "platform/registry.h"

void RegisterAnalyticsScripts(platform::ScriptRegistry& registry) {
    registry.Add<AnalyticsStart>("AnalyticsStart");
    registry.Add<ShowInterstitialScript>("ShowInterstitialScript");
}
