#include <stdexcept>

#include "platform/ads.h"
#include "platform/consent.h"

namespace platform {
namespace {

template <class T>
T& Installed(T* service, const char* what) {
    if (service == nullptr) {
        throw std::logic_error(what);
    }
    return *service;
}

Ads* g_ads = nullptr;
ConsentManager* g_consent = nullptr;

}  // namespace

void SetAds(Ads* ads) {
    g_ads = ads;
}
Ads& ads() {
    return Installed(g_ads, "no advertising service installed");
}

void SetConsentManager(ConsentManager* manager) {
    g_consent = manager;
}
ConsentManager& consentManager() {
    return Installed(g_consent, "no consent service installed");
}

}  // namespace platform
