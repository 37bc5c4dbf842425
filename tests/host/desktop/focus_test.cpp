#include "host/desktop/focus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene_loader.h"
#include "support/recorder.h"

namespace {

// Four buttons in two rows and one under a cover: only what a press reaches
// can take the focus.
constexpr const char* kScene = R"({"nodes": [
    {"id": "a", "rect": {"x": -200, "y": 300, "w": 300, "h": 150}, "image": {"color": "#FFF"},
     "onClick": [{"script": "Recorder", "handler": "Note", "arg": 1}]},
    {"id": "b", "rect": {"x": 200, "y": 310, "w": 300, "h": 150}, "image": {"color": "#FFF"},
     "onClick": [{"script": "Recorder", "handler": "Note", "arg": 1}]},
    {"id": "c", "rect": {"x": 0, "y": -100, "w": 300, "h": 150}, "image": {"color": "#FFF"},
     "onClick": [{"script": "Recorder", "handler": "Note", "arg": 1}]},
    {"id": "covered", "rect": {"x": 0, "y": -600, "w": 300, "h": 150}, "image": {"color": "#FFF"},
     "onClick": [{"script": "Recorder", "handler": "Note", "arg": 1}]},
    {"id": "cover", "rect": {"x": 0, "y": -600, "w": 600, "h": 400}, "image": {"color": "#000"}},
    {"id": "hidden", "active": false, "rect": {"x": 0, "y": -300, "w": 300, "h": 150},
     "image": {"color": "#FFF"}, "onClick": [{"script": "Recorder", "handler": "Note", "arg": 1}]},
    {"id": "host", "scripts": [{"type": "Recorder"}]}]})";

std::vector<std::string> Keys(const std::vector<desktop::FocusTarget>& targets) {
    std::vector<std::string> keys;
    for (const auto& t : targets) {
        keys.push_back(t.key);
    }
    return keys;
}

class Focus : public testing::Test {
protected:
    void SetUp() override {
        registry_.Add<testsupport::Recorder>("Recorder");
        scene_ = engine::LoadSceneText(kScene, "focus.json", registry_);
    }
    std::vector<desktop::FocusTarget> Targets(bool rtl = false) {
        return desktop::SceneTargets(host::PlaceNodes(scene_->roots()), rtl);
    }

    platform::ScriptRegistry registry_;
    std::unique_ptr<engine::Scene> scene_;
};

}  // namespace

TEST_F(Focus, TargetsAreTheReachableButtonsInReadingOrder) {
    EXPECT_EQ(Keys(Targets()), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(Keys(Targets(true)), (std::vector<std::string>{"b", "a", "c"}));
}

TEST_F(Focus, TabAndShiftTabGoRoundAndAGoneTargetLeavesNothingFocused) {
    desktop::KeyboardFocus focus;
    const auto targets = Targets();
    EXPECT_FALSE(focus.Current(targets));

    focus.Move(targets, true);
    EXPECT_EQ(focus.Current(targets)->key, "a");
    focus.Move(targets, true);
    focus.Move(targets, true);
    EXPECT_EQ(focus.Current(targets)->key, "c");
    focus.Move(targets, true);
    EXPECT_EQ(focus.Current(targets)->key, "a");
    focus.Move(targets, false);
    EXPECT_EQ(focus.Current(targets)->key, "c");

    scene_->Find("c")->SetActive(false);
    const auto fewer = Targets();
    EXPECT_FALSE(focus.Current(fewer));
    focus.Move(fewer, false);
    EXPECT_EQ(focus.Current(fewer)->key, "b");
}
