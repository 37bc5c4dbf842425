#include "app/desktop/overlay_audit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <tuple>

#include "engine/engine.h"
#include "host/desktop/notices.h"
#include "host/standins/house_ads.h"
#include "host/standins/local_consent.h"
#include "host/standins/share_sheet.h"
#include "platform/languages.h"

namespace {

using platform::AdType;
using platform::SystemLanguage;
using standins::Seconds;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Each stand-in brought into each of its looks, drawn and audited in every
// display language, with the boxes the keyboard can focus at that moment.
class OverlayAudit : public testing::Test {
protected:
    void Audit(const std::string& look, standins::StandIn& s) {
        for (const platform::LanguageRow& row : platform::kDisplayLanguages) {
            const SystemLanguage language = row.system;
            app::RecordingCanvas canvas(language);
            s.Draw(canvas, now_);
            EXPECT_FALSE(canvas.texts().empty() && canvas.fills().empty()) << look;
            EXPECT_THAT(app::AuditOverlay(canvas, s.FocusTargets(now_)), IsEmpty())
                << look << " in " << platform::Name(language);
        }
    }
    void At(double seconds, standins::StandIn& s) {
        now_ = Seconds(seconds);
        s.Deliver(engine_, now_);
    }

    std::int64_t now_ = 0;
    standins::Clock clock_ = [this] { return now_; };
    platform::ScriptRegistry registry_;
    engine::Engine engine_{registry_, engine::HostHooks{}};
};

class NoConsentListener : public platform::ConsentInfoListener,
                          public platform::ConsentFormListener {
public:
    void onConsentInfoUpdated(const platform::ConsentRecord& /*r*/) override {}
    void onFailedToUpdateConsentInfo(const platform::ConsentError* /*e*/) override {}
    void onConsentFormLoaded() override {}
    void onConsentFormError(const platform::ConsentError& /*e*/) override {}
    void onConsentFormOpened() override {}
    void onConsentFormClosed(const platform::ConsentRecord& /*r*/) override {}
};

}  // namespace

TEST_F(OverlayAudit, TheConsentFormInEachZoneAndWay) {
    for (const platform::ConsentZone zone :
         {platform::ConsentZone::GDPR, platform::ConsentZone::CCPA}) {
        for (const bool fullScreen : {false, true}) {
            standins::ServiceSettings settings;
            settings.consentZone = zone;
            standins::LocalConsent consent(settings, clock_);
            std::vector<std::string> opened;
            consent.SetPrivacyPolicy("https://example.org/privacy.html",
                                     [&](const std::string& a) { opened.push_back(a); });
            NoConsentListener listener;
            consent.requestConsentInfoUpdate("key", &listener);
            At(1.0, consent);
            auto form = consent.buildForm(&listener);
            form->load();
            At(2.0, consent);
            fullScreen ? form->showAsActivity() : form->showAsDialog();
            At(2.0, consent);
            ASSERT_TRUE(form->isShowing());

            Audit(std::string(platform::Name(zone)) + (fullScreen ? " full screen" : " dialog"),
                  consent);
            // The third control is the policy link; the form stays for the choice.
            const auto targets = consent.FocusTargets(now_);
            ASSERT_EQ(targets.size(), 3U);
            EXPECT_TRUE(consent.Press({targets[2].cx, targets[2].cy}, now_));
            EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/privacy.html"});
            EXPECT_TRUE(consent.formShowing());
        }
    }
}

TEST_F(OverlayAudit, TheAdsBannersInterstitialAndVideo) {
    standins::ServiceSettings settings;
    settings.interstitialCloseAfter = 3;
    settings.videoSeconds = 4;
    standins::HouseAds ads(settings, clock_);
    ads.SetScreen(1080, 1920);
    ads.setTesting(true);
    ads.initialize("key", AdType::Interstitial | AdType::RewardedVideo | AdType::Banner, true);
    ads.cache(AdType::Interstitial | AdType::RewardedVideo);
    ads.show(AdType::BannerTop);
    ads.show(AdType::BannerLeft);
    ads.show(AdType::BannerRight);
    ads.showBannerView(platform::kBannerCenter, 1500, "default");
    At(1.0, ads);
    ASSERT_TRUE(ads.bannerVisible());
    Audit("banners", ads);

    ASSERT_TRUE(ads.show(AdType::Interstitial));
    At(1.5, ads);
    Audit("interstitial, counting down", ads);
    At(4.5, ads);
    ASSERT_EQ(ads.FocusTargets(now_).size(), 1U);
    Audit("interstitial, closable", ads);
    ads.Back(now_);
    At(4.5, ads);

    ASSERT_TRUE(ads.show(AdType::RewardedVideo, "rewardPlacement"));
    At(5.0, ads);
    Audit("video, playing", ads);
    At(10.0, ads);
    Audit("video, watched", ads);
}

TEST_F(OverlayAudit, TheVideosBarFillsFromWhereTheLineStarts) {
    standins::ServiceSettings settings;
    settings.videoSeconds = 4;
    standins::HouseAds ads(settings, clock_);
    ads.initialize("key", AdType::RewardedVideo, true);
    ads.cache(AdType::RewardedVideo);
    At(1.0, ads);
    ASSERT_TRUE(ads.show(AdType::RewardedVideo, "rewardPlacement"));
    At(1.0, ads);
    At(2.0, ads);  // a quarter played

    // The video's screen is 860 units wide about x = 0; the bar is the accent
    // fill along its foot.
    for (const auto& [language, from, to] : {std::tuple{SystemLanguage::English, -430.0F, -215.0F},
                                             std::tuple{SystemLanguage::Russian, -430.0F, -215.0F},
                                             std::tuple{SystemLanguage::Arabic, 215.0F, 430.0F}}) {
        app::RecordingCanvas canvas(language);
        ads.Draw(canvas, now_);
        std::vector<host::Box> bars;
        for (const auto& f : canvas.fills()) {
            if (f.box.h == 24.0F) {
                bars.push_back(f.box);
            }
        }

        ASSERT_EQ(bars.size(), 1U) << platform::Name(language);
        EXPECT_FLOAT_EQ(bars[0].cx - bars[0].w / 2, from) << platform::Name(language);
        EXPECT_FLOAT_EQ(bars[0].cx + bars[0].w / 2, to) << platform::Name(language);
    }
}

TEST_F(OverlayAudit, TheShareSheetAndTheHostsNotices) {
    standins::ShareSheet share([](const std::string&) { return true; });
    share.Open("Share", "text/plain", "https://play.google.com/store/apps/details?id=org.example");
    Audit("share sheet", share);

    desktop::HostNotices notices(clock_);
    notices.Show({"No app here opens this file",
                  "{} was saved in {}. Open it with Minecraft to import it.",
                  {"1DetailedPlayerAnimations.mcpack", "/home/someone/.local/share/org.example"},
                  {{"Show in folder", {}}, {"OK", {}}}});
    Audit("notice, saved", notices);
    notices.Back(now_);
    notices.Show(
        {"This address could not be opened", "{}", {"https://example.org/privacy.html"}, {}});
    notices.Confirm("Link copied");
    Audit("notice, address, and a confirmation", notices);
}

TEST(OverlayAuditFinds, SmallControlsSmallPrintAndPaleText) {
    app::RecordingCanvas canvas(SystemLanguage::English);
    canvas.Fill(host::Box{0, 0, 1080, 1920}, platform::Color{0.97F, 0.97F, 0.96F, 1.0F});
    canvas.Text(host::Box{0, 0, 400, 60}, "small print", 34.0F,
                platform::Color{0.12F, 0.12F, 0.14F, 1.0F}, platform::TextAlign::Center, false);
    canvas.Text(host::Box{0, 200, 400, 60}, "pale", 44.0F, platform::Color{0.8F, 0.8F, 0.8F, 1.0F},
                platform::TextAlign::Center, false);

    const auto found = app::AuditOverlay(canvas, {host::Box{0, -400, 520, 130}});

    EXPECT_THAT(found, ElementsAre("\"pale\": contrast 1.50:1, below 4.50:1",
                                   "\"small print\": text of 34.00 units, below 42.00",
                                   HasSubstr("control 520.00 x 130.00 at (0.00, -400.00): below "
                                             "144.00 each way")));
}
