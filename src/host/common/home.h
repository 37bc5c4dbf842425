#pragma once

#include <string>

namespace host {

// The user's home folder: $HOME, else the password database's entry.
std::string HomeFolder();

}  // namespace host
