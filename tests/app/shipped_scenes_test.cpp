#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "app/content_check.h"
#include "app/ui_audit.h"
#include "support/app_host.h"

namespace {

void CollectTypes(const nlohmann::json& node, std::set<std::string>& out) {
    if (!node.is_object()) {
        return;
    }
    if (auto it = node.find("scripts"); it != node.end()) {
        for (const auto& s : *it) {
            out.insert(s.at("type").get<std::string>());
        }
    }
    for (const char* list : {"nodes", "children"}) {
        if (auto it = node.find(list); it != node.end()) {
            for (const auto& c : *it) {
                CollectTypes(c, out);
            }
        }
    }
}

}  // namespace

// Every script of the app has a role in the shipped scenes, but the download
// demonstration, which no scene places.
TEST(ShippedScenes, PlaceEveryScriptButTheDownloadDemonstration) {
    std::set<std::string> placed;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(CATALOGUE_CONTENT) / "scenes")) {
        std::ifstream in(entry.path());
        CollectTypes(nlohmann::json::parse(in), placed);
    }

    for (const std::string& name : testsupport::AppRegistry().names()) {
        if (name == "OpenFileExample") {
            EXPECT_FALSE(placed.contains(name)) << name << " is placed in a shipped scene";
        } else {
            EXPECT_TRUE(placed.contains(name)) << name << " is in no shipped scene";
        }
    }
}

// Every control of the shipped scenes, as built in each display language and
// coloured by the theme with this build's record, is big enough, apart
// enough and readable; and every caption has its five languages.
TEST(ShippedScenes, ControlsAreLargeApartAndReadable) {
    UiFigures figures;

    std::vector<std::string> found;
    const SceneFiles scenes = ReadSceneFiles(CATALOGUE_CONTENT, testsupport::AppRegistry());
    for (const platform::LanguageRow& row : platform::kDisplayLanguages) {
        const platform::SystemLanguage language = row.system;
        for (const auto& f : AuditContent(CATALOGUE_CONTENT, scenes, testsupport::AppRegistry(), {},
                                          &figures, language)) {
            found.push_back(std::string(platform::Name(language)) + ": " + f);
        }
    }

    EXPECT_TRUE(found.empty()) << [&] {
        std::string all;
        for (const auto& f : found) {
            all += f + "\n";
        }
        return all;
    }();
    EXPECT_GT(figures.controls, 5 * 40);
    std::ostringstream check;
    EXPECT_EQ(CheckContent(CATALOGUE_CONTENT, testsupport::AppRegistry(), check), 0) << check.str();
    std::cout << "controls " << figures.controls << ", smallest side " << figures.smallestControl
              << ", closest gap " << figures.closestGap << ", smallest text "
              << figures.smallestText << ", captions " << figures.captions << ", lowest contrast "
              << figures.lowestContrast << " (" << figures.lowestContrastAt << ")\n";
}
