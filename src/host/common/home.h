#pragma once

#include <string>

namespace host {

// The user's home folder: $HOME, else the password database's entry (on
// Windows the user's profile folder).
std::string HomeFolder();

// True where a window can be shown: an X or Wayland display on Linux, always
// on Windows.
bool DisplayAvailable();

}  // namespace host
