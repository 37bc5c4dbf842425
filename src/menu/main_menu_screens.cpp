/*
 * Switches between the menu's screens and puts an interstitial before every second change made
 * through LoadScene. The static flag ads alternates between the two kinds of change, while
 * interIsShow carries the end of an ad to the waiting loadScene sequence. Back changes screens
 * without either flag. Notices run as timed sequences beside all this, and start2scene opens the
 * menu once a start-up sequence has run out.
 */
#include "config/display_language.h"
#include "config/doduvezer.h"
#include "menu/main_menu.h"
#include "skins/save_skin.h"

using platform::Need;

// These flags are static, so they outlive a controller; Start sets them again for each new one.
bool MainMenu::ads = false;
bool MainMenu::interIsShow = false;
bool MainMenu::isDown = false;
bool MainMenu::LoadA = false;

// Constructor and destructor are defined here because the header only declares SaveSkin, and the
// unique_ptr that owns it needs the complete type to delete it.
MainMenu::MainMenu() = default;

// A controller whose node was never shown gets no end hook: its registrations
// end with it.
MainMenu::~MainMenu() = default;

const std::string& MainMenu::appKey() {
    // Built once, on the first call; later calls return a reference to the same string, which
    // stays valid until the program ends.
    static const std::string key(doduvezer::ironsourse);
    return key;
}

void MainMenu::Describe(platform::ClassBuilder<MainMenu>& b) {
    b.Field("backAds", &MainMenu::backAds, Need::Required)
        .Field("loadingImage", &MainMenu::loadingImage, Need::Required)
        .Field("btnText", &MainMenu::btnText, Need::Required)
        .Field("s1", &MainMenu::s1, Need::Required)
        .Field("s2", &MainMenu::s2, Need::Required)
        .Field("s3", &MainMenu::s3, Need::Required)
        .Field("s4", &MainMenu::s4, Need::Required)
        .Field("s5", &MainMenu::s5, Need::Required)
        .Field("s6", &MainMenu::s6, Need::Required)
        .Field("s7", &MainMenu::s7, Need::Required)
        .Field("s8", &MainMenu::s8, Need::Required)
        .Field("s9", &MainMenu::s9, Need::Required)
        .Field("s10", &MainMenu::s10, Need::Required)
        .Field("s11", &MainMenu::s11, Need::Required)
        .Field("toast", &MainMenu::toast, Need::Required)
        .Handler("Back", &MainMenu::Back)
        .Handler("BackSkin", &MainMenu::BackSkin)
        .Handler("LoadScene", &MainMenu::LoadScene)
        .Handler("showInterstitial", &MainMenu::showInterstitial)
        .Handler("isSkinFalse", &MainMenu::isSkinFalse)
        .Handler("Toast", &MainMenu::Toast)
        .Handler("LoadingFile", &MainMenu::LoadingFile)
        .Handler("loadFile", &MainMenu::loadFile)
        .Handler("requestConsentInfoUpdate", &MainMenu::requestConsentInfoUpdate)
        .Handler("loadConsentForm", &MainMenu::loadConsentForm)
        .Handler("showFormAsDialog", &MainMenu::showFormAsDialog)
        .Handler("showFormAsActivity", &MainMenu::showFormAsActivity)
        .Handler("initialize", &MainMenu::initialize)
        .Handler("initWithConsent", &MainMenu::initWithConsent)
        .Handler("shouldShowForm", &MainMenu::shouldShowForm)
        .Handler("getConsentZone", &MainMenu::getConsentZone)
        .Handler("getConsentStatus", &MainMenu::getConsentStatus)
        .Handler("isLoadedConsentForm", &MainMenu::isLoadedConsentForm)
        .Handler("printIABString", &MainMenu::printIABString)
        .Handler("printCurrentConsent", &MainMenu::printCurrentConsent)
        .Handler("setCustomVendor", &MainMenu::setCustomVendor)
        .Handler("writeExternalStorageResponse", &MainMenu::writeExternalStorageResponse)
        .Handler("accessCoarseLocationResponse", &MainMenu::accessCoarseLocationResponse)
        .Handler("showRewardedVideo", &MainMenu::showRewardedVideo)
        .Handler("showBanner", &MainMenu::showBanner)
        .Handler("hideBanner", &MainMenu::hideBanner)
        .Handler("showBannerView", &MainMenu::showBannerView)
        .Handler("hideBannerView", &MainMenu::hideBannerView)
        .Handler("showBannerLeft", &MainMenu::showBannerLeft)
        .Handler("showBannerRight", &MainMenu::showBannerRight);
}

std::array<const platform::Panel*, 11> MainMenu::Screens() const {
    // The pointers lead into this object, so the array must not be kept longer than the
    // controller. LoadingFile relies on s7 being among them.
    return {&s1, &s2, &s3, &s4, &s5, &s6, &s7, &s8, &s9, &s10, &s11};
}

// Hide every screen in order, then show one. A screen that is hidden and
// shown again in one call runs its enable hooks again.
void MainMenu::ShowOne(platform::Panel scene) {
    if (!scene) {
        throw platform::UnsetReference();  // before anything is hidden
    }
    for (const platform::Panel* s : Screens()) {
        s->SetActive(false);
    }
    scene.SetActive(true);
}

void MainMenu::Back(platform::Panel scene) {
    // Leaves ads and interIsShow alone, so going back does not shift which LoadScene call gets the
    // next ad.
    ShowOne(scene);
}

void MainMenu::BackSkin() {
    // Nothing is hidden here: s9 and s10 are added to whatever is already showing.
    s9.SetActive(true);
    s10.SetActive(true);
}

void MainMenu::LoadScene(platform::Panel scene) {
    // A true value left over from an earlier interstitial event must never
    // let this change through early.
    interIsShow = false;
    // Start leaves ads false, so the first change is immediate, the second goes through an
    // interstitial, the third is immediate again, and so on.
    if (ads) {
        // Waiting already when showInterstitial reports at once.
        StartSequence(loadScene(scene));
        // With no ad ready this sets interIsShow at once, and the sequence started above goes
        // ahead without one.
        showInterstitial();
        ads = false;
    } else {
        // An unset scene throws here before ads is turned over, so the next call is still one
        // without an ad.
        ShowOne(scene);
        ads = true;
    }
}

platform::Sequence MainMenu::loadScene(platform::Panel sc) {
    const auto interstitialOver = [] { return interIsShow; };
    // Four things end this wait: the ad closes, it fails to show, an interstitial fails to load,
    // or none was ready to show.
    co_await platform::WaitUntil(interstitialOver);
    ShowOne(sc);
    // The signal is used up, so it cannot release another change.
    interIsShow = false;
}

void MainMenu::showInterstitial() {
    platform::Ads& service = services().ads();
    if (service.canShow(platform::AdType::Interstitial)) {
        // interIsShow follows from onInterstitialClosed or onInterstitialShowFailed.
        service.show(platform::AdType::Interstitial);
    } else {
        interIsShow = true;
    }
}

void MainMenu::isSkinFalse() {
    // After this a finished video unlocks no skin until one is chosen again. A waiting install is
    // kept, since isDown is not touched.
    SaveSkin::isSkin1 = false;
    SaveSkin::isSkin2 = false;
    SaveSkin::isSkin3 = false;
    SaveSkin::isSkin4 = false;
}

void MainMenu::Toast() {
    StartSequence(e());
}

platform::Sequence MainMenu::e() {
    // A null outcome means there is no save to wait for, so the notice appears after the first
    // second in any case.
    return Notice(nullptr);
}

// The notice 1 second on; after a rewarded save only once that save has put
// the picture in the gallery, and not at all when it failed.
platform::Sequence MainMenu::Notice(std::shared_ptr<SaveOutcome> outcome) {
    co_await platform::WaitSeconds(1.0);
    if (outcome) {
        // The save may have ended during the first second, in which case there is nothing left to
        // wait for. The sequence holds its own shared pointer, so the outcome stays alive across
        // the waits.
        if (!outcome->isDone()) {
            co_await platform::WaitFor(*outcome);
        }
        if (!outcome->saved()) {
            co_return;
        }
    }
    // The language is looked up when the notice appears, not when it was requested.
    toast.SetText(kSavedToGallery.For(DisplayLanguageFor(engine().systemLanguage())));
    toast.SetActive(true);
    co_await platform::WaitSeconds(2.0);
    toast.SetActive(false);
}

void MainMenu::start2scene() {
    // Both Splash1 and Splash2 end here. Only s1 and s2 change places; the other screens keep
    // their state.
    backAds.SetActive(true);
    showBanner();
    s1.SetActive(false);
    s2.SetActive(true);
}
