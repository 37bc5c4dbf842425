#include "platform/analytics.h"

#include <array>
#include <utility>

namespace platform {
namespace {

constexpr std::array<std::pair<RecordStatus, std::string_view>, 8> kStatuses{{
    {RecordStatus::Recorded, "Recorded"},
    {RecordStatus::Failed, "Failed"},
    {RecordStatus::UniqueCountExceeded, "UniqueCountExceeded"},
    {RecordStatus::ParamsCountExceeded, "ParamsCountExceeded"},
    {RecordStatus::LogCountExceeded, "LogCountExceeded"},
    {RecordStatus::LoggingDelayed, "LoggingDelayed"},
    {RecordStatus::AnalyticsDisabled, "AnalyticsDisabled"},
    {RecordStatus::ParamsMismatched, "ParamsMismatched"},
}};

}  // namespace

std::string_view Name(AnalyticsLogLevel level) {
    switch (level) {
        case AnalyticsLogLevel::Verbose: return "verbose";
        case AnalyticsLogLevel::Debug: return "debug";
        case AnalyticsLogLevel::Info: return "info";
        case AnalyticsLogLevel::Warn: return "warn";
        case AnalyticsLogLevel::Error: return "error";
        case AnalyticsLogLevel::Assert: return "assert";
    }
    return "?";
}

std::string_view Name(RecordStatus status) {
    for (const auto& [s, name] : kStatuses) {
        if (s == status) {
            return name;
        }
    }
    return "?";
}

bool ParseRecordStatus(std::string_view name, RecordStatus& out) {
    for (const auto& [s, n] : kStatuses) {
        if (n == name) {
            out = s;
            return true;
        }
    }
    return false;
}

std::string_view Name(UserProperty property) {
    switch (property) {
        case UserProperty::RegisteredUser: return "registered_user";
        case UserProperty::Subscriber: return "subscriber";
        case UserProperty::CurrencyPreference: return "currency_preference";
    }
    return "?";
}

}  // namespace platform
