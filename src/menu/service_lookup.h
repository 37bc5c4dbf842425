#pragma once

#include "platform/ads.h"
#include "platform/consent.h"

// The installed services, or null in a process that runs without them (a
// unit test of another script, a host with no ads). The controller then
// carries on as if no ad were ready.
platform::Ads* InstalledAds();
platform::ConsentManager* InstalledConsentManager();
