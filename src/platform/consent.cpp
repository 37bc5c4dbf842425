/*
 * Names the consent enums and builds the text forms of consent records and ad type sets. It also
 * answers whether a record grants consent to a vendor. The enum names come from constant tables,
 * which the record's text form reaches through the Name overloads.
 */
#include "platform/consent.h"

#include <algorithm>

#include "platform/ads.h"
#include "platform/enum_names.h"

namespace platform {
namespace {

constexpr detail::NameTable<ConsentStatus, 4> kStatusNames{{{
    {ConsentStatus::Unknown, "UNKNOWN"},
    {ConsentStatus::NonPersonalized, "NON_PERSONALIZED"},
    {ConsentStatus::PartlyPersonalized, "PARTLY_PERSONALIZED"},
    {ConsentStatus::Personalized, "PERSONALIZED"},
}}};
static_assert(kStatusNames.Dense(ConsentStatus::Personalized));

constexpr detail::NameTable<ConsentZone, 4> kZoneNames{{{
    {ConsentZone::Unknown, "UNKNOWN"},
    {ConsentZone::None, "NONE"},
    {ConsentZone::GDPR, "GDPR"},
    {ConsentZone::CCPA, "CCPA"},
}}};
static_assert(kZoneNames.Dense(ConsentZone::CCPA));

// The names differ from the enumerators here: Yes is written "TRUE" and No is written "FALSE".
constexpr detail::NameTable<ConsentAnswer, 3> kAnswerNames{{{
    {ConsentAnswer::Unknown, "UNKNOWN"},
    {ConsentAnswer::Yes, "TRUE"},
    {ConsentAnswer::No, "FALSE"},
}}};
static_assert(kAnswerNames.Dense(ConsentAnswer::No));

}  // namespace

std::string_view Name(ConsentStatus status) {
    return kStatusNames.Name(status);
}

std::string_view Name(ConsentZone zone) {
    return kZoneNames.Name(zone);
}

std::string_view Name(ConsentAnswer answer) {
    return kAnswerNames.Name(answer);
}

// An unknown status wins over the vendor list, so a listed bundle still gets Unknown. With any
// other status the bundle must match an entry exactly, and an empty list gives No.
ConsentAnswer ConsentRecord::hasConsentForVendor(std::string_view bundle) const {
    if (status == ConsentStatus::Unknown) {
        return ConsentAnswer::Unknown;
    }
    const bool found = std::find(vendorsWithConsent.begin(), vendorsWithConsent.end(), bundle) !=
                       vendorsWithConsent.end();
    return found ? ConsentAnswer::Yes : ConsentAnswer::No;
}

// The vendor list is left out, so two records that differ only in vendors produce the same text.
std::string ToString(const ConsentRecord& record) {
    std::string s = "{status=";
    s += Name(record.status);
    s += ", zone=";
    s += Name(record.zone);
    s += ", iab=";
    s += record.iabConsentString;
    s += "}";
    return s;
}

// Names follow table order, whatever order the flags were combined in. Interstitial with
// RewardedVideo is 1 + 8 = 9 and gives "interstitial+rewarded video". An empty set gives an empty
// string, and bits without a table entry add nothing.
std::string ToString(AdType types) {
    // Flags, not a run of values: no Dense check.
    static constexpr detail::NameTable<AdType, 6> kNames{{{
        {AdType::Interstitial, "interstitial"},
        {AdType::Banner, "banner"},
        {AdType::BannerTop, "top banner"},
        {AdType::RewardedVideo, "rewarded video"},
        {AdType::BannerLeft, "left banner"},
        {AdType::BannerRight, "right banner"},
    }}};
    std::string s;
    for (const auto& [type, name] : kNames.entries) {
        if (Contains(types, type)) {
            // The separator goes before every name but the first, so none is left at the end.
            if (!s.empty()) {
                s += "+";
            }
            s += name;
        }
    }
    return s;
}

}  // namespace platform
