// What the check of a content folder's sources finds, as the lines it
// prints, and an edit of one of the folder's JSON files: the tests of the
// check plant a mistake with the one and read it back with the other.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "contentrules/source_check.h"
#include "engine/scene_loader.h"

namespace testsupport {

inline void EditJson(const std::filesystem::path& file,
                     const std::function<void(nlohmann::json&)>& change) {
    nlohmann::json j;
    {
        std::ifstream in(file);
        j = nlohmann::json::parse(in);
    }
    change(j);
    std::ofstream(file) << j.dump(2);
}

// A scene as the engine's loader reads it, which is how the app hands its
// scenes to the check.
inline std::vector<platform::NodeOutline> OutlineScene(const std::filesystem::path& scene) {
    return engine::OutlineSceneFile(scene.string());
}

inline std::string SourceFindings(const std::filesystem::path& content) {
    std::string out;
    for (const auto& f : contentcheck::CheckSources(content, OutlineScene).findings) {
        out += contentcheck::Format(f) + "\n";
    }
    return out;
}

}  // namespace testsupport
