#include "engine/content_folder.h"

#include <system_error>

namespace engine {

std::optional<std::string> FindScene(const std::filesystem::path& content, int number) {
    const auto dir = content / "scenes";
    const std::string exact = std::to_string(number) + ".json";
    const std::string prefix = std::to_string(number) + "-";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (name == exact || (name.starts_with(prefix) && entry.path().extension() == ".json")) {
            return entry.path().string();
        }
    }
    return std::nullopt;
}

}  // namespace engine
