#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene_loader.h"
#include "platform/registry.h"

// A scene file of a content folder as it was read, once, by what checks the
// folder: every rule that needs the scene builds it from this.
struct SceneFile {
    int number = 0;
    std::string file;                                   // its path, as findings name it
    std::shared_ptr<const engine::CheckedScene> scene;  // null where it is not sound
};

// By scene number; of two files with one number, the first by name (the
// scene check reports the other).
using SceneFiles = std::vector<SceneFile>;

// Puts `files` in that order and leaves out the second of a number.
void OrderSceneFiles(SceneFiles& files);

// Reads every scene file of `content` (scenes/N-name.json) once, for those
// with no check of their own that reads them.
SceneFiles ReadSceneFiles(const std::filesystem::path& content,
                          const platform::ScriptRegistry& registry);
