#include <string>

#include "config/doduvezer.h"
#include "menu/main_menu.h"
#include "menu/service_lookup.h"
#include "platform/engine.h"
#include "skins/save_skin.h"

namespace {

// The test vendor of setCustomVendor.
const platform::Vendor& TestVendor() {
    static const platform::Vendor vendor{
        "Catalogue Test Vendor",
        "org.example.catalogue.testvendor",
        "https://example.org/catalogue/test-vendor-policy",
        {100, 200, 300},
        {400, 500, 600},
        {700, 800, 900},
    };
    return vendor;
}

const char* TrueFalse(bool v) {
    return v ? "True" : "False";
}

}  // namespace

void MainMenu::Start() {
    consentManager = InstalledConsentManager();
    requestConsentInfoUpdate();
    ads = false;
    interIsShow = false;
    isDown = false;
    // Not placed in the scene: only its save sequences are used, run here.
    saveskin = std::make_unique<SaveSkin>();
    LoadA = true;
}

void MainMenu::Update() {
    // Each flag is cleared before acting on it, so an error in the work
    // below is not repeated every frame.
    if (RequesT) {
        RequesT = false;
        if (consentManager != nullptr &&
            consentManager->shouldShowConsentDialog() == platform::ConsentAnswer::Yes) {
            loadConsentForm();
        } else {
            StartPreloading(AdSetUp::A);
        }
    }
    if (ConFormLoaded) {
        ConFormLoaded = false;
        showFormAsDialog();
    }
}

void MainMenu::requestConsentInfoUpdate() {
    if (consentManager == nullptr) {
        platform::LogError("requestConsentInfoUpdate: no consent service");
        FallBackToSetUpC();
        return;
    }
    listening_ = true;
    consentManager->requestConsentInfoUpdate(appKey(), this);
}

void MainMenu::onConsentInfoUpdated(const platform::ConsentRecord& consent) {
    currentConsent = consent;
    platform::Log("onConsentInfoUpdated" + platform::ToString(consent));
    RequesT = true;
}

void MainMenu::onFailedToUpdateConsentInfo(const platform::ConsentError* error) {
    platform::Log("onFailedToUpdateConsentInfo");
    if (error != nullptr) {
        platform::Log("onFailedToUpdateConsentInfo Reason: " + error->reason);
        switch (error->code) {
            case 0: platform::Log("onFailedToUpdateConsentInfo - UNKNOWN"); break;
            case 1:
                platform::Log(
                    "onFailedToUpdateConsentInfo - INTERNAL - Error on SDK side. Includes "
                    "JS-bridge "
                    "or encoding/decoding errors");
                break;
            case 2:
                platform::Log(
                    "onFailedToUpdateConsentInfo - NETWORKING - HTTP errors, parse "
                    "request/response ");
                break;
            case 3:
                platform::Log(
                    "onFailedToUpdateConsentInfo - INCONSISTENT - Incorrect SDK API usage");
                break;
            default: break;
        }
    }
    // Without an error record the start-up would have no way on; it goes on
    // as with one.
    FallBackToSetUpC();
}

void MainMenu::loadConsentForm() {
    if (consentManager == nullptr) {
        return;
    }
    listening_ = true;
    consentForm = consentManager->buildForm(this);
    if (consentForm) {
        consentForm->load();
    } else {
        FallBackToSetUpC();  // no form handler will follow
    }
}

void MainMenu::showFormAsDialog() {
    if (consentForm) {
        consentForm->showAsDialog();
    } else {
        platform::Log("showForm - false");
    }
}

void MainMenu::showFormAsActivity() {
    if (consentForm) {
        consentForm->showAsActivity();
    } else {
        platform::Log("showForm - false");
    }
}

void MainMenu::onConsentFormLoaded() {
    platform::Log("ConsentFormListener - onConsentFormLoaded");
    ConFormLoaded = true;
}

void MainMenu::onConsentFormError(const platform::ConsentError& exception) {
    platform::Log("ConsentFormListener - onConsentFormError, reason - " + exception.reason);
    FallBackToSetUpC();  // the form will not close, so Splash1 would never start
}

void MainMenu::onConsentFormOpened() {
    platform::Log("ConsentFormListener - onConsentFormOpened");
}

void MainMenu::onConsentFormClosed(const platform::ConsentRecord& consent) {
    currentConsent = consent;
    platform::Log("ConsentFormListener - onConsentFormClosed, consentStatus - " +
                  std::string(platform::Name(consent.status)));
    if (!startUpBegun_) {
        startUpBegun_ = true;
        StartSequence(Splash1());
    }
}

void MainMenu::initialize() {
    initWithConsent(currentConsent.has_value());
}

void MainMenu::initWithConsent(bool isConsent) {
    // Asked for the record when there is none, it initialises as without one.
    SetUpAds(AdSetUp::B, isConsent && currentConsent ? &*currentConsent : nullptr);
}

void MainMenu::SetUpAds(AdSetUp setUp, const platform::ConsentRecord* consent) {
    platform::Ads* service = InstalledAds();
    if (service == nullptr) {
        platform::LogError("advertising set-up: no advertising service");
        return;
    }
    listening_ = true;
    ConfigureAds(*service, setUp, doduvezer::TESTADS, appKey(), consent,
                 AdListeners{this, this, this});
}

void MainMenu::StartPreloading(AdSetUp setUp) {
    if (startUpBegun_) {
        return;
    }
    startUpBegun_ = true;
    SetUpAds(setUp, nullptr);
    StartSequence(Splash2());
}

void MainMenu::FallBackToSetUpC() {
    StartPreloading(AdSetUp::C);
}

platform::Sequence MainMenu::Splash1() {
    co_await platform::WaitSeconds(3.0);
    initialize();
    co_await platform::WaitSeconds(5.0);
    if (platform::Ads* service = InstalledAds()) {
        service->cache(platform::AdType::Interstitial);
        service->cache(platform::AdType::RewardedVideo);
    }
    co_await platform::WaitSeconds(7.0);
    start2scene();
}

platform::Sequence MainMenu::Splash2() {
    co_await platform::WaitSeconds(5.0);
    if (platform::Ads* service = InstalledAds()) {
        service->cache(platform::AdType::Interstitial);
        service->cache(platform::AdType::RewardedVideo);
    }
    co_await platform::WaitSeconds(9.0);
    start2scene();
}

void MainMenu::shouldShowForm() {
    if (consentManager != nullptr) {
        platform::Log("shouldShowConsentDialog: " +
                      std::string(platform::Name(consentManager->shouldShowConsentDialog())));
    }
}

void MainMenu::getConsentZone() {
    if (consentManager != nullptr) {
        platform::Log("getConsentZone: " +
                      std::string(platform::Name(consentManager->consentZone())));
    }
}

void MainMenu::getConsentStatus() {
    if (consentManager != nullptr) {
        platform::Log("getConsentStatus: " +
                      std::string(platform::Name(consentManager->consentStatus())));
    }
}

void MainMenu::isLoadedConsentForm() {
    if (consentForm) {
        platform::Log(std::string("isLoadedConsentForm:  ") + TrueFalse(consentForm->isLoaded()));
    }
}

void MainMenu::printIABString() {
    if (consentManager == nullptr) {
        return;
    }
    const platform::ConsentRecord* consent = consentManager->consent();
    platform::Log("Consent IAB String is: " +
                  (consent ? consent->iabConsentString : std::string()));
}

void MainMenu::printCurrentConsent() {
    if (consentManager == nullptr) {
        return;
    }
    const platform::ConsentRecord* consent = consentManager->consent();
    if (consent == nullptr) {
        return;
    }
    platform::Log("consent.getIabConsentString() - " + consent->iabConsentString);
    platform::Log("consent.hasConsentForVendor() - " +
                  std::string(platform::Name(consent->hasConsentForVendor(TestVendor().bundle))));
    platform::Log("consent.getStatus() - " + std::string(platform::Name(consent->status)));
    platform::Log("consent.getZone() - " + std::string(platform::Name(consent->zone)));
}

void MainMenu::setCustomVendor() {
    if (consentManager == nullptr) {
        return;
    }
    consentManager->setCustomVendor(TestVendor());
    const platform::Vendor* vendor = consentManager->customVendor(TestVendor().bundle);
    if (vendor == nullptr) {
        return;
    }
    platform::Log("Vendor getName: " + vendor->name);
    platform::Log("Vendor getBundle: " + vendor->bundle);
    platform::Log("Vendor getPolicyUrl: " + vendor->policyUrl);
    for (int id : vendor->purposeIds) {
        platform::Log("Vendor getPurposeIds: " + std::to_string(id));
    }
    for (int id : vendor->featureIds) {
        platform::Log("Vendor getFeatureIds: " + std::to_string(id));
    }
    for (int id : vendor->legitimateInterestPurposeIds) {
        platform::Log("Vendor getLegitimateInterestPurposeIds: " + std::to_string(id));
    }
}

void MainMenu::writeExternalStorageResponse(int result) {
    platform::Log(result == 0 ? "WRITE_EXTERNAL_STORAGE permission granted"
                              : "WRITE_EXTERNAL_STORAGE permission grant refused");
}

void MainMenu::accessCoarseLocationResponse(int result) {
    platform::Log(result == 0 ? "ACCESS_COARSE_LOCATION permission granted"
                              : "ACCESS_COARSE_LOCATION permission grant refused");
}
