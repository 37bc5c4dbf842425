#include "host/standins/local_consent.h"

#include <vector>

#include "platform/languages.h"

namespace standins {

// A form built for one listener. It may be destroyed at any time by its
// owner; it then leaves the screen and its answers are dropped.
class LocalConsentForm final : public platform::ConsentForm {
public:
    LocalConsentForm(LocalConsent& service, platform::ConsentFormListener* listener)
        : service_(&service), listener_(listener) {}
    ~LocalConsentForm() override {
        if (service_ != nullptr) {
            service_->Gone(*this);
        }
    }

    void load() override {
        if (service_ != nullptr) {
            service_->Load(*this);
        }
    }
    void showAsDialog() override {
        if (service_ != nullptr) {
            service_->Show(*this, false);
        }
    }
    void showAsActivity() override {
        if (service_ != nullptr) {
            service_->Show(*this, true);
        }
    }
    bool isLoaded() const override { return loaded_; }
    bool isShowing() const override { return service_ != nullptr && service_->showing_ == this; }

    LocalConsent* service_;
    platform::ConsentFormListener* listener_;
    bool loaded_ = false;
    std::uint64_t id_ = 0;
};

namespace {

// Forms still alive, by id, so that a queued answer for a form that is gone
// finds nothing.
std::map<std::uint64_t, LocalConsentForm*>& LiveForms() {
    static std::map<std::uint64_t, LocalConsentForm*> forms;
    return forms;
}
std::uint64_t g_nextForm = 1;

LocalConsentForm* Live(std::uint64_t id) {
    auto it = LiveForms().find(id);
    return it == LiveForms().end() ? nullptr : it->second;
}

template <class T>
bool Same(const T* role, const void* listener) {
    return role != nullptr && dynamic_cast<const void*>(role) == listener;
}

constexpr const char* kStandInBundle = "org.example.houseads";

}  // namespace

LocalConsent::LocalConsent(const ServiceSettings& settings, Clock clock)
    : settings_(settings), clock_(std::move(clock)), chance_(settings.seed ^ 0xC0257U) {}

LocalConsent::~LocalConsent() {
    for (auto& [id, form] : LiveForms()) {
        if (form->service_ == this) {
            form->service_ = nullptr;
        }
    }
}

void LocalConsent::requestConsentInfoUpdate(std::string_view /*appKey*/,
                                            platform::ConsentInfoListener* listener) {
    if (listener == nullptr) {
        return;
    }
    infoListeners_[listener] = true;
    const bool fails = chance_.Roll(settings_.consentFailure);
    answers_.Add(clock_() + Seconds(settings_.loadSeconds), [this, listener, fails] {
        if (!infoListeners_.contains(listener)) {
            return;
        }
        infoListeners_.erase(listener);
        if (fails) {
            const platform::ConsentError error{"the consent server could not be reached", 2};
            listener->onFailedToUpdateConsentInfo(&error);
            return;
        }
        informed_ = true;
        if (!record_) {
            platform::ConsentRecord r;
            r.zone = settings_.consentZone;
            // Outside the zones that ask, consent is implied.
            if (r.zone == platform::ConsentZone::None) {
                r.status = platform::ConsentStatus::Personalized;
                r.vendorsWithConsent = {kStandInBundle};
            }
            record_ = r;
        }
        listener->onConsentInfoUpdated(*record_);
    });
}

platform::ConsentAnswer LocalConsent::shouldShowConsentDialog() const {
    if (!informed_) {
        return platform::ConsentAnswer::Unknown;
    }
    const bool asks = settings_.consentZone == platform::ConsentZone::GDPR ||
                      settings_.consentZone == platform::ConsentZone::CCPA;
    return asks && !answered_ ? platform::ConsentAnswer::Yes : platform::ConsentAnswer::No;
}

platform::ConsentZone LocalConsent::consentZone() const {
    return record_ ? record_->zone : platform::ConsentZone::Unknown;
}

platform::ConsentStatus LocalConsent::consentStatus() const {
    return record_ ? record_->status : platform::ConsentStatus::Unknown;
}

const platform::ConsentRecord* LocalConsent::consent() const {
    return record_ ? &*record_ : nullptr;
}

std::unique_ptr<platform::ConsentForm> LocalConsent::buildForm(
    platform::ConsentFormListener* listener) {
    if (listener == nullptr) {
        return nullptr;
    }
    auto form = std::make_unique<LocalConsentForm>(*this, listener);
    form->id_ = g_nextForm++;
    LiveForms()[form->id_] = form.get();
    return form;
}

void LocalConsent::Load(LocalConsentForm& form) {
    const std::uint64_t id = form.id_;
    answers_.Add(clock_() + Seconds(settings_.loadSeconds / 2), [id] {
        LocalConsentForm* f = Live(id);
        if (f == nullptr || f->listener_ == nullptr) {
            return;
        }
        f->loaded_ = true;
        f->listener_->onConsentFormLoaded();
    });
}

void LocalConsent::Show(LocalConsentForm& form, bool fullScreen) {
    const std::uint64_t id = form.id_;
    if (!form.loaded_) {
        answers_.Add(clock_(), [id] {
            LocalConsentForm* f = Live(id);
            if (f != nullptr && f->listener_ != nullptr) {
                f->listener_->onConsentFormError(
                    platform::ConsentError{"the form was shown before it had loaded", 3});
            }
        });
        return;
    }
    showing_ = &form;
    fullScreen_ = fullScreen;
    answers_.Add(clock_(), [id] {
        LocalConsentForm* f = Live(id);
        if (f != nullptr && f->listener_ != nullptr) {
            f->listener_->onConsentFormOpened();
        }
    });
}

void LocalConsent::Gone(LocalConsentForm& form) {
    LiveForms().erase(form.id_);
    if (showing_ == &form) {
        showing_ = nullptr;
    }
}

platform::ConsentRecord LocalConsent::Record(bool accept) const {
    platform::ConsentRecord r;
    r.zone = settings_.consentZone;
    r.status =
        accept ? platform::ConsentStatus::Personalized : platform::ConsentStatus::NonPersonalized;
    // A readable stand-in for the consent string; no real format is implied.
    r.iabConsentString = std::string("LOCAL.") + std::string(platform::Name(r.zone)) + "." +
                         (accept ? "ACCEPTED" : "DECLINED");
    if (accept) {
        r.vendorsWithConsent.push_back(kStandInBundle);
        for (const auto& [bundle, vendor] : vendors_) {
            r.vendorsWithConsent.push_back(bundle);
        }
    }
    return r;
}

void LocalConsent::Answer(bool accept) {
    if (showing_ == nullptr) {
        return;
    }
    const std::uint64_t id = showing_->id_;
    showing_ = nullptr;
    answered_ = true;
    record_ = Record(accept);
    const platform::ConsentRecord record = *record_;
    answers_.Add(clock_(), [id, record] {
        LocalConsentForm* f = Live(id);
        if (f != nullptr && f->listener_ != nullptr) {
            f->listener_->onConsentFormClosed(record);
        }
    });
}

void LocalConsent::setCustomVendor(const platform::Vendor& vendor) {
    vendors_[vendor.bundle] = vendor;
}

const platform::Vendor* LocalConsent::customVendor(std::string_view bundle) const {
    auto it = vendors_.find(bundle);
    return it == vendors_.end() ? nullptr : &it->second;
}

void LocalConsent::forget(const void* listener) {
    if (listener == nullptr) {
        return;
    }
    for (auto it = infoListeners_.begin(); it != infoListeners_.end();) {
        it = Same(it->first, listener) ? infoListeners_.erase(it) : std::next(it);
    }
    for (auto& [id, form] : LiveForms()) {
        if (form->service_ == this && Same(form->listener_, listener)) {
            form->listener_ = nullptr;
        }
    }
}

void LocalConsent::SetPrivacyPolicy(std::string address,
                                    std::function<void(const std::string&)> open) {
    policy_ = std::move(address);
    openPolicy_ = std::move(open);
}

kit::Button LocalConsent::AcceptButton() const {
    return kit::Button{host::Box{0.0F, -260.0F, 760.0F, 150.0F}, "Accept", true};
}

host::Box LocalConsent::PolicyLink() const {
    return host::Box{0.0F, -620.0F, 760.0F, 150.0F};
}

kit::Button LocalConsent::DeclineButton() const {
    const bool ccpa = settings_.consentZone == platform::ConsentZone::CCPA;
    return kit::Button{host::Box{0.0F, -440.0F, 760.0F, 150.0F},
                       ccpa ? "Do not sell my data" : "Decline", false};
}

void LocalConsent::Draw(OverlayCanvas& c, std::int64_t /*now*/) {
    if (showing_ == nullptr) {
        return;
    }
    kit::Shade(c);
    const bool ccpa = settings_.consentZone == platform::ConsentZone::CCPA;
    const host::Box card = fullScreen_ ? host::CanvasBox() : host::Box{0.0F, 0.0F, 960.0F, 1600.0F};
    c.Fill(card, kit::kCard);
    c.Say(host::Box{0.0F, 640.0F, 820.0F, 120.0F}, "Your privacy", 64.0F, kit::kInk,
          platform::TextAlign::Center, false);
    const char* body =
        ccpa ? "This app shows ads. With your agreement, our ad partners may use data about "
               "this device to choose ads that suit you, which counts as selling personal "
               "information. You can say no: you will still see ads, just less personal ones."
             : "This app shows ads. With your consent, we and our ad partners use data about "
               "this device, such as its advertising identifier, to show ads that suit you and "
               "to measure them. If you decline, you still see ads, but not personalised ones.";
    c.Say(host::Box{0.0F, 230.0F, 820.0F, 640.0F}, body, 42.0F, kit::kInk,
          platform::RightToLeft(c.language()) ? platform::TextAlign::Right
                                              : platform::TextAlign::Left,
          true);
    c.Say(host::Box{0.0F, -110.0F, 820.0F, 80.0F}, "Zone: {} (offline stand-in)", 42.0F,
          kit::kMuted, platform::TextAlign::Center, false, {ccpa ? "CCPA" : "GDPR"});
    kit::Draw(c, AcceptButton());
    kit::Draw(c, DeclineButton());
    if (!policy_.empty()) {
        c.Say(PolicyLink(), "Privacy policy", 44.0F, kit::kLink, platform::TextAlign::Center,
              false);
    }
}

bool LocalConsent::Press(host::Point p, std::int64_t /*now*/) {
    if (showing_ == nullptr) {
        return false;
    }
    if (AcceptButton().Hit(p)) {
        Answer(true);
    } else if (DeclineButton().Hit(p)) {
        Answer(false);
    } else if (!policy_.empty() && PolicyLink().Contains(p) && openPolicy_) {
        // The form stays: the page is read beside it, and the choice still waits.
        openPolicy_(policy_);
    }
    return true;
}

bool LocalConsent::Back(std::int64_t /*now*/) {
    // The form needs an answer; the back key does not dismiss it.
    return showing_ != nullptr;
}

std::uint64_t LocalConsent::Look(std::int64_t /*now*/) const {
    return showing_ == nullptr ? 0U : (fullScreen_ ? 2U : 1U) + (showing_->id_ << 2U);
}

std::vector<host::Box> LocalConsent::FocusTargets(std::int64_t /*now*/) const {
    if (showing_ == nullptr) {
        return {};
    }
    if (policy_.empty()) {
        return {AcceptButton().box, DeclineButton().box};
    }
    return {AcceptButton().box, DeclineButton().box, PolicyLink()};
}

}  // namespace standins
