#include "app/ui_audit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/languages.h"
#include "support/app_host.h"
#include "support/temp_folder.h"

namespace {

// Two buttons on a dark page, the first at (0, 0), 300 x 150 with a dark
// caption on white; `second` is the second button's JSON.
std::string Page(const std::string& second, const std::string& more = "", bool themed = false) {
    return R"({"nodes": [{"id": "page", "image": {"color": "#14181D"}, "children": [
        {"id": "a", "rect": {"x": 0, "y": 0, "w": 300, "h": 150}, "image": {"color": "#FFFFFF"},
         "onClick": [{"script": "select", "handler": "mod1"}],
         "children": [{"id": "aText", "label": {"text": "A", "color": "#14181D", "size": 42}}]},
        )" +
           second + more + R"(],
        "scripts": [{"type": "SelectMod", "name": "select"})" +
           std::string(themed ? R"(, {"type": "SetGameName", "fields": {"one": ["themed"]}})"
                              : "") +
           "]}]}";
}

std::string Button(const std::string& id, int x, int y, int w, int h,
                   const std::string& handler = "mod2", const std::string& extra = "",
                   const std::string& color = "#FFFFFF") {
    return R"({"id": ")" + id + R"(", "rect": {"x": )" + std::to_string(x) + R"(, "y": )" +
           std::to_string(y) + R"(, "w": )" + std::to_string(w) + R"(, "h": )" + std::to_string(h) +
           R"(}, "image": {"color": ")" + color + R"("}, )" + extra +
           R"("onClick": [{"script": "select", "handler": ")" + handler + R"("}]})";
}

std::vector<std::string> Audit(const std::string& json) {
    testsupport::SceneHost scene;
    scene.Load(json);
    std::set<const platform::Node*> hidden;
    for (const platform::Node* n : scene.engine().scene()->NodesInOrder()) {
        if (!n->activeSelf()) {
            hidden.insert(n);
        }
    }
    scene.host().RunFrame();
    return AuditScene(*scene.engine().scene(), hidden);
}

struct Case {
    const char* name;
    std::string scene;
    std::string finding;  // empty: none
};

class UiAudit : public testing::TestWithParam<Case> {};

TEST_P(UiAudit, FindsWhatAPersonCannotReadOrHit) {
    const Case& c = GetParam();

    const std::vector<std::string> found = Audit(c.scene);

    if (c.finding.empty()) {
        EXPECT_TRUE(found.empty()) << found.front();
    } else {
        ASSERT_EQ(found.size(), 1U) << (found.empty() ? "nothing found" : found.back());
        EXPECT_EQ(found.front(), c.finding);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UiAudit,
    testing::Values(
        Case{"Sound", Page(Button("b", 0, -200, 300, 150)), ""},
        Case{"TooLow", Page(Button("b", 0, -200, 300, 140)),
             "b: 300.00 x 140.00 units, below 144.00 each way"},
        Case{"TooClose", Page(Button("b", 0, -170, 300, 150)),
             "a and b: 20.00 units apart, below 24.00"},
        Case{"Overlapping", Page(Button("b", 100, 0, 300, 150)),
             "a and b: -150.00 units apart, below 24.00"},
        // A lit star over an unlit one with the same binding is one control.
        Case{"SameBindingOverlaps", Page(Button("b", 0, 0, 300, 150, "mod1")), ""},
        // Controls of two panels that the file leaves hidden are alternatives.
        Case{
            "AlternativePanels",
            Page(R"({"id": "p1", "active": false, "children": [)" + Button("b", 0, -170, 300, 150) +
                 R"(]}, {"id": "p2", "active": false, "children": [)" +
                 Button("c", 0, -170, 300, 150, "mod3") + "]}"),
            ""},
        // A panel the file hides is a prompt or another page: its controls
        // are not measured against the page's.
        Case{"PromptOverAPage",
             Page(R"({"id": "p1", "active": false, "children": [)" +
                  Button("b", 0, -170, 300, 150) + "]}"),
             ""},
        Case{"SmallText",
             Page(Button("b", 0, -200, 300, 150),
                  R"(, {"id": "note", "label": {"text": "fine print", "size": 36}})"),
             "note: text of 36.00 units, below 42.00"},
        // A caption on its own button.
        Case{"PaleCaption",
             Page(Button("b", 0, -200, 300, 150, "mod2",
                         R"("label": {"text": "B", "color": "#FFFFFF", "size": 42}, )")),
             "b: caption #FFFFFF on #FFFFFF has contrast 1.00:1, below 4.50:1"},
        // The theme paints the button's picture in this build's green: white on it fails.
        Case{"ThemedButton",
             Page(R"({"id": "themed", "rect": {"x": 0, "y": -200, "w": 300, "h": 150},
                      "image": {"color": "#FFFFFF"},
                      "onClick": [{"script": "select", "handler": "mod3"}], "children": [
                      {"id": "themedText", "label": {"text": "C", "color": "#FFFFFF", "size": 42}}]})",
                  "", true),
             "themedText: caption #FFFFFF on #3ACB1C has contrast 2.16:1, below 4.50:1"},
        // Large captions need 3:1 only: white on a dark grey.
        Case{"LargeCaption",
             Page(Button("b", 0, -200, 300, 150, "mod2",
                         R"("label": {"text": "B", "color": "#FFFFFF", "size": 72}, )", "#888888")),
             ""}),
    [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// The audit builds each scene from the check's one reading of its file, in
// every display language: what the file holds by then does not matter, and
// a scene that did not read is passed over.
TEST(AuditContent, AuditsTheScenesAsReadInEveryLanguage) {
    testsupport::TempFolder dir("audit");
    std::filesystem::create_directories(dir.dir() / "scenes");
    dir.Put("scenes/0-page.json", Page(Button("b", 0, -200, 300, 140)));
    dir.Put("scenes/1-broken.json", "{");
    const SceneFiles scenes = ReadSceneFiles(dir.dir(), testsupport::AppRegistry());
    ASSERT_EQ(scenes.size(), 2U);
    EXPECT_EQ(scenes[1].scene, nullptr);
    dir.Put("scenes/0-page.json", Page(Button("b", 0, -200, 300, 150)));

    for (const platform::LanguageRow& row : platform::kDisplayLanguages) {
        EXPECT_EQ(
            AuditContent(dir.dir(), scenes, testsupport::AppRegistry(), {}, nullptr, row.system),
            std::vector<std::string>{platform::Utf8Path(dir.dir() / "scenes" / "0-page.json") +
                                     ": b: 300.00 x 140.00 units, below 144.00 each way"})
            << row.code;
    }
}

TEST(ContrastRatio, RunsFromOneToTwentyOne) {
    EXPECT_DOUBLE_EQ(ContrastRatio({0, 0, 0, 1}, {1, 1, 1, 1}), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio({1, 1, 1, 1}, {0, 0, 0, 1}), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio({0.5F, 0.5F, 0.5F, 1}, {0.5F, 0.5F, 0.5F, 1}), 1.0);
}

}  // namespace
