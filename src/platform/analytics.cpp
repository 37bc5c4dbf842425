/*
 * Translates the analytics enums to text, and record statuses back from text. Each function scans
 * a constant table of value and name pairs, and compile-time checks keep those tables in enum
 * order. There is no mutable state, so calls may come in any order.
 */
#include "platform/analytics.h"

#include <array>
#include <utility>

#include "platform/enum_names.h"

namespace platform {
namespace {

constexpr detail::NameTable<AnalyticsLogLevel, 6> kLogLevelNames{{{
    {AnalyticsLogLevel::Verbose, "verbose"},
    {AnalyticsLogLevel::Debug, "debug"},
    {AnalyticsLogLevel::Info, "info"},
    {AnalyticsLogLevel::Warn, "warn"},
    {AnalyticsLogLevel::Error, "error"},
    {AnalyticsLogLevel::Assert, "assert"},
}}};
// The check runs up to the value named here, so a new last enumerator has to take its place in
// this line as well as gain a table entry.
static_assert(kLogLevelNames.Dense(AnalyticsLogLevel::Assert));

constexpr detail::NameTable<UserProperty, 3> kPropertyNames{{{
    {UserProperty::RegisteredUser, "registered_user"},
    {UserProperty::Subscriber, "subscriber"},
    {UserProperty::CurrencyPreference, "currency_preference"},
}}};
static_assert(kPropertyNames.Dense(UserProperty::CurrencyPreference));

constexpr detail::NameTable<RecordStatus, 8> kStatuses{{{
    {RecordStatus::Recorded, "Recorded"},
    {RecordStatus::Failed, "Failed"},
    {RecordStatus::UniqueCountExceeded, "UniqueCountExceeded"},
    {RecordStatus::ParamsCountExceeded, "ParamsCountExceeded"},
    {RecordStatus::LogCountExceeded, "LogCountExceeded"},
    {RecordStatus::LoggingDelayed, "LoggingDelayed"},
    {RecordStatus::AnalyticsDisabled, "AnalyticsDisabled"},
    {RecordStatus::ParamsMismatched, "ParamsMismatched"},
}}};
static_assert(kStatuses.Dense(RecordStatus::ParamsMismatched));

}  // namespace

std::string_view Name(AnalyticsLogLevel level) {
    return kLogLevelNames.Name(level);
}

std::string_view Name(RecordStatus status) {
    return kStatuses.Name(status);
}

// Matching is exact and case-sensitive: "failed" returns false, and out then keeps the value it
// had before the call.
bool ParseRecordStatus(std::string_view name, RecordStatus& out) {
    return kStatuses.Parse(name, out);
}

std::string_view Name(UserProperty property) {
    return kPropertyNames.Name(property);
}

}  // namespace platform
