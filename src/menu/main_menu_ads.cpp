#include <charconv>
#include <string>

#include "menu/main_menu.h"
#include "menu/service_lookup.h"
#include "platform/engine.h"
#include "skins/save_skin.h"

namespace {

using platform::AdType;
using platform::Log;

constexpr std::string_view kDefaultPlacement = "default";
constexpr std::string_view kRewardPlacement = "rewardPlacement";
constexpr double kRetrySeconds = 10.0;

// Shortest form that reads back the same, as the platform prints numbers ("5", "2.5").
std::string NumberText(double v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

}  // namespace

void MainMenu::ForgetServices() {
    if (platform::Ads* service = InstalledAds()) {
        service->forget(this);
    }
    if (platform::ConsentManager* consent = InstalledConsentManager()) {
        consent->forget(this);
    }
    listening_ = false;
}

// No service may call a handler of a controller that has gone, so a scene
// change during the start-up or during an ad is safe.
void MainMenu::OnDestroy() {
    ForgetServices();
    if (platform::Ads* service = InstalledAds()) {
        service->destroy(AdType::Banner);
    }
}

void MainMenu::showRewardedVideo() {
    platform::Ads* service = InstalledAds();
    if (service != nullptr && service->canShow(AdType::RewardedVideo, kRewardPlacement)) {
        service->show(AdType::RewardedVideo, kRewardPlacement);
    }
}

void MainMenu::showBanner() {
    if (platform::Ads* service = InstalledAds()) {
        service->show(AdType::BannerTop, kDefaultPlacement);
    }
}

void MainMenu::hideBanner() {
    if (platform::Ads* service = InstalledAds()) {
        service->hide(AdType::Banner);
    }
}

void MainMenu::showBannerView() {
    const int h = platform::ScreenResolution().height;
    if (platform::Ads* service = InstalledAds()) {
        service->showBannerView(platform::kBannerCenter, h - h / 10, kDefaultPlacement);
    }
}

void MainMenu::hideBannerView() {
    if (platform::Ads* service = InstalledAds()) {
        service->hideBannerView();
    }
}

void MainMenu::showBannerLeft() {
    if (platform::Ads* service = InstalledAds()) {
        service->show(AdType::BannerLeft);
    }
}

void MainMenu::showBannerRight() {
    if (platform::Ads* service = InstalledAds()) {
        service->show(AdType::BannerRight);
    }
}

void MainMenu::onBannerLoaded(int /*height*/, bool /*precache*/) {
    Log("onBannerLoaded");
}
void MainMenu::onBannerFailedToLoad() {
    Log("onBannerFailedToLoad");
}
void MainMenu::onBannerShown() {
    Log("onBannerShown");
}
void MainMenu::onBannerClicked() {
    Log("onBannerClicked");
}
void MainMenu::onBannerExpired() {
    Log("onBannerExpired");
}

void MainMenu::onInterstitialLoaded(bool isPrecache) {
    if (isPrecache) {
        const platform::Ads* service = InstalledAds();
        Log((service ? service->name() : std::string()) +
            ". Interstitial loaded. isPrecache - true");
    }
    Log("onInterstitialLoaded");
}

void MainMenu::onInterstitialFailedToLoad() {
    Log("onInterstitialFailedToLoad");
    interIsShow = true;  // a waiting screen change goes ahead without an ad
    StartSequence(cacheInter());
}

void MainMenu::onInterstitialShowFailed() {
    Log("onInterstitialShowFailed");
    interIsShow = true;
}

void MainMenu::onInterstitialShown() {
    Log("onInterstitialShown");
}

void MainMenu::onInterstitialClosed() {
    interIsShow = true;
    if (platform::Ads* service = InstalledAds()) {
        service->cache(AdType::Interstitial);
    }
}

void MainMenu::onInterstitialClicked() {
    Log("onInterstitialClicked");
}
void MainMenu::onInterstitialExpired() {
    Log("onInterstitialExpired");
}

void MainMenu::onRewardedVideoLoaded(bool /*isPrecache*/) {
    Log("onRewardedVideoLoaded");
}

void MainMenu::onRewardedVideoFailedToLoad() {
    Log("onRewardedVideoFailedToLoad");
    StartSequence(cacheRewa());
}

// The waiting install or skin stays pending: a later finished video unlocks it.
void MainMenu::onRewardedVideoShowFailed() {
    Log("onRewardedVideoShowFailed");
}

void MainMenu::onRewardedVideoShown() {
    Log("onRewardedVideoShown");
}

// Starts skin N's save on this controller; the notice waits for its outcome.
std::shared_ptr<SaveOutcome> MainMenu::StartSave(int skin) {
    auto outcome = std::make_shared<SaveOutcome>();
    if (!saveskin) {
        outcome->Report(false);
        return outcome;
    }
    switch (skin) {
        case 1: StartSequence(saveskin->save1(outcome)); break;
        case 2: StartSequence(saveskin->save2(outcome)); break;
        case 3: StartSequence(saveskin->save3(outcome)); break;
        default: StartSequence(saveskin->save4(outcome)); break;
    }
    return outcome;
}

// Skin N's save; its flag alone is cleared; then s9 and the notice.
void MainMenu::SaveSkinAfterReward(int skin, bool& waiting) {
    std::shared_ptr<SaveOutcome> outcome = StartSave(skin);
    waiting = false;
    Back(s9);
    StartSequence(Notice(std::move(outcome)));
}

void MainMenu::onRewardedVideoFinished(double amount, std::string_view name) {
    if (isDown) {
        StartSequence(load());
        // Always skin 2, whichever add-on or skin is chosen.
        std::shared_ptr<SaveOutcome> outcome = StartSave(2);
        StartSequence(Notice(std::move(outcome)));
        isDown = false;
        Back(s6);
    } else if (SaveSkin::isSkin1) {
        SaveSkinAfterReward(1, SaveSkin::isSkin1);
    } else if (SaveSkin::isSkin2) {
        SaveSkinAfterReward(2, SaveSkin::isSkin2);
    } else if (SaveSkin::isSkin3) {
        SaveSkinAfterReward(3, SaveSkin::isSkin3);
    } else if (SaveSkin::isSkin4) {
        SaveSkinAfterReward(4, SaveSkin::isSkin4);
    }
    Log("onRewardedVideoFinished. Reward: " + NumberText(amount) + " " + std::string(name));
}

void MainMenu::onRewardedVideoClosed(bool finished) {
    if (platform::Ads* service = InstalledAds()) {
        service->cache(AdType::RewardedVideo);
    }
    Log(std::string("onRewardedVideoClosed. Finished - ") + (finished ? "True" : "False"));
}

void MainMenu::onRewardedVideoExpired() {
    Log("onRewardedVideoExpired");
}
void MainMenu::onRewardedVideoClicked() {
    Log("onRewardedVideoClicked");
}

platform::Sequence MainMenu::cacheInter() {
    co_await platform::WaitSeconds(kRetrySeconds);
    if (platform::Ads* service = InstalledAds()) {
        service->cache(AdType::Interstitial);
    }
}

platform::Sequence MainMenu::cacheRewa() {
    co_await platform::WaitSeconds(kRetrySeconds);
    if (platform::Ads* service = InstalledAds()) {
        service->cache(AdType::RewardedVideo);
    }
}
