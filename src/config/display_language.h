#pragma once

#include <string_view>

#include "platform/engine.h"

enum class DisplayLanguage { English, Russian, Spanish, Portuguese, Arabic };

// The display language for a system language: Russian, Spanish, Portuguese
// and Arabic are tested in this order; anything else is English.
DisplayLanguage DisplayLanguageFor(platform::SystemLanguage language);

// One text per display language, picked by the same rule.
struct LocalisedText {
    std::string_view russian;
    std::string_view spanish;
    std::string_view portuguese;
    std::string_view arabic;
    std::string_view english;

    std::string_view For(DisplayLanguage language) const;
};

// "Saved to Gallery" and its translations.
extern const LocalisedText kSavedToGallery;
// The install caption at the end of a fill.
extern const LocalisedText kInstallCaption;
