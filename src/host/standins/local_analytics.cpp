#include "host/standins/local_analytics.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <system_error>

namespace standins {
namespace {

using nlohmann::json;

std::int64_t SteadyNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string FormatStamp(std::chrono::system_clock::time_point now) {
    // The calendar from the clock itself: no C library call, the same on every system.
    using namespace std::chrono;
    const auto ms = floor<milliseconds>(now);
    const auto day = floor<days>(ms);
    const year_month_day date(day);
    const hh_mm_ss time(ms - day);
    char buf[40];
    std::snprintf(
        buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
        static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
        static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
    return buf;
}

std::string UtcStamp() {
    return FormatStamp(std::chrono::system_clock::now());
}

std::string SessionId(std::uint64_t id) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(id));
    return buf;
}

std::string NewSession() {
    std::random_device rd;
    return SessionId((static_cast<std::uint64_t>(rd()) << 32U) ^ rd());
}

// Text from the app may hold bytes that are not UTF-8; they are replaced
// rather than lost with the whole line.
std::string Dump(const json& j) {
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

// The inside of a JSON object, without its braces, to go after the common fields.
std::string Fields(const json& j) {
    const std::string s = Dump(j);
    return s.size() > 2 ? s.substr(1, s.size() - 2) : std::string();
}

}  // namespace

LocalAnalytics::LocalAnalytics(std::filesystem::path storage, Nanos monotonic, Stamp wall,
                               Session session)
    : storage_(std::move(storage)),
      monotonic_(monotonic ? std::move(monotonic) : Nanos(SteadyNanos)),
      wall_(wall ? std::move(wall) : Stamp(UtcStamp)),
      newSession_(session ? std::move(session) : Session(NewSession)) {}

LocalAnalytics::Stamp LocalAnalytics::StampsFrom(Nanos clock) {
    return [clock = std::move(clock)] {
        return FormatStamp(std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(
                std::chrono::nanoseconds(clock()))));
    };
}

LocalAnalytics::Session LocalAnalytics::SessionsFrom(std::uint64_t seed) {
    auto random = std::make_shared<std::mt19937_64>(seed ^ 0xA7A1U);
    return [random] { return SessionId((*random)()); };
}

LocalAnalytics::~LocalAnalytics() = default;

bool LocalAnalytics::Write(std::string_view record, const std::string& fields) {
    if (!out_.is_open() || !out_.good()) {
        return false;
    }
    json head{{"record", record}, {"session", session_}, {"time", wall_()}};
    std::string line = Dump(head);
    if (!fields.empty()) {
        line.pop_back();
        line += "," + fields + "}";
    }
    out_ << line << '\n';
    out_.flush();
    return out_.good();
}

void LocalAnalytics::configure(const platform::AnalyticsOptions& options) {
    options_ = options;
}

void LocalAnalytics::start(std::string_view /*apiKey*/) {
    // A second start begins a new session in the same file.
    started_ = true;
    session_ = newSession_();
    if (!out_.is_open()) {
        std::error_code ec;
        std::filesystem::create_directories(storage_, ec);
        out_.open(file(), std::ios::out | std::ios::app | std::ios::binary);
    }
    json fields{{"agentVersion", kAgentVersion},
                {"releaseVersion", kReleaseVersion},
                {"options",
                 {{"crashReporting", options_.crashReporting},
                  {"logging", options_.logging},
                  {"logLevel", platform::Name(options_.logLevel)},
                  {"messaging", options_.messaging}}}};
    Write("session", Fields(fields));
    for (const auto& [record, early] : early_) {
        Write(record, early);
    }
    early_.clear();
}

void LocalAnalytics::setReportLocation(bool on) {
    const std::string fields = Fields(json{{"on", on}});
    if (started_) {
        Write("reportLocation", fields);
    } else {
        early_.emplace_back("reportLocation", fields);
    }
}

void LocalAnalytics::setUserProperty(platform::UserProperty property, std::string_view value) {
    const std::string fields =
        Fields(json{{"property", platform::Name(property)}, {"value", std::string(value)}});
    if (started_) {
        Write("userProperty", fields);
    } else {
        early_.emplace_back("userProperty", fields);
    }
}

void LocalAnalytics::setMessagingListener(std::unique_ptr<platform::MessagingListener> listener) {
    listener_ = std::move(listener);
}

platform::RecordStatus LocalAnalytics::recordEvent(std::string_view name) {
    return recordEvent(name, {}, false);
}

// Events before start are not recorded, and a line that could not be written
// says so in the status.
platform::RecordStatus LocalAnalytics::recordEvent(std::string_view name,
                                                   const platform::EventParameters& parameters,
                                                   bool timed) {
    if (!started_) {
        return platform::RecordStatus::Failed;
    }
    const json fields{{"name", std::string(name)}, {"parameters", parameters}, {"timed", timed}};
    if (!Write("event", Fields(fields))) {
        return platform::RecordStatus::Failed;
    }
    if (timed) {
        timed_.insert_or_assign(std::string(name), Timed{monotonic_(), parameters});
    }
    return platform::RecordStatus::Recorded;
}

void LocalAnalytics::endTimedEvent(std::string_view name) {
    auto it = timed_.find(name);
    if (it == timed_.end()) {
        return;  // never began, or already ended
    }
    const double ms = static_cast<double>(monotonic_() - it->second.began) / 1e6;
    const json fields{
        {"name", it->first}, {"parameters", it->second.parameters}, {"durationMs", ms}};
    timed_.erase(it);
    Write("timedEventEnd", Fields(fields));
}

}  // namespace standins
