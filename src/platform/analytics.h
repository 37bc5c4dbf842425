#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// The product name of the analytics service this app ships with (our own
// local stand-in); its log lines and the event parameters carry it.
inline constexpr std::string_view kAnalyticsProductName = "Fernwick Analytics";

// The service's own logging detail, from the most detailed.
enum class AnalyticsLogLevel { Verbose, Debug, Info, Warn, Error, Assert };

// How the service starts; set before start().
struct AnalyticsOptions {
    bool crashReporting = false;
    bool logging = false;
    AnalyticsLogLevel logLevel = AnalyticsLogLevel::Warn;
    bool messaging = false;
};

// What a record call did with the event.
enum class RecordStatus {
    Recorded,
    Failed,
    UniqueCountExceeded,
    ParamsCountExceeded,
    LogCountExceeded,
    LoggingDelayed,
    AnalyticsDisabled,
    ParamsMismatched,
};

// Properties the service knows by itself.
enum class UserProperty { RegisteredUser, Subscriber, CurrencyPreference };

std::string_view Name(AnalyticsLogLevel level);
std::string_view Name(RecordStatus status);
bool ParseRecordStatus(std::string_view name, RecordStatus& out);
std::string_view Name(UserProperty property);

using EventParameters = std::map<std::string, std::string>;

// A push message of the service, or of another sender.
struct PushMessage {
    std::string title;
    std::string body;
    EventParameters data;
};

// Answers the service's messaging callbacks, on the main thread, in the
// engine's service-callback phase. The two bool answers say whether the
// listener handled the notification itself.
class MessagingListener {
public:
    virtual ~MessagingListener() = default;

    virtual bool onNotificationReceived(const PushMessage& message) = 0;
    virtual bool onNotificationClicked(const PushMessage& message) = 0;
    virtual void onNotificationCancelled(const PushMessage& message) = 0;
    // The token is a credential of this installation: never write it anywhere.
    virtual void onTokenRefresh(std::string_view token) = 0;
    virtual void onNonServiceNotificationReceived(const PushMessage& message) = 0;
};

// The analytics service. Only the start-up script uses it.
class Analytics {
public:
    virtual ~Analytics() = default;

    virtual void configure(const AnalyticsOptions& options) = 0;
    // The key is a secret of the build: never logged.
    virtual void start(std::string_view apiKey) = 0;
    virtual int agentVersion() const = 0;
    virtual std::string releaseVersion() const = 0;
    virtual void setReportLocation(bool on) = 0;
    virtual void setUserProperty(UserProperty property, std::string_view value) = 0;
    // The service keeps the listener for as long as it runs; a new one
    // replaces the old.
    virtual void setMessagingListener(std::unique_ptr<MessagingListener> listener) = 0;

    virtual RecordStatus recordEvent(std::string_view name) = 0;
    virtual RecordStatus recordEvent(std::string_view name, const EventParameters& parameters,
                                     bool timed) = 0;
    virtual void endTimedEvent(std::string_view name) = 0;
};

}  // namespace platform
