#include "host/desktop/locale.h"

#include <SDL.h>

#include <string>

#include "platform/languages.h"

namespace desktop {

platform::SystemLanguage LanguageFromLocale(std::string_view language, std::string_view country) {
    std::string locale(language);
    if (!country.empty()) {
        locale += "_" + std::string(country);
    }
    return platform::SystemLanguageOfLocale(locale).value_or(platform::SystemLanguage::Unknown);
}

std::optional<std::string> LanguageNote(platform::SystemLanguage system,
                                        platform::SystemLanguage displayed) {
    if (system == displayed) {
        return std::nullopt;
    }
    const std::string shown(platform::RowOf(displayed).englishName);
    if (system == platform::SystemLanguage::Unknown) {
        return "System language undetermined: " + shown + " is shown";
    }
    return "System language " + std::string(platform::Name(system)) +
           ": the app has no texts in it, " + shown + " is shown";
}

platform::SystemLanguage DesktopLanguage() {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (locales == nullptr) {
        return platform::SystemLanguage::Unknown;
    }
    platform::SystemLanguage result = platform::SystemLanguage::Unknown;
    if (locales[0].language != nullptr) {
        result = LanguageFromLocale(locales[0].language,
                                    locales[0].country != nullptr ? locales[0].country : "");
    }
    SDL_free(locales);
    return result;
}

}  // namespace desktop
