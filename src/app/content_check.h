#pragma once

#include <filesystem>
#include <iosfwd>

#include "platform/registry.h"

// Checks a content folder as a reskinner would want before a build: the
// record file has every field in order with the right types and forms, every
// scene wires up, scene 0 exists, and each picture a scene names is in the
// packaged-files folder (when one is given). Problems go to `out`, one a line;
// returns the number of errors.
int CheckContent(const std::filesystem::path& content, const std::filesystem::path& packaged,
                 const platform::ScriptRegistry& registry, std::ostream& out);
