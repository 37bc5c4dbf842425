#pragma once

#include <string_view>

#include "platform/ads.h"
#include "platform/consent.h"

// The three ways the controller configures and starts the advertising
// service: A when no consent dialog is needed, B after the consent form
// (initWithConsent), C after a failed consent update.
enum class AdSetUp { A, B, C };

struct AdListeners {
    platform::BannerListener* banner = nullptr;
    platform::InterstitialListener* interstitial = nullptr;
    platform::RewardedVideoListener* rewarded = nullptr;
};

// Makes the set-up's calls in order. `consent` is used by B only: with a
// record it initialises with that record, without one with the consent flag.
void ConfigureAds(platform::Ads& ads, AdSetUp setUp, bool testing, std::string_view appKey,
                  const platform::ConsentRecord* consent, const AdListeners& listeners);
