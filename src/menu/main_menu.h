#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "menu/ad_set_up.h"
#include "platform/ads.h"
#include "platform/consent.h"
#include "platform/registration.h"
#include "platform/registry.h"

class SaveOutcome;
class SaveSkin;

// The main controller of the menu scene: its eleven screens, the interstitial
// gate on screen changes, the consent and ad start-up, the ad handlers and the
// rewarded unlocks, and the controller's install button.
//
// The code is split by concern: main_menu_screens.cpp (screens, notices),
// main_menu_install.cpp (install cycle), main_menu_startup.cpp (consent and ad
// set-up), main_menu_ads.cpp (ad events, rewarded unlocks).
class MainMenu : public platform::Script,
                 public platform::ConsentFormListener,
                 public platform::ConsentInfoListener,
                 public platform::BannerListener,
                 public platform::InterstitialListener,
                 public platform::RewardedVideoListener {
public:
    MainMenu();
    ~MainMenu() override;

    static void Describe(platform::ClassBuilder<MainMenu>& b);

    // Hooks.
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Screens and notices.
    void Back(platform::Panel scene);
    void BackSkin();
    void LoadScene(platform::Panel scene);
    void showInterstitial();
    void isSkinFalse();
    void Toast();

    // Install button.
    void LoadingFile();
    void loadFile();

    // Consent and ad start-up.
    void requestConsentInfoUpdate();
    void loadConsentForm();
    void showFormAsDialog();
    void showFormAsActivity();
    void initialize();
    void initWithConsent(bool isConsent);

    // Inspection operations; they only write to the debug log.
    void shouldShowForm();
    void getConsentZone();
    void getConsentStatus();
    void isLoadedConsentForm();
    void printIABString();
    void printCurrentConsent();
    void setCustomVendor();
    void writeExternalStorageResponse(int result);
    void accessCoarseLocationResponse(int result);

    // Ads shown on request.
    void showRewardedVideo();
    void showBanner();
    void hideBanner();
    void showBannerView();
    void hideBannerView();
    void showBannerLeft();
    void showBannerRight();

    // ConsentInfoListener
    void onConsentInfoUpdated(const platform::ConsentRecord& consent) override;
    void onFailedToUpdateConsentInfo(const platform::ConsentError* error) override;
    // ConsentFormListener
    void onConsentFormLoaded() override;
    void onConsentFormError(const platform::ConsentError& exception) override;
    void onConsentFormOpened() override;
    void onConsentFormClosed(const platform::ConsentRecord& consent) override;
    // BannerListener
    void onBannerLoaded(int height, bool precache) override;
    void onBannerFailedToLoad() override;
    void onBannerShown() override;
    void onBannerClicked() override;
    void onBannerExpired() override;
    // InterstitialListener
    void onInterstitialLoaded(bool isPrecache) override;
    void onInterstitialFailedToLoad() override;
    void onInterstitialShowFailed() override;
    void onInterstitialShown() override;
    void onInterstitialClosed() override;
    void onInterstitialClicked() override;
    void onInterstitialExpired() override;
    // RewardedVideoListener
    void onRewardedVideoLoaded(bool isPrecache) override;
    void onRewardedVideoFailedToLoad() override;
    void onRewardedVideoShowFailed() override;
    void onRewardedVideoShown() override;
    void onRewardedVideoFinished(double amount, std::string_view name) override;
    void onRewardedVideoClosed(bool finished) override;
    void onRewardedVideoExpired() override;
    void onRewardedVideoClicked() override;

    // The ad application key, from doduvezer.ironsourse on first use (not by
    // static initialisation, whose order across files is undefined).
    static const std::string& appKey();

    // Fields, in declaration order.
    std::unique_ptr<platform::ConsentForm> consentForm;
    platform::ConsentManager* consentManager = nullptr;
    bool RequesT = false;
    bool ConFormLoaded = false;
    std::optional<platform::ConsentRecord> currentConsent;
    static bool ads;
    static bool interIsShow;
    static bool isDown;
    std::unique_ptr<SaveSkin> saveskin;

private:
    static bool LoadA;

public:
    platform::Panel backAds;
    platform::Image loadingImage;
    platform::Label btnText;
    platform::Panel s1, s2, s3, s4, s5, s6, s7, s8, s9, s10, s11;
    platform::Label toast;

    // For scenarios and tests.
    static bool* LoadAFlag() { return &LoadA; }

private:
    std::array<const platform::Panel*, 11> Screens() const;
    void ShowOne(platform::Panel scene);
    void start2scene();
    // Configures and starts the advertising service (set-up A, B or C).
    void SetUpAds(AdSetUp setUp, const platform::ConsentRecord* consent);
    // Set-up A or C, then Splash2; Splash1 after the form. Each start-up
    // path runs at most once per controller, so a late consent answer after
    // a fallback starts nothing twice.
    void StartPreloading(AdSetUp setUp);
    void FallBackToSetUpC();
    // Registers this controller with both services, once; the registrations
    // end with the scene (or with the controller).
    void Listen();
    std::shared_ptr<SaveOutcome> StartSave(int skin);
    void SaveSkinAfterReward(int skin, bool& waiting);
    platform::Sequence loadScene(platform::Panel sc);
    platform::Sequence e();
    platform::Sequence Notice(std::shared_ptr<SaveOutcome> outcome);
    platform::Sequence load();
    platform::Sequence Splash1();
    platform::Sequence Splash2();
    platform::Sequence cacheInter();
    platform::Sequence cacheRewa();

    bool startUpBegun_ = false;
    // Last: no service may call a controller that is half gone.
    platform::Registration adsListening_;
    platform::Registration consentListening_;
};
