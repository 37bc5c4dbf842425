#include "app/command_line.h"

#include <array>
#include <cctype>
#include <charconv>
#include <functional>

#include "host/standins/settings.h"
#include "platform/languages.h"

namespace app {
namespace {

using Setter = std::function<std::optional<std::string>(std::string_view value, Options& o)>;

// One option: its name, what its value is ("" for none), what it does, and
// how it takes its value (nothing for a switch, which `flag` sets).
struct Option {
    std::string_view name;
    std::string_view value;
    std::string_view help;
    Setter set;
    bool Options::*flag = nullptr;
};

bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

Setter Text(std::string Options::*field) {
    return [field](std::string_view v, Options& o) -> std::optional<std::string> {
        o.*field = std::string(v);
        return std::nullopt;
    };
}

// The languages the app has texts in, with their codes.
std::string DisplayLanguageNames() {
    std::string out;
    for (std::size_t i = 0; i < platform::kDisplayLanguageCount; ++i) {
        const platform::LanguageRow& row = platform::kDisplayLanguages[i];
        out += i == 0 ? "" : i + 1 == platform::kDisplayLanguageCount ? " and " : ", ";
        out += std::string(row.englishName) + " (" + std::string(row.code) + ")";
    }
    return out;
}

std::optional<std::string> SetLanguage(std::string_view v, Options& o) {
    o.language = ParseLanguageName(v);
    if (!o.language) {
        return "--lang: unknown language \"" + std::string(v) + "\"; the app has texts in " +
               DisplayLanguageNames() +
               ", each by its name, code or locale (ar_EG, pt-BR, es_ES.UTF-8) in any case; any "
               "other language the system can report (French, fr, fr_FR) is taken too and shows " +
               std::string(platform::kDisplayLanguages[0].englishName);
    }
    return std::nullopt;
}

std::optional<std::string> SetPlatform(std::string_view v, Options& o) {
    std::string names;
    for (int i = 0; i <= static_cast<int>(platform::RuntimePlatform::WebGL); ++i) {
        const auto p = static_cast<platform::RuntimePlatform>(i);
        if (SameLetters(platform::Name(p), v)) {
            o.platform = p;
            return std::nullopt;
        }
        names += (i == 0 ? "" : ", ") + std::string(platform::Name(p));
    }
    return "--platform: unknown platform \"" + std::string(v) +
           "\"; the names are, in any case: " + names;
}

std::optional<int> WindowSide(std::string_view text) {
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < kMinWindowSide ||
        v > kMaxWindowSide) {
        return std::nullopt;
    }
    return v;
}

std::optional<std::string> SetWindow(std::string_view v, Options& o) {
    const auto x = v.find('x');
    const std::optional<int> w =
        x == std::string_view::npos ? std::nullopt : WindowSide(v.substr(0, x));
    const std::optional<int> h =
        x == std::string_view::npos ? std::nullopt : WindowSide(v.substr(x + 1));
    if (!w || !h) {
        return "--window: \"" + std::string(v) + "\" is not WIDTHxHEIGHT with each side from " +
               std::to_string(kMinWindowSide) + " to " + std::to_string(kMaxWindowSide) +
               " pixels, such as 450x800";
    }
    o.windowWidth = *w;
    o.windowHeight = *h;
    return std::nullopt;
}

std::optional<std::string> SetServices(std::string_view v, Options& o) {
    if (v != "sim" && v != "desktop") {
        return "--services: \"" + std::string(v) + "\" is neither sim nor desktop";
    }
    o.services = std::string(v);
    return std::nullopt;
}

// A stand-in setting, checked against the settings' own ranges now, so that a
// bad one stops the app before it starts; applied over the settings file later.
Setter ServiceSetting(std::string_view flag, std::string_view key) {
    return [flag, key](std::string_view v, Options& o) -> std::optional<std::string> {
        standins::ServiceSettings probe;
        if (auto err = standins::SetSetting(key, v, probe)) {
            // The settings' message names the key ("adFill must be ..."); name the flag.
            std::string why = err->starts_with(key) ? err->substr(key.size() + 1) : *err;
            return std::string(flag) + " " + std::string(v) + ": " + why;
        }
        o.serviceSettings.emplace_back(std::string(key), std::string(v));
        return std::nullopt;
    };
}

const std::vector<Option>& Table() {
    static const std::vector<Option> table = {
        {"--headless",
         "",
         "run a scenario on the simulated host (needs --script)",
         {},
         &Options::headless},
        {"--script", "FILE", "the scenario to run (docs/scenarios.md)", Text(&Options::script)},
        {"--services", "sim|desktop", "a scenario's services: the fakes (default) or the stand-ins",
         SetServices},
        {"--screenshots", "DIR", "where pictures go: a scenario's shots, F12 in the window",
         Text(&Options::screenshots)},
        {"--check-content", "DIR", "check a content folder from its sources and exit",
         Text(&Options::checkContent)},
        {"--content", "DIR", "the content folder (default: the build's)", Text(&Options::content)},
        {"--packaged", "DIR", "the packaged-files folder (default: beside the app)",
         Text(&Options::packaged)},
        {"--lang", "NAME",
         "system language: a name, a code or a locale as LANG has it (ar_EG, pt-BR, "
         "es_ES.UTF-8), in any case",
         SetLanguage},
        {"--platform", "NAME", "the platform reported to the scripts (default Android)",
         SetPlatform},
        {"--storage", "DIR", "the app storage folder (default ~/.local/share/<package id>)",
         Text(&Options::storage)},
        {"--settings", "FILE", "the stand-in services' settings file (JSON)",
         Text(&Options::settings)},
        {"--window", "WxH", "the window's size in pixels, each side 64 to 16384", SetWindow},
        {"--seed", "N", "the stand-ins' seed for every chance, 0 to 18446744073709551615",
         ServiceSetting("--seed", "seed")},
        {"--consent-zone", "none|gdpr|ccpa", "the consent stand-in's zone",
         ServiceSetting("--consent-zone", "consentZone")},
        {"--consent-failure", "P", "chance that the consent request fails, 0 to 1",
         ServiceSetting("--consent-failure", "consentFailure")},
        {"--ad-fill", "P", "chance that an ad load finds an ad, 0 to 1",
         ServiceSetting("--ad-fill", "adFill")},
        {"--ad-show-failure", "P", "chance that showing a loaded ad fails, 0 to 1",
         ServiceSetting("--ad-show-failure", "adShowFailure")},
        {"--load-seconds", "S", "seconds an ad load or the consent request takes, 0 to 3600",
         ServiceSetting("--load-seconds", "loadSeconds")},
        {"--close-after", "S", "seconds before an interstitial can be closed, 0 to 3600",
         ServiceSetting("--close-after", "interstitialCloseAfter")},
        {"--video-seconds", "S", "length of a rewarded video in seconds, 0 to 3600",
         ServiceSetting("--video-seconds", "videoSeconds")},
        {"--stats",
         "",
         "print each drawn frame's time, and the frame counts at exit",
         {},
         &Options::stats},
        {"--log", "FILE", "also append the debug log to FILE", Text(&Options::logFile)},
        {"--exit-after-first-frame",
         "",
         "quit once the first frame is presented",
         {},
         &Options::exitAfterFirstFrame},
        {"--help", "", "print this and exit", {}, &Options::help},
    };
    return table;
}

const Option* Find(std::string_view name) {
    if (name == "-h") {
        name = "--help";
    }
    for (const Option& option : Table()) {
        if (option.name == name) {
            return &option;
        }
    }
    return nullptr;
}

}  // namespace

std::optional<platform::SystemLanguage> ParseLanguageName(std::string_view name) {
    for (const platform::LanguageRow& row : platform::kDisplayLanguages) {
        if (SameLetters(row.ownName, name)) {
            return row.system;
        }
    }
    for (int i = 0; i <= static_cast<int>(platform::SystemLanguage::Unknown); ++i) {
        const auto language = static_cast<platform::SystemLanguage>(i);
        if (SameLetters(platform::Name(language), name)) {
            return language;
        }
    }
    // A code or a locale, as LANG has it.
    return platform::SystemLanguageOfLocale(name);
}

std::variant<Options, CommandLineError> ParseCommandLine(std::span<const std::string_view> args) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        const Option* option = Find(a);
        if (option == nullptr) {
            return CommandLineError{"unknown option " + std::string(a) + " (--help lists them)"};
        }
        if (option->flag != nullptr) {
            o.*(option->flag) = true;
            continue;
        }
        // A value is never an option: "--storage --stats" lacks the folder, and
        // taking "--stats" for it would make a folder of that name.
        if (i + 1 >= args.size() || args[i + 1].starts_with("--") || args[i + 1].empty()) {
            return CommandLineError{std::string(a) + " needs a value: " +
                                    std::string(option->name) + " " + std::string(option->value)};
        }
        if (auto err = option->set(args[++i], o)) {
            return CommandLineError{*err};
        }
    }
    return o;
}

void PrintUsage(std::ostream& out) {
    out << "usage: catalogue [OPTION]...                     the app in a window\n"
           "       catalogue --headless --script FILE [OPTION]...   a scenario, no window\n"
           "       catalogue --check-content DIR\n"
           "options:\n";
    for (const Option& option : Table()) {
        std::string head = "  " + std::string(option.name);
        if (!option.value.empty()) {
            head += " " + std::string(option.value);
        }
        if (option.name == "--help") {
            head += ", -h";
        }
        head.resize(std::max<std::size_t>(head.size() + 1, 34), ' ');
        out << head << option.help << '\n';
    }
}

}  // namespace app
