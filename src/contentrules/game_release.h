// The game's newest release, pinned here and nowhere else: a pack that asks
// for a later engine than this cannot be imported by anyone yet. Beside it,
// the scripting modules the game provides and their released versions.
#pragma once

#include <array>
#include <string_view>

namespace packcheck {

// Release 26.40 (the game shows its version as YEAR.DROP; manifests carry
// the engine version 1.YEAR.DROP). Pinned on 2026-12-25; move it on with
// each release the catalogue targets.
inline constexpr std::array<int, 3> kNewestEngine{1, 26, 40};
inline constexpr const char* kNewestEnginePinned = "2026-12-25";

// A scripting module the game provides to a pack's scripts, with the stable
// versions it released, as its script API reference lists them up to
// release 26.10 (pinned with the release above, on 2026-12-25). Any
// "-beta" version of a listed module runs only with the world's Beta APIs
// experiment on; a stable version past the newest listed may be one
// released since: it is warned about until this list moves on.
struct ScriptModule {
    std::string_view name;
    std::string_view stable;  // "1.0.0 1.1.0 ..."; empty: beta only
};

inline constexpr const char* kScriptModulesPinned = "2026-12-25";

inline constexpr std::array<ScriptModule, 10> kScriptModules{{
    {"@minecraft/server",
     "1.0.0 1.1.0 1.2.0 1.3.0 1.4.0 1.5.0 1.6.0 1.7.0 1.8.0 1.9.0 1.10.0 1.11.0 1.12.0 1.13.0 "
     "1.14.0 1.15.0 1.16.0 1.17.0 1.18.0 1.19.0 2.0.0 2.1.0 2.2.0 2.3.0 2.4.0 2.5.0 2.6.0"},
    {"@minecraft/server-ui", "1.0.0 1.1.0 1.2.0 1.3.0 2.0.0"},
    {"@minecraft/common", "1.0.0 1.1.0 1.2.0"},
    {"@minecraft/server-gametest", "0.1.0"},
    {"@minecraft/server-net", ""},
    {"@minecraft/server-admin", ""},
    {"@minecraft/server-editor", ""},
    {"@minecraft/server-graphics", ""},
    {"@minecraft/debug-utilities", ""},
    {"@minecraft/diagnostics", ""},
}};

// Libraries a script bundles into itself: no module of the game.
inline constexpr std::array<std::string_view, 3> kBundledLibraries{
    "@minecraft/math", "@minecraft/vanilla-data", "@minecraft/gameplay-utilities"};

// The modules' names before the game renamed them, and their names now.
inline constexpr std::array<std::array<std::string_view, 2>, 5> kRenamedModules{{
    {"mojang-minecraft", "@minecraft/server"},
    {"mojang-gametest", "@minecraft/server-gametest"},
    {"mojang-minecraft-ui", "@minecraft/server-ui"},
    {"mojang-net", "@minecraft/server-net"},
    {"mojang-minecraft-server-admin", "@minecraft/server-admin"},
}};

}  // namespace packcheck
