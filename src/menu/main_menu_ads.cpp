/*
 * Turns the advertising service's events into menu state and starts the unlocks that a finished
 * rewarded video earns. Interstitial endings raise interIsShow, which the screen change waiting in
 * loadScene polls; a finished video looks at isDown first and then at the skin marks. A closed ad
 * is cached again at once, a failed load after a pause. Events arrive only between Listen and
 * OnDestroy, which hold and drop the registrations.
 */
#include <charconv>
#include <string>

#include "menu/main_menu.h"
#include "platform/engine.h"
#include "skins/save_skin.h"

namespace {

using platform::AdType;

constexpr std::string_view kDefaultPlacement = "default";
constexpr std::string_view kRewardPlacement = "rewardPlacement";
// Each failed load starts one such wait and then one new load, so the attempts go on at this pace
// for as long as loads keep failing.
constexpr double kRetrySeconds = 10.0;

// Shortest form that reads back the same, as the platform prints numbers ("5", "2.5").
std::string NumberText(double v) {
    char buf[32];
    // to_chars writes no terminating zero, so the text is built from the end pointer it returns.
    // The shortest form of a double needs at most 24 characters, which fits the buffer.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

}  // namespace

void MainMenu::Listen() {
    // A registration already held is kept, so requestConsentInfoUpdate, loadConsentForm and
    // SetUpAds can each call this without registering twice.
    if (!adsListening_) {
        adsListening_ = services().ads().Listen(this);
    }
    if (!consentListening_) {
        consentListening_ = services().consentManager().Listen(this);
    }
}

// No service may call a handler of a controller that has gone, so a scene
// change during the start-up or during an ad is safe.
void MainMenu::OnDestroy() {
    // The registrations go before the banner is destroyed, so an event raised by that call no
    // longer reaches this controller.
    adsListening_.reset();
    consentListening_.reset();
    services().ads().destroy(AdType::Banner);
}

void MainMenu::showRewardedVideo() {
    platform::Ads& service = services().ads();
    // With no video ready the press has no effect, and isDown and the skin marks stay as they are
    // for a later try.
    if (service.canShow(AdType::RewardedVideo, kRewardPlacement)) {
        service.show(AdType::RewardedVideo, kRewardPlacement);
    }
}

void MainMenu::showBanner() {
    services().ads().show(AdType::BannerTop, kDefaultPlacement);
}

void MainMenu::hideBanner() {
    services().ads().hide(AdType::Banner);
}

void MainMenu::showBannerView() {
    const int h = engine().screen().height;
    // The offset is the height less a tenth of it, in whole numbers: 1920 gives 1920 - 192 = 1728,
    // and 1085 gives 1085 - 108 = 977.
    services().ads().showBannerView(platform::kBannerCenter, h - h / 10, kDefaultPlacement);
}

void MainMenu::hideBannerView() {
    services().ads().hideBannerView();
}

void MainMenu::showBannerLeft() {
    services().ads().show(AdType::BannerLeft);
}

void MainMenu::showBannerRight() {
    services().ads().show(AdType::BannerRight);
}

void MainMenu::onBannerLoaded(int /*height*/, bool /*precache*/) {
    engine().Log("onBannerLoaded");
}
void MainMenu::onBannerFailedToLoad() {
    engine().Log("onBannerFailedToLoad");
}
void MainMenu::onBannerShown() {
    engine().Log("onBannerShown");
}
void MainMenu::onBannerClicked() {
    engine().Log("onBannerClicked");
}
void MainMenu::onBannerExpired() {
    engine().Log("onBannerExpired");
}

void MainMenu::onInterstitialLoaded(bool isPrecache) {
    if (isPrecache) {
        engine().Log(services().ads().name() + ". Interstitial loaded. isPrecache - true");
    }
    engine().Log("onInterstitialLoaded");
}

void MainMenu::onInterstitialFailedToLoad() {
    engine().Log("onInterstitialFailedToLoad");
    interIsShow = true;  // a waiting screen change goes ahead without an ad
    StartSequence(cacheInter());
}

void MainMenu::onInterstitialShowFailed() {
    engine().Log("onInterstitialShowFailed");
    // Without this, loadScene would go on waiting for a close event that does not follow a failed
    // show.
    interIsShow = true;
}

void MainMenu::onInterstitialShown() {
    engine().Log("onInterstitialShown");
}

void MainMenu::onInterstitialClosed() {
    // Only the flag is set here; loadScene shows the screen itself when it next checks. If no
    // change is waiting, the flag stays true until LoadScene clears it.
    interIsShow = true;
    services().ads().cache(AdType::Interstitial);
}

void MainMenu::onInterstitialClicked() {
    engine().Log("onInterstitialClicked");
}
void MainMenu::onInterstitialExpired() {
    engine().Log("onInterstitialExpired");
}

void MainMenu::onRewardedVideoLoaded(bool /*isPrecache*/) {
    engine().Log("onRewardedVideoLoaded");
}

void MainMenu::onRewardedVideoFailedToLoad() {
    engine().Log("onRewardedVideoFailedToLoad");
    StartSequence(cacheRewa());
}

// The waiting install or skin stays pending: a later finished video unlocks it.
void MainMenu::onRewardedVideoShowFailed() {
    engine().Log("onRewardedVideoShowFailed");
}

void MainMenu::onRewardedVideoShown() {
    engine().Log("onRewardedVideoShown");
}

// Starts skin N's save on this controller; the notice waits for its outcome.
std::shared_ptr<SaveOutcome> MainMenu::StartSave(int skin) {
    auto outcome = std::make_shared<SaveOutcome>();
    // Start creates the helper. Without it the save is reported as failed, so Notice ends quietly
    // instead of waiting for an outcome that nobody would report.
    if (!saveskin) {
        outcome->Report(false);
        return outcome;
    }
    switch (skin) {
        case 1: StartSequence(saveskin->save1(outcome)); break;
        case 2: StartSequence(saveskin->save2(outcome)); break;
        case 3: StartSequence(saveskin->save3(outcome)); break;
        // Takes every number other than 1 to 3; the callers here pass only 1 to 4.
        default: StartSequence(saveskin->save4(outcome)); break;
    }
    return outcome;
}

// Skin N's save; its flag alone is cleared; then s9 and the notice.
void MainMenu::SaveSkinAfterReward(int skin, bool& waiting) {
    std::shared_ptr<SaveOutcome> outcome = StartSave(skin);
    // The parameter refers to the static mark in SaveSkin, so this clears the mark itself and the
    // next finished video does not save the same skin again.
    waiting = false;
    Back(s9);
    StartSequence(Notice(std::move(outcome)));
}

void MainMenu::onRewardedVideoFinished(double amount, std::string_view name) {
    // One finished video pays for one unlock, and a waiting install goes before any skin. With
    // isSkin1 and isSkin3 both set, the first video saves skin 1 and the next one skin 3.
    if (isDown) {
        // Runs the install fill again; when it completes, LoadA becomes false and the next press
        // of the install button leads on to s7.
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
    engine().Log("onRewardedVideoFinished. Reward: " + NumberText(amount) + " " +
                 std::string(name));
}

void MainMenu::onRewardedVideoClosed(bool finished) {
    // Caches the next video whether or not this one was watched to the end, because automatic
    // caching is switched off in ConfigureAds.
    services().ads().cache(AdType::RewardedVideo);
    engine().Log(std::string("onRewardedVideoClosed. Finished - ") + (finished ? "True" : "False"));
}

void MainMenu::onRewardedVideoExpired() {
    engine().Log("onRewardedVideoExpired");
}
void MainMenu::onRewardedVideoClicked() {
    engine().Log("onRewardedVideoClicked");
}

platform::Sequence MainMenu::cacheInter() {
    co_await platform::WaitSeconds(kRetrySeconds);
    services().ads().cache(AdType::Interstitial);
}

platform::Sequence MainMenu::cacheRewa() {
    co_await platform::WaitSeconds(kRetrySeconds);
    services().ads().cache(AdType::RewardedVideo);
}
