// What the build checks of a content folder before it packs anything: the
// record, the pack sources, the pictures and the pictures the scenes name.
// The build runs it (contentcheck) and so does catalogue --check-content, so
// both stop with the same messages. It reads only the content folder, and
// its scenes through the caller's reading of them.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene_outline.h"

namespace contentcheck {

struct Finding {
    std::string where;  // the source file, with the JSON place where it has one
    std::string what;
};

std::string Format(const Finding& f);

// The fields catalogue.json holds, in the record's declaration order (the
// privacy address and the ad key are build settings).
extern const std::span<const std::string_view> kRecordFields;

struct SourceReport {
    std::vector<Finding> findings;
    // What the game takes but a player or another tool may trip on: the
    // build prints them and goes on.
    std::vector<Finding> warnings;
    // The highest min_engine_version of the packs of add-on N (1 to 4), where
    // its packs passed.
    std::map<int, std::array<int, 3>> engines;
    // The record's fields that hold text, from this one reading of it; none
    // when catalogue.json is not JSON.
    std::optional<std::map<std::string, std::string, std::less<>>> recordTexts;
};

// The nodes of a scene file, as the scene loader reads them (none where it
// cannot be read): each caller reads a scene once, for its own checks and these.
using SceneNodes = std::function<std::vector<platform::NodeOutline>(const std::filesystem::path&)>;

// With `record` false the record's own faults are left out (a caller that
// has checked it already), though the rest still reads its names.
SourceReport CheckSources(const std::filesystem::path& content, const SceneNodes& scenes,
                          bool record = true);
// The same, with catalogue.json's text as the caller read it.
SourceReport CheckSources(const std::filesystem::path& content, std::string_view recordText,
                          const SceneNodes& scenes, bool record = true);

// The record's fields alone, from the text of a catalogue.json; `where` names it.
std::vector<Finding> CheckRecordText(std::string_view text, const std::string& where);

}  // namespace contentcheck
