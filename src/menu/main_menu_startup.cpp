/*
 * Takes the scene from the consent request to configured ads and the first menu screen. Start
 * sends the request, the answers arrive as callbacks, and those that lead on to a form set flags
 * that Update acts on. No dialog needed means set-up A, a closed form set-up B through Splash1,
 * and a failure set-up C; A and C continue in Splash2. The flag startUpBegun_ lets only the first
 * of these paths through. The remaining operations report consent details to the log.
 */
#include <string>

#include "config/doduvezer.h"
#include "menu/main_menu.h"
#include "platform/engine.h"
#include "skins/save_skin.h"

namespace {

// The test vendor of setCustomVendor.
const platform::Vendor& TestVendor() {
    // Created on first use and then shared, so setCustomVendor and printCurrentConsent ask about
    // the same bundle.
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
    // Has to be set before the request below, which takes a null pointer as a missing service and
    // falls back to set-up C.
    consentManager = &services().consentManager();
    requestConsentInfoUpdate();  // listens to both services first
    // These are static and may still hold values from an earlier controller. A leftover isDown,
    // for example, would turn the first finished video into an install.
    ads = false;
    interIsShow = false;
    isDown = false;
    // Not placed in the scene: only its save sequences are used, run here.
    saveskin = MakeHelper<SaveSkin>();
    // Makes the first press of the install button ask for a rewarded video; false would send it
    // straight to s7.
    LoadA = true;
}

void MainMenu::Update() {
    // Each flag is cleared before acting on it, so an error in the work
    // below is not repeated every frame.
    if (RequesT) {
        RequesT = false;
        // Only a clear Yes leads to the form. Any other answer starts the ads with set-up A.
        if (consentManager != nullptr &&
            consentManager->shouldShowConsentDialog() == platform::ConsentAnswer::Yes) {
            // This only builds and loads the form; it is shown once onConsentFormLoaded has set
            // ConFormLoaded.
            loadConsentForm();
        } else {
            StartPreloading(AdSetUp::A);
        }
    }
    // Checked after RequesT, so a form that reports itself loaded during loadConsentForm is shown
    // in the same frame.
    if (ConFormLoaded) {
        ConFormLoaded = false;
        showFormAsDialog();
    }
}

void MainMenu::requestConsentInfoUpdate() {
    if (consentManager == nullptr) {
        engine().LogError("requestConsentInfoUpdate: no consent service");
        FallBackToSetUpC();
        return;
    }
    // Listening starts before the request goes out, so even an immediate answer finds its handler.
    Listen();
    consentManager->requestConsentInfoUpdate(appKey(), this);
}

void MainMenu::onConsentInfoUpdated(const platform::ConsentRecord& consent) {
    // Kept for initialize, which starts the ads with a record only if one is stored here.
    currentConsent = consent;
    engine().Log("onConsentInfoUpdated" + platform::ToString(consent));
    // The callback only leaves a mark; choosing between the form and set-up A is left to Update.
    RequesT = true;
}

void MainMenu::onFailedToUpdateConsentInfo(const platform::ConsentError* error) {
    engine().Log("onFailedToUpdateConsentInfo");
    if (error != nullptr) {
        engine().Log("onFailedToUpdateConsentInfo Reason: " + error->reason);
        // The code affects only the log text. An unlisted code logs just the reason above, and
        // every case goes on to set-up C.
        switch (error->code) {
            case 0: engine().Log("onFailedToUpdateConsentInfo - UNKNOWN"); break;
            case 1:
                engine().Log(
                    "onFailedToUpdateConsentInfo - INTERNAL - Error on SDK side. Includes "
                    "JS-bridge "
                    "or encoding/decoding errors");
                break;
            case 2:
                engine().Log(
                    "onFailedToUpdateConsentInfo - NETWORKING - HTTP errors, parse "
                    "request/response ");
                break;
            case 3:
                engine().Log(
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
    Listen();
    // Assigning a new form deletes the one held before, so no other pointer to the old form may be
    // used after this.
    consentForm = consentManager->buildForm(this);
    if (consentForm) {
        consentForm->load();
    } else {
        FallBackToSetUpC();  // no form handler will follow
    }
}

void MainMenu::showFormAsDialog() {
    // There is no form before loadConsentForm has run or when building it failed; the call is then
    // only logged.
    if (consentForm) {
        consentForm->showAsDialog();
    } else {
        engine().Log("showForm - false");
    }
}

void MainMenu::showFormAsActivity() {
    if (consentForm) {
        consentForm->showAsActivity();
    } else {
        engine().Log("showForm - false");
    }
}

void MainMenu::onConsentFormLoaded() {
    engine().Log("ConsentFormListener - onConsentFormLoaded");
    ConFormLoaded = true;
}

void MainMenu::onConsentFormError(const platform::ConsentError& exception) {
    engine().Log("ConsentFormListener - onConsentFormError, reason - " + exception.reason);
    FallBackToSetUpC();  // the form will not close, so Splash1 would never start
}

void MainMenu::onConsentFormOpened() {
    engine().Log("ConsentFormListener - onConsentFormOpened");
}

void MainMenu::onConsentFormClosed(const platform::ConsentRecord& consent) {
    // The user's answer in the form replaces the record from the update, so set-up B starts with
    // the newer one.
    currentConsent = consent;
    engine().Log("ConsentFormListener - onConsentFormClosed, consentStatus - " +
                 std::string(platform::Name(consent.status)));
    // Splash1 is started here rather than through StartPreloading because it configures the ads
    // itself, after its first wait. If another path has already begun, only the stored record
    // changes.
    if (!startUpBegun_) {
        startUpBegun_ = true;
        StartSequence(Splash1());
    }
}

void MainMenu::initialize() {
    // After a closed form the record is always present, since onConsentFormClosed stores it before
    // starting Splash1.
    initWithConsent(currentConsent.has_value());
}

// The pointer passed on leads into currentConsent, so the record must stay in place until SetUpAds
// returns. With a null pointer, ConfigureAds initialises set-up B with the plain flag, which is
// true for B.
void MainMenu::initWithConsent(bool isConsent) {
    // Asked for the record when there is none, it initialises as without one.
    SetUpAds(AdSetUp::B, isConsent && currentConsent ? &*currentConsent : nullptr);
}

void MainMenu::SetUpAds(AdSetUp setUp, const platform::ConsentRecord* consent) {
    // Registers before the service is initialised, so events raised during initialisation already
    // have a receiver.
    Listen();
    // The controller is banner, interstitial and rewarded video listener in one, hence the same
    // pointer three times.
    ConfigureAds(services().ads(), setUp, doduvezer::TESTADS, appKey(), consent,
                 AdListeners{this, this, this});
}

void MainMenu::StartPreloading(AdSetUp setUp) {
    if (startUpBegun_) {
        return;
    }
    // Set before the ads are configured, so a failure reported during that work finds the start-up
    // begun and does not start a second one.
    startUpBegun_ = true;
    SetUpAds(setUp, nullptr);
    StartSequence(Splash2());
}

void MainMenu::FallBackToSetUpC() {
    StartPreloading(AdSetUp::C);
}

platform::Sequence MainMenu::Splash1() {
    // Counted from the closing of the form, the ads are configured at 3 seconds, the loads start
    // at 3 + 5 = 8, and the menu opens at 8 + 7 = 15.
    co_await platform::WaitSeconds(3.0);
    initialize();
    co_await platform::WaitSeconds(5.0);
    platform::Ads& service = services().ads();
    // Automatic caching is off, so without these two calls no interstitial or rewarded video would
    // be loaded before the menu opens.
    service.cache(platform::AdType::Interstitial);
    service.cache(platform::AdType::RewardedVideo);
    co_await platform::WaitSeconds(7.0);
    start2scene();
}

platform::Sequence MainMenu::Splash2() {
    // StartPreloading has already configured the ads, so this path needs no wait for that: the
    // loads start at 5 seconds and the menu opens at 5 + 9 = 14.
    co_await platform::WaitSeconds(5.0);
    platform::Ads& service = services().ads();
    service.cache(platform::AdType::Interstitial);
    service.cache(platform::AdType::RewardedVideo);
    co_await platform::WaitSeconds(9.0);
    start2scene();
}

void MainMenu::shouldShowForm() {
    // The pointer is null until Start has run; the inspection operations that use it then log
    // nothing.
    if (consentManager != nullptr) {
        engine().Log("shouldShowConsentDialog: " +
                     std::string(platform::Name(consentManager->shouldShowConsentDialog())));
    }
}

void MainMenu::getConsentZone() {
    if (consentManager != nullptr) {
        engine().Log("getConsentZone: " +
                     std::string(platform::Name(consentManager->consentZone())));
    }
}

void MainMenu::getConsentStatus() {
    if (consentManager != nullptr) {
        engine().Log("getConsentStatus: " +
                     std::string(platform::Name(consentManager->consentStatus())));
    }
}

void MainMenu::isLoadedConsentForm() {
    if (consentForm) {
        engine().Log(std::string("isLoadedConsentForm:  ") + TrueFalse(consentForm->isLoaded()));
    }
}

void MainMenu::printIABString() {
    if (consentManager == nullptr) {
        return;
    }
    const platform::ConsentRecord* consent = consentManager->consent();
    // With no record the line is still written, with nothing after the colon.
    engine().Log("Consent IAB String is: " + (consent ? consent->iabConsentString : std::string()));
}

void MainMenu::printCurrentConsent() {
    if (consentManager == nullptr) {
        return;
    }
    const platform::ConsentRecord* consent = consentManager->consent();
    // Without a record nothing is logged, as each line below reads from it.
    if (consent == nullptr) {
        return;
    }
    engine().Log("consent.getIabConsentString() - " + consent->iabConsentString);
    engine().Log("consent.hasConsentForVendor() - " +
                 std::string(platform::Name(consent->hasConsentForVendor(TestVendor().bundle))));
    engine().Log("consent.getStatus() - " + std::string(platform::Name(consent->status)));
    engine().Log("consent.getZone() - " + std::string(platform::Name(consent->zone)));
}

void MainMenu::setCustomVendor() {
    if (consentManager == nullptr) {
        return;
    }
    consentManager->setCustomVendor(TestVendor());
    // Reads the vendor back by its bundle, so the log shows what the service holds rather than the
    // local values.
    const platform::Vendor* vendor = consentManager->customVendor(TestVendor().bundle);
    if (vendor == nullptr) {
        return;
    }
    engine().Log("Vendor getName: " + vendor->name);
    engine().Log("Vendor getBundle: " + vendor->bundle);
    engine().Log("Vendor getPolicyUrl: " + vendor->policyUrl);
    // One log line is written for each id, so an empty list leaves no trace in the log.
    for (int id : vendor->purposeIds) {
        engine().Log("Vendor getPurposeIds: " + std::to_string(id));
    }
    for (int id : vendor->featureIds) {
        engine().Log("Vendor getFeatureIds: " + std::to_string(id));
    }
    for (int id : vendor->legitimateInterestPurposeIds) {
        engine().Log("Vendor getLegitimateInterestPurposeIds: " + std::to_string(id));
    }
}

void MainMenu::writeExternalStorageResponse(int result) {
    // Zero is Android's value for a granted permission; any other result is logged as refused.
    engine().Log(result == 0 ? "WRITE_EXTERNAL_STORAGE permission granted"
                             : "WRITE_EXTERNAL_STORAGE permission grant refused");
}

void MainMenu::accessCoarseLocationResponse(int result) {
    engine().Log(result == 0 ? "ACCESS_COARSE_LOCATION permission granted"
                             : "ACCESS_COARSE_LOCATION permission grant refused");
}
