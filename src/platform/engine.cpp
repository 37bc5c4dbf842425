#include "platform/engine.h"

#include <array>
#include <stdexcept>
#include <utility>

namespace platform {
namespace {

EngineApi* g_engine = nullptr;

constexpr std::array<std::pair<SystemLanguage, std::string_view>, 43> kLanguages{{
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
}};

constexpr std::array<std::pair<RuntimePlatform, std::string_view>, 9> kPlatforms{{
    {RuntimePlatform::Android, "Android"},
    {RuntimePlatform::IPhonePlayer, "IPhonePlayer"},
    {RuntimePlatform::WindowsEditor, "WindowsEditor"},
    {RuntimePlatform::WindowsPlayer, "WindowsPlayer"},
    {RuntimePlatform::OSXEditor, "OSXEditor"},
    {RuntimePlatform::OSXPlayer, "OSXPlayer"},
    {RuntimePlatform::LinuxEditor, "LinuxEditor"},
    {RuntimePlatform::Linux, "Linux"},
    {RuntimePlatform::WebGL, "WebGL"},
}};

template <class Table, class Enum>
std::string_view NameIn(const Table& table, Enum value) {
    for (const auto& [v, name] : table) {
        if (v == value) {
            return name;
        }
    }
    return "?";
}

template <class Table, class Enum>
bool ParseIn(const Table& table, std::string_view name, Enum& out) {
    for (const auto& [v, n] : table) {
        if (n == name) {
            out = v;
            return true;
        }
    }
    return false;
}

}  // namespace

std::string_view Name(SystemLanguage language) {
    return NameIn(kLanguages, language);
}
bool ParseSystemLanguage(std::string_view name, SystemLanguage& out) {
    return ParseIn(kLanguages, name, out);
}
std::string_view Name(RuntimePlatform platform) {
    return NameIn(kPlatforms, platform);
}
bool ParseRuntimePlatform(std::string_view name, RuntimePlatform& out) {
    return ParseIn(kPlatforms, name, out);
}

void SetEngine(EngineApi* engine) {
    g_engine = engine;
}

EngineApi& engine() {
    if (g_engine == nullptr) {
        throw std::logic_error("no engine installed");
    }
    return *g_engine;
}

double Time() {
    return static_cast<double>(engine().timeNanos()) * 1e-9;
}

}  // namespace platform
