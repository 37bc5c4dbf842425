#include "host/standins/local_consent.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/engine.h"

namespace {

using platform::ConsentAnswer;
using platform::ConsentStatus;
using platform::ConsentZone;
using standins::LocalConsent;
using standins::Seconds;
using testing::ElementsAre;

class Listener : public platform::ConsentInfoListener, public platform::ConsentFormListener {
public:
    void onConsentInfoUpdated(const platform::ConsentRecord& r) override {
        calls.push_back("updated " + std::string(platform::Name(r.status)));
    }
    void onFailedToUpdateConsentInfo(const platform::ConsentError* e) override {
        calls.push_back("failed " + std::to_string(e != nullptr ? e->code : -1));
    }
    void onConsentFormLoaded() override { calls.push_back("form loaded"); }
    void onConsentFormError(const platform::ConsentError& e) override {
        calls.push_back("form error " + std::to_string(e.code));
    }
    void onConsentFormOpened() override { calls.push_back("form opened"); }
    void onConsentFormClosed(const platform::ConsentRecord& r) override {
        calls.push_back("form closed " + std::string(platform::Name(r.status)));
    }
    std::vector<std::string> calls;
};

class LocalConsentTest : public testing::Test {
protected:
    LocalConsent& Make(ConsentZone zone) {
        settings.consentZone = zone;
        settings.loadSeconds = 1;
        consent = std::make_unique<LocalConsent>(settings, [this] { return now; });
        return *consent;
    }
    void At(double s) {
        now = Seconds(s);
        consent->Deliver(engine, now);
    }

    standins::ServiceSettings settings;
    std::int64_t now = 0;
    // What the answers go to, with the log an answer's error is written to.
    platform::ScriptRegistry registry;
    engine::Engine engine{registry, engine::HostHooks{}};
    Listener listener;
    std::unique_ptr<LocalConsent> consent;
};

TEST_F(LocalConsentTest, OutsideTheZonesThatAskNoDialogIsNeeded) {
    LocalConsent& c = Make(ConsentZone::None);

    c.requestConsentInfoUpdate("key", &listener);
    At(1.0);

    EXPECT_THAT(listener.calls, ElementsAre("updated PERSONALIZED"));
    EXPECT_EQ(c.shouldShowConsentDialog(), ConsentAnswer::No);
    EXPECT_EQ(c.consentZone(), ConsentZone::None);
}

struct ChoiceCase {
    ConsentZone zone;
    bool accept;
    ConsentStatus status;
};

class ConsentForm : public LocalConsentTest, public testing::WithParamInterface<ChoiceCase> {};

TEST_P(ConsentForm, ThePersonsChoiceClosesTheFormWithItsRecord) {
    LocalConsent& c = Make(GetParam().zone);
    c.requestConsentInfoUpdate("key", &listener);
    At(1.0);
    ASSERT_EQ(c.shouldShowConsentDialog(), ConsentAnswer::Yes);
    auto form = c.buildForm(&listener);

    form->load();
    At(1.5);
    form->showAsDialog();
    At(1.5);
    EXPECT_TRUE(form->isShowing());
    EXPECT_TRUE(c.Back(now));  // the back key does not dismiss it
    c.Answer(GetParam().accept);
    At(2.0);

    EXPECT_THAT(listener.calls,
                ElementsAre("updated UNKNOWN", "form loaded", "form opened",
                            "form closed " + std::string(platform::Name(GetParam().status))));
    EXPECT_FALSE(form->isShowing());
    EXPECT_EQ(c.consentStatus(), GetParam().status);
    EXPECT_EQ(c.shouldShowConsentDialog(), ConsentAnswer::No);
    EXPECT_EQ(c.consent()->hasConsentForVendor("org.example.houseads"),
              GetParam().accept ? ConsentAnswer::Yes : ConsentAnswer::No);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, ConsentForm,
    testing::Values(ChoiceCase{ConsentZone::GDPR, true, ConsentStatus::Personalized},
                    ChoiceCase{ConsentZone::GDPR, false, ConsentStatus::NonPersonalized},
                    ChoiceCase{ConsentZone::CCPA, true, ConsentStatus::Personalized},
                    ChoiceCase{ConsentZone::CCPA, false, ConsentStatus::NonPersonalized}));

TEST_F(LocalConsentTest, AFailingRequestReportsANetworkError) {
    settings.consentFailure = 1.0;
    LocalConsent& c = Make(ConsentZone::GDPR);

    c.requestConsentInfoUpdate("key", &listener);
    At(1.0);

    EXPECT_THAT(listener.calls, ElementsAre("failed 2"));
}

TEST_F(LocalConsentTest, AFormGoneBeforeItsAnswerIsForgottenSafely) {
    LocalConsent& c = Make(ConsentZone::GDPR);
    c.requestConsentInfoUpdate("key", &listener);
    At(1.0);
    auto form = c.buildForm(&listener);
    form->load();

    form.reset();
    At(5.0);

    EXPECT_THAT(listener.calls, ElementsAre("updated UNKNOWN"));
    EXPECT_FALSE(c.formShowing());
}

TEST_F(LocalConsentTest, AFormShownBeforeItLoadedReportsAnError) {
    LocalConsent& c = Make(ConsentZone::GDPR);
    auto form = c.buildForm(&listener);

    form->showAsDialog();
    At(0.0);

    EXPECT_THAT(listener.calls, ElementsAre("form error 3"));
    EXPECT_FALSE(c.formShowing());
}

}  // namespace
