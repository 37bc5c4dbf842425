#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Services;

// The engine's list of system languages; Unknown is the undetermined entry.
enum class SystemLanguage {
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    ChineseSimplified,
    ChineseTraditional,
    Unknown,
};

enum class RuntimePlatform {
    Android,
    IPhonePlayer,
    WindowsEditor,
    WindowsPlayer,
    OSXEditor,
    OSXPlayer,
    LinuxEditor,
    Linux,
    WebGL,
};

std::string_view Name(SystemLanguage language);
bool ParseSystemLanguage(std::string_view name, SystemLanguage& out);
// The language of a lower-case ISO 639 code ("pt", "iw"); Unknown for one the
// list has no entry for. Chinese ("zh") needs its country: not here.
SystemLanguage SystemLanguageOfCode(std::string_view code);
// The language of a locale as LANG gives it, in any case: a code ("de"), with
// a country ("pt_BR", "pt-BR", "zh_TW"), a character set ("es_ES.UTF-8") or a
// modifier ("sr_RS@latin"). Nothing for anything else, or for a language the
// list has no entry for.
std::optional<SystemLanguage> SystemLanguageOfLocale(std::string_view locale);
std::string_view Name(RuntimePlatform platform);
bool ParseRuntimePlatform(std::string_view name, RuntimePlatform& out);

struct Resolution {
    int width = 0;
    int height = 0;
};

// What the engine offers scripts. The engine core implements it; a host
// supplies the facts (clock, input, language, screen) behind it.
class EngineApi {
public:
    virtual ~EngineApi() = default;

    virtual void Log(std::string_view line) = 0;
    virtual void LogError(std::string_view line) = 0;

    // Engine time: the sum of frame deltas, exact in nanoseconds.
    virtual std::int64_t timeNanos() const = 0;
    virtual std::int64_t frameIndex() const = 0;

    virtual SystemLanguage systemLanguage() const = 0;
    virtual RuntimePlatform platform() const = 0;
    virtual Resolution screen() const = 0;
    virtual std::string packageIdentifier() const = 0;

    // The Escape key (the phone's back key) went down in this frame.
    virtual bool backKeyDown() const = 0;
    // A press of the primary pointer began in this frame.
    virtual bool pointerPressed() const = 0;

    // Carried out at the end of the frame; the first request of a frame wins.
    // A number the build lacks is refused at once with an error line.
    virtual void LoadScene(int number) = 0;
    virtual void Quit() = 0;
    // Asks the operating system to open an address; failures are the system's.
    virtual void OpenURL(std::string_view address) = 0;

    // The outside services of the host running this engine.
    virtual Services& services() = 0;
};

// What a script sees when no engine runs it (made directly, outside any
// scene): lines go to the standard error stream, scene loads and quits are
// refused there, and every service is the null one.
EngineApi& NoEngine();

}  // namespace platform
