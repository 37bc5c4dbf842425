#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "config/doduvezer.h"
#include "host/sim/fake_ads.h"
#include "host/sim/fake_consent.h"
#include "host/sim/sim_host.h"
#include "menu/main_menu.h"
#include "support/app_host.h"

namespace {

// The controller's registrations end with it: callbacks that were queued for
// it, or that come later, never reach a destroyed controller (AddressSanitizer
// would report the use after free).
class ControllerLifetime : public ::testing::Test {
protected:
    ControllerLifetime()
        : host_(testsupport::AppRegistry(), testsupport::FixtureOptions()),
          ads_(&testsupport::Fake<sim::FakeAds>(host_)),
          consent_(&testsupport::Fake<sim::FakeConsent>(host_)) {}

    void BootMenu() {
        ASSERT_TRUE(host_.BootFile(std::string(CATALOGUE_FIXTURES) + "/menu/menu.json"));
    }
    bool Logged(const std::string& text) const {
        const auto& log = const_cast<sim::SimHost&>(host_).engine().log();
        return std::any_of(log.begin(), log.end(), [&](const auto& l) { return l.text == text; });
    }

    sim::SimHost host_;
    sim::FakeAds* ads_ = nullptr;
    sim::FakeConsent* consent_ = nullptr;
};

TEST_F(ControllerLifetime, SceneChangeDropsQueuedAdCallbacks) {
    BootMenu();
    host_.Frames(2);
    ads_->Queue("onInterstitialShown", {});
    ads_->Queue("onRewardedVideoFinished", {"5", "coins"});

    ASSERT_TRUE(host_.Boot(0));
    host_.Frames(2);

    EXPECT_EQ(ads_->Listeners(), "none");
    EXPECT_FALSE(Logged("onInterstitialShown"));
    EXPECT_FALSE(Logged("onRewardedVideoFinished. Reward: 5 coins"));
}

TEST_F(ControllerLifetime, SceneChangeBeforeTheConsentAnswerIsSafe) {
    BootMenu();
    host_.Frames(2);
    auto* menu =
        dynamic_cast<MainMenu*>(host_.engine().scene()->FindScript("MainMenu")->script.get());
    ASSERT_NE(menu, nullptr);
    menu->requestConsentInfoUpdate();  // its answer waits for the callback phase
    const auto answers =
        std::count_if(host_.engine().log().begin(), host_.engine().log().end(),
                      [](const auto& l) { return l.text.starts_with("onConsentInfoUpdated"); });

    ASSERT_TRUE(host_.Boot(0));
    host_.Frames(2);

    EXPECT_EQ(
        std::count_if(host_.engine().log().begin(), host_.engine().log().end(),
                      [](const auto& l) { return l.text.starts_with("onConsentInfoUpdated"); }),
        answers);
}

TEST_F(ControllerLifetime, SceneChangeWhileTheConsentFormShowsIsSafe) {
    consent_->SetAnswer(platform::ConsentAnswer::Yes);
    BootMenu();
    host_.Frames(3);
    consent_->QueueClose(platform::ConsentStatus::Personalized);

    ASSERT_TRUE(host_.Boot(0));
    host_.Frames(2);

    EXPECT_FALSE(Logged("ConsentFormListener - onConsentFormClosed, consentStatus - PERSONALIZED"));
}

TEST_F(ControllerLifetime, PassesTheStoredKeyAndNeverLogsIt) {
    consent_->SetAnswer(platform::ConsentAnswer::Yes);
    BootMenu();
    host_.Frames(3);
    consent_->QueueClose(platform::ConsentStatus::Personalized);
    host_.Advance(16);

    ASSERT_EQ(consent_->appKeys().size(), 1U);
    EXPECT_EQ(consent_->appKeys()[0], doduvezer::ironsourse);
    ASSERT_EQ(ads_->appKeys().size(), 1U);
    EXPECT_EQ(ads_->appKeys()[0], doduvezer::ironsourse);
    const std::string_view digits = doduvezer::ironsourse.substr(1);
    for (const auto& line : host_.engine().log()) {
        EXPECT_EQ(line.text.find(digits), std::string::npos) << line.text;
    }
}

TEST_F(ControllerLifetime, AControllerWithoutServicesDoesNotFail) {
    MainMenu menu;  // made outside any scene: no node, no hooks, the null services

    menu.showInterstitial();

    EXPECT_TRUE(MainMenu::interIsShow);
}

}  // namespace
