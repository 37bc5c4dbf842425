#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene.h"
#include "platform/registry.h"

namespace engine {

// A scene file that cannot be wired. Holds every error found, each as
// "<file>: <position>: <what is wrong>", the position a JSON pointer.
class SceneError : public std::runtime_error {
public:
    explicit SceneError(std::vector<std::string> errors);
    const std::vector<std::string>& errors() const { return errors_; }

private:
    std::vector<std::string> errors_;
};

// Reads and checks a scene file completely before anything is built, so a
// scene that names an unknown script, field, handler or node never runs.
std::unique_ptr<Scene> LoadSceneFile(const std::string& path,
                                     const platform::ScriptRegistry& registry);
std::unique_ptr<Scene> LoadSceneText(const std::string& text, const std::string& sourceName,
                                     const platform::ScriptRegistry& registry);

// Only checks; returns the errors (empty when the scene is sound).
std::vector<std::string> CheckSceneFile(const std::string& path,
                                        const platform::ScriptRegistry& registry);

}  // namespace engine
