#include "host/desktop/locale.h"

#include <SDL.h>

#include <string>

namespace desktop {

platform::SystemLanguage LanguageFromLocale(std::string_view language, std::string_view country) {
    using L = platform::SystemLanguage;
    std::string code;
    for (char c : language) {
        code += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    if (code == "zh") {
        const bool traditional = country == "TW" || country == "HK" || country == "MO";
        return traditional ? L::ChineseTraditional : L::ChineseSimplified;
    }
    return platform::SystemLanguageOfCode(code);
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
