/*
 * Fetches the platform services, turning the std::logic_error their accessors throw into a null
 * pointer; any other exception type still reaches the caller.
 */
#include "menu/service_lookup.h"

#include <stdexcept>

platform::Ads* InstalledAds() {
    try {
        return &platform::ads();
    } catch (const std::logic_error&) {
        return nullptr;
    }
}

platform::ConsentManager* InstalledConsentManager() {
    try {
        return &platform::consentManager();
    } catch (const std::logic_error&) {
        return nullptr;
    }
}
