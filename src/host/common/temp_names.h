#pragma once

#include <string>
#include <string_view>

namespace host {

// The name of an atomic write's temporary for the file `name`:
// ".NAME.tmp-PID-RANDOM", NAME cut to 200 bytes so that the name stays well
// inside the system's limit whatever the destination's length.
std::string TempName(const std::string& name, long pid);

// The writer's process id when `name` is exactly a temporary's name, else 0.
long TempWriter(std::string_view name);

}  // namespace host
