#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/common/callback_queue.h"
#include "host/sim/call_record.h"
#include "host/sim/sim_host.h"
#include "platform/analytics.h"

namespace sim {

// The analytics service of the simulated host: records every call, answers
// record calls with the status the scenario sets, and calls the messaging
// listener when the scenario sends a push message, in the engine's
// service-callback phase. The API key and push tokens are never recorded.
class FakeAnalytics final : public SimService, public platform::Analytics {
public:
    static constexpr int kAgentVersion = 7;
    static constexpr std::string_view kReleaseVersion = "7.4.0";

    // The build's key, which the record names without writing it out.
    explicit FakeAnalytics(std::string buildKey);
    ~FakeAnalytics() override;

    // SimService
    bool Deliver(platform::EngineApi& engine, std::int64_t now) override;
    void AddCommands(ScenarioRunner& runner) override;

    // Record calls answer `status` from now on (Recorded by default).
    void SetRecordStatus(platform::RecordStatus status) { status_ = status; }
    // Queues a messaging callback: "received", "clicked", "cancelled" or
    // "other" with a message title, or "token" with a token. Throws
    // ScenarioError when no listener is installed or the kind is unknown.
    void QueueMessage(const std::string& kind, const std::string& text);

    CallRecord& record() { return record_; }
    bool started() const { return started_; }
    bool startedWithBuildKey() const { return startedWithBuildKey_; }
    // The answers the listener gave to received and clicked notifications.
    const std::vector<bool>& listenerAnswers() const { return answers_; }

    // platform::Analytics
    void configure(const platform::AnalyticsOptions& options) override;
    void start(std::string_view apiKey) override;
    int agentVersion() const override;
    std::string releaseVersion() const override;
    void setReportLocation(bool on) override;
    void setUserProperty(platform::UserProperty property, std::string_view value) override;
    void setMessagingListener(std::unique_ptr<platform::MessagingListener> listener) override;
    platform::RecordStatus recordEvent(std::string_view name) override;
    platform::RecordStatus recordEvent(std::string_view name,
                                       const platform::EventParameters& parameters,
                                       bool timed) override;
    void endTimedEvent(std::string_view name) override;

private:
    std::string buildKey_;
    // Const queries are recorded too.
    mutable CallRecord record_;
    platform::RecordStatus status_ = platform::RecordStatus::Recorded;
    bool started_ = false;
    bool startedWithBuildKey_ = false;
    std::unique_ptr<platform::MessagingListener> listener_;
    host::CallbackQueue queued_;
    std::vector<bool> answers_;
};

}  // namespace sim
