/*
 * Turns languages and platforms into names and back, works out a system language from a locale,
 * and supplies the engine that scripts get when none runs them. Names go both ways through
 * constant tables that are checked at compile time. A locale is cut into language and country,
 * checked for shape, lowered and then looked up by code, with Chinese decided by country before
 * that lookup. The fallback engine is one shared object that answers with fixed values and writes
 * refusals to the standard error stream.
 */
#include "platform/engine.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <utility>

#include "platform/enum_names.h"
#include "platform/services.h"

namespace platform {
namespace {

// The entries must follow the order of the enum, because the check below compares each position
// with the value stored there.
constexpr detail::NameTable<SystemLanguage, 43> kLanguages{{{
    {SystemLanguage::Afrikaans, "Afrikaans"},
    {SystemLanguage::Arabic, "Arabic"},
    {SystemLanguage::Basque, "Basque"},
    {SystemLanguage::Belarusian, "Belarusian"},
    {SystemLanguage::Bulgarian, "Bulgarian"},
    {SystemLanguage::Catalan, "Catalan"},
    {SystemLanguage::Chinese, "Chinese"},
    {SystemLanguage::Czech, "Czech"},
    {SystemLanguage::Danish, "Danish"},
    {SystemLanguage::Dutch, "Dutch"},
    {SystemLanguage::English, "English"},
    {SystemLanguage::Estonian, "Estonian"},
    {SystemLanguage::Faroese, "Faroese"},
    {SystemLanguage::Finnish, "Finnish"},
    {SystemLanguage::French, "French"},
    {SystemLanguage::German, "German"},
    {SystemLanguage::Greek, "Greek"},
    {SystemLanguage::Hebrew, "Hebrew"},
    {SystemLanguage::Hungarian, "Hungarian"},
    {SystemLanguage::Icelandic, "Icelandic"},
    {SystemLanguage::Indonesian, "Indonesian"},
    {SystemLanguage::Italian, "Italian"},
    {SystemLanguage::Japanese, "Japanese"},
    {SystemLanguage::Korean, "Korean"},
    {SystemLanguage::Latvian, "Latvian"},
    {SystemLanguage::Lithuanian, "Lithuanian"},
    {SystemLanguage::Norwegian, "Norwegian"},
    {SystemLanguage::Polish, "Polish"},
    {SystemLanguage::Portuguese, "Portuguese"},
    {SystemLanguage::Romanian, "Romanian"},
    {SystemLanguage::Russian, "Russian"},
    {SystemLanguage::SerboCroatian, "SerboCroatian"},
    {SystemLanguage::Slovak, "Slovak"},
    {SystemLanguage::Slovenian, "Slovenian"},
    {SystemLanguage::Spanish, "Spanish"},
    {SystemLanguage::Swedish, "Swedish"},
    {SystemLanguage::Thai, "Thai"},
    {SystemLanguage::Turkish, "Turkish"},
    {SystemLanguage::Ukrainian, "Ukrainian"},
    {SystemLanguage::Vietnamese, "Vietnamese"},
    {SystemLanguage::ChineseSimplified, "ChineseSimplified"},
    {SystemLanguage::ChineseTraditional, "ChineseTraditional"},
    {SystemLanguage::Unknown, "Unknown"},
}}};
// Unknown sits at index 42, so the check passes only with 43 entries in enum order. Unknown has to
// stay the last value, since one declared after it would not be checked.
static_assert(kLanguages.Dense(SystemLanguage::Unknown));

constexpr detail::NameTable<RuntimePlatform, 9> kPlatforms{{{
    {RuntimePlatform::Android, "Android"},
    {RuntimePlatform::IPhonePlayer, "IPhonePlayer"},
    {RuntimePlatform::WindowsEditor, "WindowsEditor"},
    {RuntimePlatform::WindowsPlayer, "WindowsPlayer"},
    {RuntimePlatform::OSXEditor, "OSXEditor"},
    {RuntimePlatform::OSXPlayer, "OSXPlayer"},
    {RuntimePlatform::LinuxEditor, "LinuxEditor"},
    {RuntimePlatform::Linux, "Linux"},
    {RuntimePlatform::WebGL, "WebGL"},
}}};
// The argument must be the last value of the enum: a platform added after WebGL has to take its
// place here, or the check will not notice a missing name.
static_assert(kPlatforms.Dense(RuntimePlatform::WebGL));

// ISO 639 codes of the engine's languages, old ones ("iw", "in") too.
constexpr std::array<std::pair<std::string_view, SystemLanguage>, 46> kCodes{{
    {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},
    {"eu", SystemLanguage::Basque},        {"be", SystemLanguage::Belarusian},
    {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
    {"cs", SystemLanguage::Czech},         {"da", SystemLanguage::Danish},
    {"nl", SystemLanguage::Dutch},         {"en", SystemLanguage::English},
    {"et", SystemLanguage::Estonian},      {"fo", SystemLanguage::Faroese},
    {"fi", SystemLanguage::Finnish},       {"fr", SystemLanguage::French},
    {"de", SystemLanguage::German},        {"el", SystemLanguage::Greek},
    {"he", SystemLanguage::Hebrew},        {"iw", SystemLanguage::Hebrew},
    {"hu", SystemLanguage::Hungarian},     {"is", SystemLanguage::Icelandic},
    {"id", SystemLanguage::Indonesian},    {"in", SystemLanguage::Indonesian},
    {"it", SystemLanguage::Italian},       {"ja", SystemLanguage::Japanese},
    {"ko", SystemLanguage::Korean},        {"lv", SystemLanguage::Latvian},
    {"lt", SystemLanguage::Lithuanian},    {"no", SystemLanguage::Norwegian},
    {"nb", SystemLanguage::Norwegian},     {"nn", SystemLanguage::Norwegian},
    {"pl", SystemLanguage::Polish},        {"pt", SystemLanguage::Portuguese},
    {"ro", SystemLanguage::Romanian},      {"ru", SystemLanguage::Russian},
    {"sr", SystemLanguage::SerboCroatian}, {"hr", SystemLanguage::SerboCroatian},
    {"bs", SystemLanguage::SerboCroatian}, {"sh", SystemLanguage::SerboCroatian},
    {"sk", SystemLanguage::Slovak},        {"sl", SystemLanguage::Slovenian},
    {"es", SystemLanguage::Spanish},       {"sv", SystemLanguage::Swedish},
    {"th", SystemLanguage::Thai},          {"tr", SystemLanguage::Turkish},
    {"uk", SystemLanguage::Ukrainian},     {"vi", SystemLanguage::Vietnamese},
}};

// Queries get fixed answers, and actions become error lines. A refused action returns normally, so
// the caller learns of it from neither a result nor an exception.
class Detached final : public EngineApi {
public:
    void Log(std::string_view line) override { Print("", line); }
    void LogError(std::string_view line) override { Print("error: ", line); }
    // Time and frame index stay at 0, so code comparing two readings sees no time pass.
    std::int64_t timeNanos() const override { return 0; }
    std::int64_t frameIndex() const override { return 0; }
    SystemLanguage systemLanguage() const override { return SystemLanguage::Unknown; }
    // The enum has no undetermined platform, so a real one has to be given here.
    RuntimePlatform platform() const override { return RuntimePlatform::Android; }
    // A default Resolution is 0 by 0, so a caller that divides by the width or height must check
    // it first.
    Resolution screen() const override { return {}; }
    std::string packageIdentifier() const override { return {}; }
    bool backKeyDown() const override { return false; }
    bool pointerPressed() const override { return false; }
    void LoadScene(int number) override {
        LogError("no engine runs this script: scene " + std::to_string(number) + " not loaded");
    }
    void Quit() override { LogError("no engine runs this script: no quit"); }
    void OpenURL(std::string_view address) override {
        // The view is copied into a string because the text is joined with +, which needs a string
        // here.
        LogError("no engine runs this script: " + std::string(address) + " not opened");
    }
    Services& services() override { return services_; }

private:
    static void Print(const char* kind, std::string_view line) {
        // A string_view need not end in a null character, so its length is passed as the
        // precision, which printf takes as an int.
        std::fprintf(stderr, "(no engine) %s%.*s\n", kind, static_cast<int>(line.size()),
                     line.data());
    }
    Services services_;
};

}  // namespace

std::string_view Name(SystemLanguage language) {
    return kLanguages.Name(language);
}
// The match is exact, including case; on failure `out` keeps its earlier value.
bool ParseSystemLanguage(std::string_view name, SystemLanguage& out) {
    return kLanguages.Parse(name, out);
}
// Compares without changing case, so "PT" gives Unknown; the locale lookup lowers its code first.
SystemLanguage SystemLanguageOfCode(std::string_view code) {
    for (const auto& [c, language] : kCodes) {
        if (c == code) {
            return language;
        }
    }
    return SystemLanguage::Unknown;
}
std::optional<SystemLanguage> SystemLanguageOfLocale(std::string_view locale) {
    // Cuts at the first dot or at sign: "es_ES.UTF-8" becomes "es_ES". With neither, find_first_of
    // gives npos and substr keeps the whole text.
    locale = locale.substr(0, locale.find_first_of(".@"));
    const std::size_t split = locale.find_first_of("_-");
    const std::string_view language = locale.substr(0, split);
    // Without a separator, split is npos and split + 1 would wrap round to 0, making the whole
    // locale the country; hence the separate case.
    const std::string_view country =
        split == std::string_view::npos ? std::string_view() : locale.substr(split + 1);
    // Plain ASCII ranges keep the answer independent of the C locale. An empty text passes, so the
    // callers check the length too.
    const auto letters = [](std::string_view s) {
        for (const char c : s) {
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
                return false;
            }
        }
        return true;
    };
    // A country is two letters or a region's three digits ("es-419").
    const bool countryOk =
        split == std::string_view::npos || (country.size() == 2 && letters(country)) ||
        (country.size() == 3 &&
         std::all_of(country.begin(), country.end(), [](char c) { return c >= '0' && c <= '9'; }));
    // "C" is too short and "POSIX" too long, so neither names a language. "de_" fails as well,
    // because a separator must be followed by a country. Three letters pass here, but the code
    // table holds only two-letter codes, so "deu" ends as nothing further down.
    if (language.size() < 2 || language.size() > 3 || !letters(language) || !countryOk) {
        return std::nullopt;
    }
    const auto lower = [](std::string_view s) {
        std::string out(s);
        for (char& c : out) {
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
        return out;
    };
    const std::string code = lower(language);
    // Must come before the table lookup, which has no "zh" entry and would yield nothing. "zh_TW"
    // gives ChineseTraditional; "zh_CN" and a bare "zh" give ChineseSimplified. The plain Chinese
    // value is not returned.
    if (code == "zh") {
        const std::string where = lower(country);
        const bool traditional = where == "tw" || where == "hk" || where == "mo";
        return traditional ? SystemLanguage::ChineseTraditional : SystemLanguage::ChineseSimplified;
    }
    const SystemLanguage found = SystemLanguageOfCode(code);
    // Unknown becomes an empty result, so a caller that gets a value can rely on it being a real
    // language.
    if (found == SystemLanguage::Unknown) {
        return std::nullopt;
    }
    return found;
}

std::string_view Name(RuntimePlatform platform) {
    return kPlatforms.Name(platform);
}
bool ParseRuntimePlatform(std::string_view name, RuntimePlatform& out) {
    return kPlatforms.Parse(name, out);
}

// The object is made on the first call and shared by all callers, along with its Services, so
// whatever one caller changes there is seen by the others.
EngineApi& NoEngine() {
    static Detached detached;
    return detached;
}

}  // namespace platform
