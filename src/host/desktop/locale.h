#pragma once

#include <string_view>

#include "platform/engine.h"

namespace desktop {

// The engine's system language for a locale's language code ("en", "de", "zh")
// and country ("BR", "TW", may be empty). Codes the engine has no entry for,
// and an empty code, give Unknown.
platform::SystemLanguage LanguageFromLocale(std::string_view language, std::string_view country);

// The desktop's preferred language (SDL_GetPreferredLocales); Unknown when
// the desktop names none, as under LANG=C.UTF-8.
platform::SystemLanguage DesktopLanguage();

}  // namespace desktop
