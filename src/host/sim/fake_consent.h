#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/common/callback_queue.h"
#include "host/sim/call_record.h"
#include "host/sim/sim_host.h"
#include "platform/consent.h"

namespace sim {

class FakeConsentForm;

// The consent service of the simulated host: records every call, answers the
// consent request and the form as the scenario says, and delivers the
// listeners' callbacks in the engine's service-callback phase.
class FakeConsent final : public SimService, public platform::ConsentManager {
public:
    // How a consent request is answered.
    enum class Reply { Updated, Failed, FailedWithoutError, None };
    // What a form does when it is built and loaded.
    enum class FormOutcome { Loads, Fails, Unbuildable, Silent };

    // The build's key, which the record names without writing it out.
    explicit FakeConsent(std::string buildKey);
    ~FakeConsent() override;

    // SimService
    bool Deliver(platform::EngineApi& engine, std::int64_t now) override;
    void AddCommands(ScenarioRunner& runner) override;

    void SetAnswer(platform::ConsentAnswer answer) { answer_ = answer; }
    void ReplyUpdated(platform::ConsentRecord record);
    void ReplyFailed(platform::ConsentError error);
    void ReplyFailedWithoutError() { reply_ = Reply::FailedWithoutError; }
    void ReplyNone() { reply_ = Reply::None; }
    void SetFormOutcome(FormOutcome outcome, std::string reason = {});
    // The last built form closes with `status`, as when the user answers it.
    // Throws ScenarioError when no form with a listener exists.
    void QueueClose(platform::ConsentStatus status);

    CallRecord& record() { return record_; }
    const std::vector<std::string>& appKeys() const { return appKeys_; }

    // platform::ConsentManager
    void requestConsentInfoUpdate(std::string_view appKey,
                                  platform::ConsentInfoListener* listener) override;
    platform::ConsentAnswer shouldShowConsentDialog() const override;
    platform::ConsentZone consentZone() const override;
    platform::ConsentStatus consentStatus() const override;
    const platform::ConsentRecord* consent() const override;
    std::unique_ptr<platform::ConsentForm> buildForm(
        platform::ConsentFormListener* listener) override;
    void setCustomVendor(const platform::Vendor& vendor) override;
    const platform::Vendor* customVendor(std::string_view bundle) const override;
    void forget(const void* listener) override;

private:
    std::string buildKey_;
    friend class FakeConsentForm;
    template <class Listener>
    void Push(Listener* listener, std::function<void()> call) {
        callbacks_.Push(listener, std::move(call));
    }
    void FormLoad(FakeConsentForm& form);
    void FormShow(FakeConsentForm& form, bool asDialog);
    void FormGone(FakeConsentForm& form);

    // Const queries are recorded too.
    mutable CallRecord record_;
    std::vector<std::string> appKeys_;
    platform::ConsentAnswer answer_ = platform::ConsentAnswer::No;
    Reply reply_ = Reply::Updated;
    platform::ConsentRecord replyRecord_;
    platform::ConsentError replyError_;
    FormOutcome formOutcome_ = FormOutcome::Loads;
    std::string formError_;
    std::optional<platform::ConsentRecord> current_;
    std::vector<platform::Vendor> vendors_;
    std::vector<FakeConsentForm*> forms_;  // alive, oldest first
    host::CallbackQueue callbacks_;
};

class FakeConsentForm final : public platform::ConsentForm {
public:
    FakeConsentForm(FakeConsent& owner, platform::ConsentFormListener* listener)
        : owner_(&owner), listener_(listener) {}
    ~FakeConsentForm() override;

    void load() override;
    void showAsDialog() override;
    void showAsActivity() override;
    bool isLoaded() const override { return loaded_; }
    bool isShowing() const override { return showing_; }

private:
    friend class FakeConsent;
    FakeConsent* owner_;  // null once the service has gone
    platform::ConsentFormListener* listener_;
    bool loaded_ = false;
    bool showing_ = false;
};

}  // namespace sim
