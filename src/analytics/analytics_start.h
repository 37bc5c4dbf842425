#pragma once

#include <string>
#include <string_view>

#include "platform/analytics.h"
#include "platform/registry.h"

// Starts the analytics service when its scene starts: options, key, versions
// to the debug log, the registered-user property, the messaging listener and
// two events.
class AnalyticsStart : public platform::Script {
public:
    AnalyticsStart();
    void Start() override;

    // Answers the service's push-messaging callbacks with debug lines only.
    // Logs through the engine of the script that made it.
    class MyMessagingListener : public platform::MessagingListener {
    public:
        explicit MyMessagingListener(platform::EngineApi& engine) : engine_(engine) {}
        bool onNotificationReceived(const platform::PushMessage& message) override;
        bool onNotificationClicked(const platform::PushMessage& message) override;
        void onNotificationCancelled(const platform::PushMessage& message) override;
        void onTokenRefresh(std::string_view token) override;
        void onNonServiceNotificationReceived(const platform::PushMessage& message) override;

    private:
        platform::EngineApi& engine() const { return engine_; }
        platform::EngineApi& engine_;
    };

    static constexpr std::string_view kStartEvent = "AppStarted";
    static constexpr std::string_view kTimedEvent = "UserRegistered";

private:
    const std::string ANALYTICS_API_KEY;  // a secret of the build: never logged
};
