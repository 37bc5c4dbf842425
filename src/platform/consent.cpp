#include "platform/consent.h"

#include <algorithm>

#include "platform/ads.h"

namespace platform {

std::string_view Name(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::Unknown: return "UNKNOWN";
        case ConsentStatus::NonPersonalized: return "NON_PERSONALIZED";
        case ConsentStatus::PartlyPersonalized: return "PARTLY_PERSONALIZED";
        case ConsentStatus::Personalized: return "PERSONALIZED";
    }
    return "?";
}

std::string_view Name(ConsentZone zone) {
    switch (zone) {
        case ConsentZone::Unknown: return "UNKNOWN";
        case ConsentZone::None: return "NONE";
        case ConsentZone::GDPR: return "GDPR";
        case ConsentZone::CCPA: return "CCPA";
    }
    return "?";
}

std::string_view Name(ConsentAnswer answer) {
    switch (answer) {
        case ConsentAnswer::Unknown: return "UNKNOWN";
        case ConsentAnswer::Yes: return "TRUE";
        case ConsentAnswer::No: return "FALSE";
    }
    return "?";
}

ConsentAnswer ConsentRecord::hasConsentForVendor(std::string_view bundle) const {
    if (status == ConsentStatus::Unknown) {
        return ConsentAnswer::Unknown;
    }
    const bool found = std::find(vendorsWithConsent.begin(), vendorsWithConsent.end(), bundle) !=
                       vendorsWithConsent.end();
    return found ? ConsentAnswer::Yes : ConsentAnswer::No;
}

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

std::string ToString(AdType types) {
    static constexpr std::pair<AdType, std::string_view> kNames[] = {
        {AdType::Interstitial, "interstitial"}, {AdType::Banner, "banner"},
        {AdType::BannerTop, "top banner"},      {AdType::RewardedVideo, "rewarded video"},
        {AdType::BannerLeft, "left banner"},    {AdType::BannerRight, "right banner"},
    };
    std::string s;
    for (const auto& [type, name] : kNames) {
        if (Contains(types, type)) {
            if (!s.empty()) {
                s += "+";
            }
            s += name;
        }
    }
    return s;
}

}  // namespace platform
