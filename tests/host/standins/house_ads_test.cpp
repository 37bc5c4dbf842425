#include "host/standins/house_ads.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"

namespace {

using platform::AdType;
using standins::HouseAds;
using standins::Seconds;
using testing::ElementsAre;

// Writes each callback it gets.
class Listener : public platform::InterstitialListener, public platform::RewardedVideoListener {
public:
    void onInterstitialLoaded(bool) override { calls.push_back("interstitial loaded"); }
    void onInterstitialFailedToLoad() override { calls.push_back("interstitial failed"); }
    void onInterstitialShowFailed() override { calls.push_back("interstitial show failed"); }
    void onInterstitialShown() override { calls.push_back("interstitial shown"); }
    void onInterstitialClosed() override { calls.push_back("interstitial closed"); }
    void onInterstitialClicked() override { calls.push_back("interstitial clicked"); }
    void onInterstitialExpired() override {}
    void onRewardedVideoLoaded(bool) override { calls.push_back("video loaded"); }
    void onRewardedVideoFailedToLoad() override { calls.push_back("video failed"); }
    void onRewardedVideoShowFailed() override { calls.push_back("video show failed"); }
    void onRewardedVideoShown() override { calls.push_back("video shown"); }
    void onRewardedVideoFinished(double, std::string_view) override {
        calls.push_back("video finished");
    }
    void onRewardedVideoClosed(bool finished) override {
        calls.push_back(finished ? "video closed finished" : "video closed early");
    }
    void onRewardedVideoExpired() override {}
    void onRewardedVideoClicked() override {}

    std::vector<std::string> calls;
};

class HouseAdsTest : public testing::Test {
protected:
    HouseAdsTest() { settings.loadSeconds = 1; }

    HouseAds& Make() {
        ads = std::make_unique<HouseAds>(settings, [this] { return now; });
        ads->setInterstitialCallbacks(&listener);
        ads->setRewardedVideoCallbacks(&listener);
        ads->setAutoCache(AdType::Interstitial, false);
        ads->setAutoCache(AdType::RewardedVideo, false);
        ads->initialize("key", AdType::Interstitial | AdType::RewardedVideo, true);
        return *ads;
    }
    // Moves the clock on and runs the callback phase.
    void At(double seconds) {
        now = Seconds(seconds);
        ads->Deliver(engine, now);
    }
    // The close button of the interstitial, and that of the video.
    static constexpr host::Point kInterstitialClose{400.0F, 790.0F};
    static constexpr host::Point kVideoClose{0.0F, -560.0F};

    standins::ServiceSettings settings;
    std::int64_t now = 0;
    // What the answers go to, with the log an answer's error is written to.
    platform::ScriptRegistry registry;
    engine::Engine engine{registry, engine::HostHooks{}};
    Listener listener;
    std::unique_ptr<HouseAds> ads;
};

TEST_F(HouseAdsTest, ALoadAnswersAfterItsTimeInTheCallbackPhase) {
    HouseAds& a = Make();

    a.cache(AdType::Interstitial);
    At(0.5);
    const auto early = listener.calls;
    At(1.0);

    EXPECT_TRUE(early.empty());
    EXPECT_THAT(listener.calls, ElementsAre("interstitial loaded"));
    EXPECT_TRUE(a.canShow(AdType::Interstitial));
    EXPECT_EQ(a.NextDue(), std::nullopt);
}

TEST_F(HouseAdsTest, NoFillFailsTheLoad) {
    settings.adFill = 0.0;
    HouseAds& a = Make();

    a.cache(AdType::Interstitial | AdType::RewardedVideo);
    At(1.0);

    EXPECT_THAT(listener.calls, ElementsAre("interstitial failed", "video failed"));
    EXPECT_FALSE(a.canShow(AdType::RewardedVideo, "rewardPlacement"));
}

TEST_F(HouseAdsTest, TheInterstitialClosesOnlyOnceItsCloseButtonIsThere) {
    settings.interstitialCloseAfter = 3;
    HouseAds& a = Make();
    a.cache(AdType::Interstitial);
    At(1.0);

    EXPECT_TRUE(a.show(AdType::Interstitial));
    At(1.0);
    now = Seconds(2.0);
    EXPECT_TRUE(a.Press(kInterstitialClose, now));  // taken, but too early
    EXPECT_TRUE(a.Back(now));                       // the back key cannot close it yet
    At(3.9);
    EXPECT_EQ(a.interstitialState(), HouseAds::State::Showing);
    EXPECT_TRUE(a.Press(kInterstitialClose, Seconds(4.0)));
    At(4.0);

    EXPECT_THAT(listener.calls,
                ElementsAre("interstitial loaded", "interstitial shown", "interstitial closed"));
    EXPECT_EQ(a.interstitialState(), HouseAds::State::Empty);
}

TEST_F(HouseAdsTest, AVideoWatchedToTheEndFinishesThenCloses) {
    settings.videoSeconds = 10;
    HouseAds& a = Make();
    a.cache(AdType::RewardedVideo);
    At(1.0);

    ASSERT_TRUE(a.show(AdType::RewardedVideo, "rewardPlacement"));
    At(1.0);
    At(10.9);
    const auto beforeEnd = listener.calls;
    EXPECT_EQ(a.NextDue(), Seconds(11.0));
    At(11.0);
    a.Press(kVideoClose, Seconds(12.0));
    At(12.0);

    EXPECT_THAT(beforeEnd, ElementsAre("video loaded", "video shown"));
    EXPECT_THAT(listener.calls, ElementsAre("video loaded", "video shown", "video finished",
                                            "video closed finished"));
}

TEST_F(HouseAdsTest, AVideoClosedEarlyNeverFinishes) {
    settings.videoSeconds = 10;
    HouseAds& a = Make();
    a.cache(AdType::RewardedVideo);
    At(1.0);
    ASSERT_TRUE(a.show(AdType::RewardedVideo, "rewardPlacement"));
    At(1.0);

    a.Back(Seconds(5.0));
    At(5.0);
    At(30.0);

    EXPECT_THAT(listener.calls, ElementsAre("video loaded", "video shown", "video closed early"));
}

TEST_F(HouseAdsTest, ShowingWithNothingLoadedFailsThroughTheHandler) {
    HouseAds& a = Make();

    EXPECT_FALSE(a.show(AdType::Interstitial));
    At(0.0);

    EXPECT_THAT(listener.calls, ElementsAre("interstitial show failed"));
}

// With a show failure certain, a loaded ad fails to show, is used up, and
// says so through the handler; with none, it shows.
TEST_F(HouseAdsTest, ALoadedAdFailsToShowAsOftenAsTheSettingsSay) {
    for (const double failure : {1.0, 0.0}) {
        SCOPED_TRACE(failure);
        settings.adShowFailure = failure;
        now = 0;
        listener.calls.clear();
        HouseAds& a = Make();
        a.cache(AdType::Interstitial | AdType::RewardedVideo);
        At(1.0);

        const bool interstitial = a.show(AdType::Interstitial);
        At(1.0);
        if (failure > 0.0) {
            EXPECT_FALSE(interstitial);
            EXPECT_FALSE(a.show(AdType::RewardedVideo));
            At(1.0);
            EXPECT_FALSE(a.canShow(AdType::Interstitial) || a.canShow(AdType::RewardedVideo));
            EXPECT_THAT(listener.calls,
                        ElementsAre("interstitial loaded", "video loaded",
                                    "interstitial show failed", "video show failed"));
        } else {
            EXPECT_TRUE(interstitial);
            EXPECT_THAT(listener.calls,
                        ElementsAre("interstitial loaded", "video loaded", "interstitial shown"));
        }
    }
}

TEST_F(HouseAdsTest, AForgottenListenerHearsNothingMore) {
    HouseAds& a = Make();
    a.cache(AdType::Interstitial);

    a.forget(&listener);
    At(1.0);

    EXPECT_TRUE(listener.calls.empty());
}

TEST_F(HouseAdsTest, TheSameSeedGivesTheSameRun) {
    settings.adFill = 0.5;
    settings.seed = 7;
    settings.interstitialCloseAfter = 0;
    const auto run = [&] {
        listener.calls.clear();
        now = 0;
        HouseAds& a = Make();
        for (int i = 0; i < 16; ++i) {
            a.cache(AdType::Interstitial);
            At(1.0 + i);
            if (a.canShow(AdType::Interstitial)) {
                a.show(AdType::Interstitial);
                a.Back(now);
            }
        }
        return listener.calls;
    };

    const auto first = run();
    const auto second = run();

    EXPECT_EQ(first, second);
    EXPECT_THAT(first, testing::Contains("interstitial closed"));
    EXPECT_THAT(first, testing::Contains("interstitial failed"));
}

}  // namespace

namespace {

class BannerCalls : public platform::BannerListener {
public:
    void onBannerLoaded(int /*height*/, bool /*isPrecache*/) override {
        calls.push_back("banner loaded");
    }
    void onBannerFailedToLoad() override { calls.push_back("banner failed"); }
    void onBannerShown() override { calls.push_back("banner shown"); }
    void onBannerClicked() override {}
    void onBannerExpired() override {}
    std::vector<std::string> calls;
};

}  // namespace

// With no ad to fill it, a banner that is wanted loads again ten seconds
// after each failure, and one hidden meanwhile does not.
TEST_F(HouseAdsTest, AWantedBannerRetriesTenSecondsAfterAFailedLoad) {
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "hidden" : "wanted");
        settings.adFill = 0.0;
        now = 0;
        BannerCalls banner;
        HouseAds& a = Make();
        a.setBannerCallbacks(&banner);
        a.initialize("key", AdType::Banner, true);

        a.show(AdType::BannerTop);
        At(0.99);
        EXPECT_TRUE(banner.calls.empty());
        At(1.0);
        EXPECT_THAT(banner.calls, ElementsAre("banner failed"));
        if (hidden) {
            a.hide(AdType::Banner);
        }
        EXPECT_EQ(a.NextDue(), Seconds(11.0));
        At(10.99);
        At(11.0);  // the retry's load starts
        At(11.99);
        EXPECT_EQ(banner.calls.size(), 1U);
        At(12.0);

        if (hidden) {
            EXPECT_THAT(banner.calls, ElementsAre("banner failed"));
            EXPECT_EQ(a.NextDue(), std::nullopt);
        } else {
            EXPECT_THAT(banner.calls, ElementsAre("banner failed", "banner failed"));
            EXPECT_EQ(a.NextDue(), Seconds(22.0));
        }
    }
}
