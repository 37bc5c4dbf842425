#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "app/scene_files.h"
#include "platform/registry.h"

// What a caption measurement found (the desktop build measures with its fonts).
struct CaptionFit {
    bool ready = false;
    int measured = 0;
    std::vector<std::string> overflowing;  // "<scene file>: <node>: <what>"
};
// Measures the captions of the scenes as the check read them.
using CaptionMeasure = std::function<CaptionFit(const SceneFiles& scenes)>;

// Checks a content folder as a creator would want before a build, from its
// sources alone (never from a build's output): everything the build checks
// (the record, the pack sources to the game's rules, the pictures and the
// pictures the scenes name), then every scene wires up, scene 0 exists, the
// captions have their languages, the controls are large, apart and readable,
// and, with `captions`, every caption fits its box in every language. Every
// problem goes to `out`, one a line, naming its file and JSON place; returns
// the number of errors.
// Checks the text of a record file (catalogue.json) alone; `where` names it.
int CheckRecordText(std::string_view text, const std::string& where, std::ostream& out);

int CheckContent(const std::filesystem::path& content, const platform::ScriptRegistry& registry,
                 std::ostream& out, const CaptionMeasure& captions = {});
