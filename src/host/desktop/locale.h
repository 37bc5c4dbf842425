#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/engine.h"

namespace desktop {

// The engine's system language for a locale's language code ("en", "de", "zh")
// and country ("BR", "TW", may be empty). Codes the engine has no entry for,
// and an empty code, give Unknown.
platform::SystemLanguage LanguageFromLocale(std::string_view language, std::string_view country);

// What the log says when the language the system reports is shown in
// another one (the display-language rule's fallback): nothing when it is
// shown in its own.
std::optional<std::string> LanguageNote(platform::SystemLanguage system,
                                        platform::SystemLanguage displayed);

// The desktop's preferred language (SDL_GetPreferredLocales); Unknown when
// the desktop names none, as under LANG=C.UTF-8.
platform::SystemLanguage DesktopLanguage();

}  // namespace desktop
