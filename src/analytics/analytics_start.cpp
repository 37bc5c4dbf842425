#include "analytics/analytics_start.h"

#include <memory>

#include "config/build_settings.h"
#include "platform/engine.h"

namespace {

std::string Line(std::string_view what) {
    std::string s(platform::kAnalyticsProductName);
    s += ": ";
    s += what;
    return s;
}

}  // namespace

AnalyticsStart::AnalyticsStart() : ANALYTICS_API_KEY(settings::kAnalyticsApiKey) {}

// Nothing here checks a result: a failed record shows in its status line
// only, and the steps after it run all the same.
void AnalyticsStart::Start() {
    platform::Analytics& service = services().analytics();

    platform::AnalyticsOptions options;
    options.crashReporting = true;
    options.logging = true;
    options.logLevel = platform::AnalyticsLogLevel::Verbose;
    options.messaging = true;
    service.configure(options);
    service.start(ANALYTICS_API_KEY);

    engine().Log("AgentVersion: " + std::to_string(service.agentVersion()));
    engine().Log("ReleaseVersion: " + service.releaseVersion());

    service.setReportLocation(true);
    service.setUserProperty(platform::UserProperty::RegisteredUser, "True");
    service.setMessagingListener(std::make_unique<MyMessagingListener>(engine()));

    const platform::RecordStatus status = service.recordEvent(kStartEvent);
    engine().Log("Start event status: " + std::string(platform::Name(status)));

    const platform::EventParameters parameters{
        {"Author", std::string(platform::kAnalyticsProductName)},
        {"Status", "Registered"},
    };
    const platform::RecordStatus timed = service.recordEvent(kTimedEvent, parameters, true);
    engine().Log("Timed event status: " + std::string(platform::Name(timed)));
    service.endTimedEvent(kTimedEvent);
}

bool AnalyticsStart::MyMessagingListener::onNotificationReceived(
    const platform::PushMessage& message) {
    engine().Log(Line("notification received: ") + message.title);
    return false;
}

bool AnalyticsStart::MyMessagingListener::onNotificationClicked(
    const platform::PushMessage& message) {
    engine().Log(Line("notification clicked: ") + message.title);
    return false;
}

void AnalyticsStart::MyMessagingListener::onNotificationCancelled(
    const platform::PushMessage& message) {
    engine().Log(Line("notification cancelled: ") + message.title);
}

void AnalyticsStart::MyMessagingListener::onTokenRefresh(std::string_view /*token*/) {
    engine().Log(Line("push token refreshed"));
}

void AnalyticsStart::MyMessagingListener::onNonServiceNotificationReceived(
    const platform::PushMessage& /*message*/) {
    engine().Log(Line("notification from another sender received"));
}
