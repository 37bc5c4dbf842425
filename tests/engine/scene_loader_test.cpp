#include "engine/scene_loader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/recorder.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

class Lists : public platform::Script {
public:
    static void Describe(platform::ClassBuilder<Lists>& b) {
        b.Field("must", &Lists::must, platform::Need::Required)
            .Field("label", &Lists::label)
            .List("items", &Lists::items, platform::ElementRule::LabelOrImage)
            .Handler("Flag", &Lists::Flag);
    }
    void Flag(bool) {}
    platform::Panel must;
    platform::Label label;
    std::vector<platform::Panel> items;
};

std::vector<std::string> Errors(const std::string& text) {
    platform::ScriptRegistry registry;
    registry.Add<testsupport::Recorder>("Recorder");
    registry.Add<Lists>("Lists");
    try {
        engine::LoadSceneText(text, "s.json", registry);
    } catch (const engine::SceneError& e) {
        return e.errors();
    }
    return {};
}

}  // namespace

TEST(SceneLoader, SoundSceneLoadsWithoutErrors) {
    EXPECT_THAT(Errors(R"({"nodes": [
        {"id": "p"}, {"id": "t", "label": {"text": "x"}}, {"id": "i", "image": {"color": "#FFF"}},
        {"id": "l", "scripts": [{"type": "Lists", "fields": {"must": "p", "label": "t", "items": ["t", "i"]}}],
         "onClick": [{"script": "Lists", "handler": "Flag", "arg": true}]}]})"),
                ::testing::IsEmpty());
}

TEST(SceneLoader, DuplicateIdStopsBeforeTheWiringIsChecked) {
    EXPECT_THAT(Errors(R"({"nodes": [{"id": "p"}, {"id": "p"},
        {"id": "l", "scripts": [{"type": "Nope"}]}]})"),
                ElementsAre("s.json: /nodes/1/id: node id \"p\" is used twice"));
}

TEST(SceneLoader, ListsEveryWiringErrorWithFileAndPosition) {
    const auto wiring = Errors(R"({"nodes": [
        {"id": "p"},
        {"id": "l", "scripts": [
            {"type": "Nope"},
            {"type": "Lists", "fields": {"label": "p", "wrong": "p", "items": ["p", "ghost"]}}],
         "onClick": [{"script": "Lists", "handler": "Flag", "arg": 3},
                     {"script": "Lists", "handler": "Missing"},
                     {"script": "nobody", "handler": "Flag"}]}]})");
    EXPECT_THAT(
        wiring,
        ElementsAre(
            "s.json: /nodes/1/scripts/0/type: unknown script type \"Nope\"",
            "s.json: /nodes/1/scripts/1/fields/items/0: node \"p\" has neither label nor image",
            "s.json: /nodes/1/scripts/1/fields/items/1: no node with id \"ghost\"",
            "s.json: /nodes/1/scripts/1/fields/label: node \"p\" is not a label",
            "s.json: /nodes/1/scripts/1/fields/wrong: Lists has no field \"wrong\"",
            "s.json: /nodes/1/scripts/1/fields: Lists.must is required but not set",
            "s.json: /nodes/1/onClick/0/arg: Lists.Flag takes true/false",
            "s.json: /nodes/1/onClick/1/handler: Lists has no handler \"Missing\"",
            "s.json: /nodes/1/onClick/2/script: no script named \"nobody\" in this scene"));
}

TEST(SceneLoader, BadJsonAndBadShapesAreRefused) {
    EXPECT_THAT(Errors("{\"nodes\": ["), ElementsAre(HasSubstr("not valid JSON")));
    EXPECT_THAT(Errors(R"({"nodes": [{"id": "a", "colour": 1, "label": {"color": "red"}}]})"),
                ElementsAre("s.json: /nodes/0/colour: unknown key \"colour\"",
                            "s.json: /nodes/0/label/color: not a colour: \"red\""));
}
