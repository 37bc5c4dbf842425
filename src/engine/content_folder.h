#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// Finds scene `number` in a content folder: scenes/<N>-<name>.json or scenes/<N>.json.
std::optional<std::string> FindScene(const std::filesystem::path& content, int number);

}  // namespace engine
