#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/engine.h"

namespace app {

// The app's command line, every value checked before anything starts.
struct Options {
    bool headless = false;
    std::string script;
    std::string content;
    std::string screenshots;
    std::optional<platform::SystemLanguage> language;
    std::optional<platform::RuntimePlatform> platform;
    std::string checkContent;
    std::string packaged;
    std::string services;  // a scenario's services: "sim" (the fakes) or "desktop"
    // The desktop host's.
    std::string storage;
    std::string settings;
    int windowWidth = 0;  // 0: the window picks its size
    int windowHeight = 0;
    // Stand-in settings by their settings-file key, each value already accepted.
    std::vector<std::pair<std::string, std::string>> serviceSettings;
    std::string logFile;
    bool exitAfterFirstFrame = false;
    bool stats = false;
    bool help = false;
};

// A refused command line: what is wrong, for the standard error (exit status 2).
struct CommandLineError {
    std::string message;
};

std::variant<Options, CommandLineError> ParseCommandLine(std::span<const std::string_view> args);

// One line per option with what it does.
void PrintUsage(std::ostream& out);

// A language as the command line takes it, in any case: a name of the
// engine's list ("German"), a display language's own name ("Русский"), or a
// code or locale as LANG has it ("de", "pt_BR", "es_ES.UTF-8").
std::optional<platform::SystemLanguage> ParseLanguageName(std::string_view name);

// Window sizes the command line accepts, in pixels each way.
inline constexpr int kMinWindowSide = 64;
inline constexpr int kMaxWindowSide = 16384;

}  // namespace app
