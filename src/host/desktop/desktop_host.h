#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/common/build_facts.h"
#include "host/standins/settings.h"
#include "platform/engine.h"
#include "platform/registry.h"

namespace desktop {

struct DesktopOptions {
    host::BuildFacts build;                             // package id, opener class, keys
    std::filesystem::path content;                      // holds scenes/<N>-<name>.json
    std::filesystem::path packaged;                     // the packaged-files folder
    std::filesystem::path storage;                      // app storage
    std::filesystem::path exeDir;                       // fonts are looked for beside the app
    std::filesystem::path screenshots;                  // F12 writes the window here
    std::optional<platform::SystemLanguage> language;   // default: the desktop's locale
    std::optional<platform::RuntimePlatform> platform;  // default: Android
    standins::ServiceSettings settings;                 // how the stand-ins behave
    int windowWidth = 0;                                // 0: fitted to the display
    int windowHeight = 0;
    bool exitAfterFirstFrame = false;  // for the start-up benchmark
    bool stats = false;  // print each drawn frame's time, and the frames run and drawn at exit
    std::filesystem::path logFile;  // the debug log, also written here when set
};

// Opens the window and runs the app until it quits; returns the exit status.
// With no display (no DISPLAY or WAYLAND_DISPLAY), SDL's dummy video driver
// draws into a surface instead.
int RunDesktop(const platform::ScriptRegistry& registry, const DesktopOptions& options);

}  // namespace desktop
