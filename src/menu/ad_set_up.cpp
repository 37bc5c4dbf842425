#include "menu/ad_set_up.h"

#include <array>

namespace {

using platform::AdType;

constexpr std::array<std::string_view, 14> kDisabledNetworks{
    "adcolony",  "amazon_ads", "chartboost", "facebook", "flurry", "fyber",    "inmobi",
    "mintegral", "mopub",      "my_target",  "ogury",    "smaato", "startapp", "tapjoy",
};

}  // namespace

void ConfigureAds(platform::Ads& ads, AdSetUp setUp, bool testing, std::string_view appKey,
                  const platform::ConsentRecord* consent, const AdListeners& listeners) {
    ads.setTesting(testing);
    for (std::string_view network : kDisabledNetworks) {
        ads.disableNetwork(network);
    }
    // A leaves this network enabled.
    if (setUp != AdSetUp::A) {
        ads.disableNetwork("yandex");
    }
    ads.disableLocationPermissionCheck();
    // C makes only the network, location and caching calls before it initialises.
    if (setUp != AdSetUp::C) {
        ads.setTriggerOnLoadedOnPrecache(AdType::Interstitial, true);
        ads.setSmartBanners(true);
        ads.setBannerAnimation(false);
        ads.setTabletBanners(false);
        ads.setBannerBackground(false);
        ads.setChildDirectedTreatment(false);
        ads.muteVideosIfCallsMuted(true);
        ads.setSharedAdsInstanceAcrossActivities(false);
    }
    // Automatic caching stays off: the start-up, the retries and the re-cache
    // after each closed ad are the only loads.
    ads.setAutoCache(AdType::Interstitial, false);
    ads.setAutoCache(AdType::RewardedVideo, false);

    const AdType types = AdType::Interstitial | AdType::Banner | AdType::RewardedVideo;
    if (setUp == AdSetUp::B && consent != nullptr) {
        ads.initialize(appKey, types, *consent);
    } else {
        ads.initialize(appKey, types, setUp != AdSetUp::C);
    }
    ads.setBannerCallbacks(listeners.banner);
    ads.setInterstitialCallbacks(listeners.interstitial);
    ads.setRewardedVideoCallbacks(listeners.rewarded);
}
