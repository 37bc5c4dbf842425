#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene.h"
#include "platform/engine.h"
#include "platform/languages.h"
#include "platform/registry.h"
#include "platform/scene_outline.h"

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

// The display languages a label may have a text for besides English, its
// "text", by their codes in a scene file's "texts": every row of the
// language table but English's.
inline constexpr std::span<const platform::LanguageRow> kLabelLanguages{
    platform::kDisplayLanguages.data() + 1, platform::kDisplayLanguageCount - 1};
// The code of a display language, empty for English (and any other).
std::string_view CodeOf(platform::SystemLanguage language);

// Reads and checks a scene file completely before anything is built, so a
// scene that names an unknown script, field, handler or node never runs.
// Labels take their text in the display language `language` (English, the
// label's "text", where it has none).
std::unique_ptr<Scene> LoadSceneFile(
    const std::string& path, const platform::ScriptRegistry& registry,
    platform::SystemLanguage language = platform::SystemLanguage::English);
std::unique_ptr<Scene> LoadSceneText(
    const std::string& text, const std::string& sourceName,
    const platform::ScriptRegistry& registry,
    platform::SystemLanguage language = platform::SystemLanguage::English);

// Only checks; returns the errors (empty when the scene is sound).
std::vector<std::string> CheckSceneFile(const std::string& path,
                                        const platform::ScriptRegistry& registry);
std::vector<std::string> CheckSceneText(const std::string& text, const std::string& sourceName,
                                        const platform::ScriptRegistry& registry);

// A label of a scene file as the loader read it: its JSON pointer, its
// "text" (English) and its text in each language of kLabelLanguages, in that
// order, where its "texts" has one.
struct LabelTexts {
    std::string pointer;
    std::string english;
    std::array<std::optional<std::string>, kLabelLanguages.size()> others{};
};

// A sound scene file as the loader read and checked it, kept so that it is
// built in any display language without reading or parsing it again. It
// uses the registry it was checked with, which must outlive it.
class CheckedScene {
public:
    struct Kept;
    explicit CheckedScene(std::unique_ptr<Kept> kept);
    ~CheckedScene();
    CheckedScene(const CheckedScene&) = delete;
    CheckedScene& operator=(const CheckedScene&) = delete;

    // Labels take their text in the display language `language`.
    std::unique_ptr<Scene> Build(platform::SystemLanguage language) const;

private:
    std::unique_ptr<Kept> kept_;
};

// A scene file checked as CheckSceneText does and, when it is sound, its
// labels from that same reading, in tree order, and the scene to build; its
// nodes in tree order whenever it is JSON, sound or not.
struct SceneReading {
    std::vector<std::string> errors;
    std::vector<LabelTexts> labels;
    std::vector<platform::NodeOutline> nodes;
    std::shared_ptr<const CheckedScene> scene;  // null unless sound
};
SceneReading ReadSceneText(const std::string& text, const std::string& sourceName,
                           const platform::ScriptRegistry& registry);

// The nodes of a scene file without the scripts' check: the build reads
// scenes before the scripts are compiled. None where the file is not JSON.
std::vector<platform::NodeOutline> OutlineSceneFile(const std::string& path);

// The largest scene file read: some sixteen times a scene of ten thousand nodes.
inline constexpr std::uint64_t kMaxSceneFile = std::uint64_t{64} << 20;

}  // namespace engine
