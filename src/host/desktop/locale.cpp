#include "host/desktop/locale.h"

#include <SDL.h>

#include <array>
#include <string>
#include <utility>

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
    static constexpr std::array<std::pair<std::string_view, L>, 46> kCodes{{
        {"af", L::Afrikaans},     {"ar", L::Arabic},        {"eu", L::Basque},
        {"be", L::Belarusian},    {"bg", L::Bulgarian},     {"ca", L::Catalan},
        {"cs", L::Czech},         {"da", L::Danish},        {"nl", L::Dutch},
        {"en", L::English},       {"et", L::Estonian},      {"fo", L::Faroese},
        {"fi", L::Finnish},       {"fr", L::French},        {"de", L::German},
        {"el", L::Greek},         {"he", L::Hebrew},        {"iw", L::Hebrew},
        {"hu", L::Hungarian},     {"is", L::Icelandic},     {"id", L::Indonesian},
        {"in", L::Indonesian},    {"it", L::Italian},       {"ja", L::Japanese},
        {"ko", L::Korean},        {"lv", L::Latvian},       {"lt", L::Lithuanian},
        {"no", L::Norwegian},     {"nb", L::Norwegian},     {"nn", L::Norwegian},
        {"pl", L::Polish},        {"pt", L::Portuguese},    {"ro", L::Romanian},
        {"ru", L::Russian},       {"sr", L::SerboCroatian}, {"hr", L::SerboCroatian},
        {"bs", L::SerboCroatian}, {"sh", L::SerboCroatian}, {"sk", L::Slovak},
        {"sl", L::Slovenian},     {"es", L::Spanish},       {"sv", L::Swedish},
        {"th", L::Thai},          {"tr", L::Turkish},       {"uk", L::Ukrainian},
        {"vi", L::Vietnamese},
    }};
    for (const auto& [c, l] : kCodes) {
        if (c == code) {
            return l;
        }
    }
    return L::Unknown;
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
