#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/analytics.h"

namespace standins {

// The analytics service offline: everything the app reports goes, as JSON
// lines, to <storage>/analytics.jsonl and nowhere else: one line per session
// start, setting, user property, event and end of a timed event. The API key
// and push tokens are never written. There are no push messages offline, so
// the messaging listener is only kept.
class LocalAnalytics final : public platform::Analytics {
public:
    static constexpr int kAgentVersion = 1;
    static constexpr std::string_view kReleaseVersion = "1.0.0";
    static constexpr std::string_view kFileName = "analytics.jsonl";

    using Nanos = std::function<std::int64_t()>;
    using Stamp = std::function<std::string()>;
    using Session = std::function<std::string()>;

    // `monotonic` times the timed events; `wall` stamps each line (UTC,
    // ISO 8601); `session` names each session. They default to the system's
    // clocks and random session ids.
    explicit LocalAnalytics(std::filesystem::path storage, Nanos monotonic = {}, Stamp wall = {},
                            Session session = {});

    // For repeatable runs: stamps that read `clock` as nanoseconds since
    // 1970-01-01, and session ids drawn from `seed`.
    static Stamp StampsFrom(Nanos clock);
    static Session SessionsFrom(std::uint64_t seed);
    ~LocalAnalytics() override;
    LocalAnalytics(const LocalAnalytics&) = delete;
    LocalAnalytics& operator=(const LocalAnalytics&) = delete;

    std::filesystem::path file() const { return storage_ / kFileName; }
    bool started() const { return started_; }
    platform::MessagingListener* listener() const { return listener_.get(); }

    // platform::Analytics
    void configure(const platform::AnalyticsOptions& options) override;
    void start(std::string_view apiKey) override;
    int agentVersion() const override { return kAgentVersion; }
    std::string releaseVersion() const override { return std::string(kReleaseVersion); }
    void setReportLocation(bool on) override;
    void setUserProperty(platform::UserProperty property, std::string_view value) override;
    void setMessagingListener(std::unique_ptr<platform::MessagingListener> listener) override;
    platform::RecordStatus recordEvent(std::string_view name) override;
    platform::RecordStatus recordEvent(std::string_view name,
                                       const platform::EventParameters& parameters,
                                       bool timed) override;
    void endTimedEvent(std::string_view name) override;

private:
    struct Timed {
        std::int64_t began = 0;
        platform::EventParameters parameters;
    };

    // Writes one line of `fields` with the record kind, session and stamp;
    // false when it could not be written.
    bool Write(std::string_view record, const std::string& fields);

    std::filesystem::path storage_;
    Nanos monotonic_;
    Stamp wall_;
    Session newSession_;
    platform::AnalyticsOptions options_;
    bool started_ = false;
    std::string session_;
    std::ofstream out_;
    std::vector<std::pair<std::string, std::string>> early_;  // settings made before start
    std::map<std::string, Timed, std::less<>> timed_;
    std::unique_ptr<platform::MessagingListener> listener_;
};

}  // namespace standins
