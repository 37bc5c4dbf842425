#pragma once

#include <filesystem>

#include "host/sim/scenario.h"

namespace app {

// Adds the scenario commands that use the desktop renderer on the sim host's
// scene: `shot NAME` draws the current frame at the engine's screen size and
// writes it as <screenshots>/NAME.png (it only draws when no folder is
// given), and `print pixel X Y` gives the colour of the last shot's pixel.
void AddShotCommands(sim::ScenarioRunner& runner, const std::filesystem::path& screenshots,
                     const std::filesystem::path& exeDir);

}  // namespace app
