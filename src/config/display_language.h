#pragma once

#include <string_view>

#include "platform/engine.h"
#include "platform/languages.h"

using platform::DisplayLanguage;
using platform::LocalisedText;

// The display language for a system language: four languages are tested in
// a fixed order, and anything else is English (the rule is written out in
// display_language.cpp).
DisplayLanguage DisplayLanguageFor(platform::SystemLanguage language);

// "Saved to Gallery" and its translations.
extern const LocalisedText kSavedToGallery;
// The install caption at the end of a fill.
extern const LocalisedText kInstallCaption;
