#include "menu/ad_set_up.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/doduvezer.h"
#include "host/sim/fake_ads.h"

namespace {

using ::testing::ElementsAreArray;

// Stand-ins for the controller's three listener roles.
struct Listeners final : platform::BannerListener,
                         platform::InterstitialListener,
                         platform::RewardedVideoListener {
    void onBannerLoaded(int, bool) override {}
    void onBannerFailedToLoad() override {}
    void onBannerShown() override {}
    void onBannerClicked() override {}
    void onBannerExpired() override {}
    void onInterstitialLoaded(bool) override {}
    void onInterstitialFailedToLoad() override {}
    void onInterstitialShowFailed() override {}
    void onInterstitialShown() override {}
    void onInterstitialClosed() override {}
    void onInterstitialClicked() override {}
    void onInterstitialExpired() override {}
    void onRewardedVideoLoaded(bool) override {}
    void onRewardedVideoFailedToLoad() override {}
    void onRewardedVideoShowFailed() override {}
    void onRewardedVideoShown() override {}
    void onRewardedVideoFinished(double, std::string_view) override {}
    void onRewardedVideoClosed(bool) override {}
    void onRewardedVideoExpired() override {}
    void onRewardedVideoClicked() override {}
};

struct SetUpCase {
    const char* name;
    AdSetUp setUp;
    bool withRecord;
    bool testing;
    std::string initialize;
};

std::vector<std::string> Expected(const SetUpCase& c) {
    std::vector<std::string> calls{"setTesting(" + std::string(c.testing ? "true" : "false") + ")"};
    for (const char* n :
         {"adcolony", "amazon_ads", "chartboost", "facebook", "flurry", "fyber", "inmobi",
          "mintegral", "mopub", "my_target", "ogury", "smaato", "startapp", "tapjoy"}) {
        calls.push_back("disableNetwork(" + std::string(n) + ")");
    }
    if (c.setUp != AdSetUp::A) {
        calls.emplace_back("disableNetwork(yandex)");
    }
    calls.emplace_back("disableLocationPermissionCheck()");
    if (c.setUp != AdSetUp::C) {
        for (const char* call :
             {"setTriggerOnLoadedOnPrecache(interstitial, true)", "setSmartBanners(true)",
              "setBannerAnimation(false)", "setTabletBanners(false)", "setBannerBackground(false)",
              "setChildDirectedTreatment(false)", "muteVideosIfCallsMuted(true)",
              "setSharedAdsInstanceAcrossActivities(false)"}) {
            calls.emplace_back(call);
        }
    }
    calls.emplace_back("setAutoCache(interstitial, false)");
    calls.emplace_back("setAutoCache(rewarded video, false)");
    calls.push_back(c.initialize);
    calls.emplace_back("setBannerCallbacks()");
    calls.emplace_back("setInterstitialCallbacks()");
    calls.emplace_back("setRewardedVideoCallbacks()");
    return calls;
}

class ConfigureAdsTest : public ::testing::TestWithParam<SetUpCase> {};

TEST_P(ConfigureAdsTest, MakesTheSetUpsCallsInOrder) {
    const SetUpCase& c = GetParam();
    sim::FakeAds ads{std::string(doduvezer::ironsourse)};
    Listeners listeners;
    platform::ConsentRecord record;
    record.status = platform::ConsentStatus::Personalized;
    record.zone = platform::ConsentZone::GDPR;
    const std::string key(doduvezer::ironsourse);

    ConfigureAds(ads, c.setUp, c.testing, key, c.withRecord ? &record : nullptr,
                 AdListeners{&listeners, &listeners, &listeners});

    EXPECT_THAT(ads.record().calls(), ElementsAreArray(Expected(c)));
    EXPECT_EQ(ads.Listeners(), "banner interstitial rewarded video");
    ASSERT_EQ(ads.appKeys().size(), 1U);
    EXPECT_EQ(ads.appKeys()[0], doduvezer::ironsourse);  // leading blank kept
}

const char* kWithFlag = "initialize(appKey, interstitial+banner+rewarded video, true)";
const char* kWithoutConsent = "initialize(appKey, interstitial+banner+rewarded video, false)";
const char* kWithRecord =
    "initialize(appKey, interstitial+banner+rewarded video, {status=PERSONALIZED, zone=GDPR, "
    "iab=})";

INSTANTIATE_TEST_SUITE_P(
    SetUps, ConfigureAdsTest,
    ::testing::Values(SetUpCase{"A", AdSetUp::A, false, false, kWithFlag},
                      SetUpCase{"ATesting", AdSetUp::A, false, true, kWithFlag},
                      SetUpCase{"BRecord", AdSetUp::B, true, false, kWithRecord},
                      SetUpCase{"BRecordTesting", AdSetUp::B, true, true, kWithRecord},
                      SetUpCase{"BNoRecordTesting", AdSetUp::B, false, true, kWithFlag},
                      SetUpCase{"C", AdSetUp::C, false, false, kWithoutConsent},
                      SetUpCase{"CTesting", AdSetUp::C, false, true, kWithoutConsent}),
    [](const ::testing::TestParamInfo<SetUpCase>& param) { return std::string(param.param.name); });

}  // namespace
