#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/scene_files.h"
#include "engine/scene.h"
#include "host/common/layout.h"
#include "platform/engine.h"
#include "platform/registry.h"

// What a person needs of a page to read it and hit it, in layout units of the
// 1080-unit-wide canvas (3 units to a dp or sp of a 360 dp phone).
struct UiLimits {
    float controlSize = 144.0F;            // 48 dp each way
    float controlGap = 24.0F;              // 8 dp between controls
    float textSize = host::kSmallestText;  // 14 sp; the smallest window keeps it at 12 px
    double contrast = 4.5;
    double largeContrast = 3.0;  // for captions of 24 sp and more
    float largeText = 72.0F;
};

// The figures found, for reports: the worst of each kind.
struct UiFigures {
    float smallestControl = 1e9F;
    float closestGap = 1e9F;
    float smallestText = 1e9F;
    double lowestContrast = 1e9;
    std::string lowestContrastAt;
    int controls = 0;
    int captions = 0;
};

// The contrast ratio of two opaque colours (1 to 21).
double ContrastRatio(platform::Color a, platform::Color b);

// Audits a built scene, after its start hooks: every bound control at least
// controlSize each way and controlGap from every other it can be shown with,
// every caption's contrast against what it is drawn on, every label's size.
// `hiddenAtBuild` holds the nodes that the scene file left hidden: controls
// under different ones of those are alternatives (pages, prompts, rows that
// the scripts switch) and are not measured against each other. Each finding
// is "<node>: <what>".
std::vector<std::string> AuditScene(const engine::Scene& scene,
                                    const std::set<const platform::Node*>& hiddenAtBuild,
                                    const UiLimits& limits = {}, UiFigures* figures = nullptr);

// Builds each sound scene of a content folder, as read in `scenes`, on the
// sim host in the display language of the system language `language`, runs
// its start hooks (the theme among them, with this build's record) and
// audits it. Each finding is "<scene file>: <node>: <what>".
std::vector<std::string> AuditContent(
    const std::filesystem::path& content, const SceneFiles& scenes,
    const platform::ScriptRegistry& registry, const UiLimits& limits = {},
    UiFigures* figures = nullptr,
    platform::SystemLanguage language = platform::SystemLanguage::English);
