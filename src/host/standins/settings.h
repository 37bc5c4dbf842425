#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/consent.h"

namespace standins {

// How the stand-in services behave, so that a person can see the retry and
// failure paths, and every run can be repeated exactly (one seed drives all
// chance).
struct ServiceSettings {
    platform::ConsentZone consentZone = platform::ConsentZone::None;
    double consentFailure = 0.0;          // chance that the consent request fails
    double adFill = 1.0;                  // chance that an ad load finds an ad
    double adShowFailure = 0.0;           // chance that showing a loaded ad fails
    double loadSeconds = 1.0;             // how long a load or the consent request takes
    double interstitialCloseAfter = 3.0;  // seconds before the close button
    double videoSeconds = 10.0;           // length of a rewarded video
    std::uint64_t seed = 1;

    friend bool operator==(const ServiceSettings&, const ServiceSettings&) = default;
};

// Reads a settings file: a JSON object with any of the keys "consentZone"
// ("none", "gdpr", "ccpa"), "consentFailure", "adFill", "adShowFailure",
// "loadSeconds", "interstitialCloseAfter", "videoSeconds", "seed". Values not
// given keep what `into` had. Returns an error text, or nothing on success.
std::optional<std::string> ReadSettingsText(std::string_view text, ServiceSettings& into);
std::optional<std::string> ReadSettingsFile(const std::filesystem::path& path,
                                            ServiceSettings& into);
std::string WriteSettingsText(const ServiceSettings& settings);

// Sets one setting by its key, as a command-line flag gives it.
std::optional<std::string> SetSetting(std::string_view key, std::string_view value,
                                      ServiceSettings& into);

std::optional<platform::ConsentZone> ParseZone(std::string_view name);

}  // namespace standins
