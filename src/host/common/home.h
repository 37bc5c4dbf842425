#pragma once

#include <filesystem>
#include <string>

namespace host {

// The user's home folder: $HOME, else the password database's entry (on
// Windows the user's profile folder).
std::string HomeFolder();

// This program's own file, or empty where the system does not say.
std::filesystem::path ExecutablePath();

// True where a window can be shown: an X or Wayland display on Linux, always
// on Windows.
bool DisplayAvailable();

}  // namespace host
