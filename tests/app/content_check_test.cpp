#include "app/content_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "config/doduvezer.h"
#include "engine/scene_loader.h"
#include "support/app_host.h"
#include "support/slashed.h"
#include "support/temp_folder.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// A content folder whose record and scene are given as text, its own
// packaged-files folder.
std::string Check(const std::string& record, const std::string& scene) {
    testsupport::TempFolder dir("content-check");
    std::filesystem::create_directories(dir / "scenes");
    dir.Put("catalogue.json", record);
    dir.Put("scenes/0-start.json", scene);
    std::ostringstream out;
    CheckContent(dir.path(), testsupport::AppRegistry(), out);
    // Names without the folder, which changes from run to run.
    std::string text = testsupport::Slashed(out.str());
    const std::string folder = testsupport::Slashed(dir.path()) + "/";
    for (std::size_t at; (at = text.find(folder)) != std::string::npos;) {
        text.erase(at, folder.size());
    }
    return text;
}

}  // namespace

TEST(ContentCheck, BadJsonInTheRecordOrASceneIsAFaultWithItsPosition) {
    EXPECT_THAT(Check(R"({"record": {"TESTADS": 1e400}})", R"({"nodes": []})"),
                HasSubstr("catalogue.json: byte 28: not valid JSON: "
                          "[json.exception.out_of_range.406] number overflow parsing '1e400'\n"));
    EXPECT_THAT(Check(R"({"record": {)", R"({"nodes": []})"),
                HasSubstr("catalogue.json: byte 13: not valid JSON: "
                          "[json.exception.parse_error.101] parse error at line 1, column 13: "));
    EXPECT_THAT(Check(R"({"record": {}})", R"({"nodes": [{"rect": {"x": -1e400}}]})"),
                HasSubstr("scene: scenes/0-start.json: byte 32: not valid JSON: "
                          "[json.exception.out_of_range.406] number overflow parsing '-1e400'\n"));
}

TEST(ContentCheck, DeeplyNestedSceneIsAFaultNotACrash) {
    std::string scene = R"({"nodes": [)";
    for (int i = 0; i < 100000; ++i) {
        scene += R"({"image": {"sprite": "p.png"}, "children": [)";
    }
    for (int i = 0; i < 100000; ++i) {
        scene += "]}";
    }
    scene += "]}";

    EXPECT_THAT(Check(R"({"record": {}})", scene),
                HasSubstr(": nodes nest deeper than 100 levels\n"));
}

TEST(ContentCheck, ACaptionWithoutOneOfTheLanguagesIsAFault) {
    const std::string out = Check(R"({"record": {}})", R"({"nodes": [
        {"id": "a", "label": {"text": "Back", "texts": {"ru": "Назад", "es": "Atrás", "pt": "Voltar"}}},
        {"id": "b", "label": {"text": ""}},
        {"id": "c", "label": {"text": "Exit"}},
        {"id": "d", "children": [{"label": {"text": "Go",
            "texts": {"ru": "Да", "es": "", "pt": "Ir", "ar": "اذهب"}}}]}]})");

    EXPECT_THAT(out, HasSubstr("scenes/0-start.json: /nodes/0/label/texts: \"Back\" has no Arabic "
                               "text (\"ar\")\n"));
    EXPECT_THAT(out, Not(HasSubstr("/nodes/1/label")));  // an empty text is a script's to set
    EXPECT_THAT(out, HasSubstr("/nodes/2/label/texts: \"Exit\" has no Russian text (\"ru\")\n"));
    EXPECT_THAT(out, HasSubstr("/nodes/2/label/texts: \"Exit\" has no Arabic text (\"ar\")\n"));
    EXPECT_THAT(out, HasSubstr("/nodes/3/children/0/label/texts: \"Go\" has no Spanish text "
                               "(\"es\")\n"));
    EXPECT_THAT(out, Not(HasSubstr("\"Go\" has no Russian")));
}

// Each display language, left out, left empty or given as a number, in a
// caption that has every other: each is a fault named by its language.
TEST(ContentCheck, EveryLanguageOfACaptionIsNeededAndNoneMayBeEmpty) {
    const auto& languages = engine::kLabelLanguages;
    for (const platform::LanguageRow& l : languages) {
        const std::string code(l.code);
        const std::string missing = "/nodes/0/label/texts: \"Back\" has no " +
                                    std::string(l.englishName) + " text (\"" + code + "\")\n";
        const std::pair<const char*, std::string> cases[] = {
            {"", missing},
            {R"("")", missing},
            {"7", "/nodes/0/label/texts/" + code + ": must be text\n"}};
        for (const auto& [given, fault] : cases) {
            std::string texts;
            for (const platform::LanguageRow& other : languages) {
                const std::string value = &other == &l ? std::string(given) : R"("x")";
                if (!value.empty()) {
                    texts += std::string(texts.empty() ? "" : ", ") + "\"" +
                             std::string(other.code) + "\": " + value;
                }
            }
            SCOPED_TRACE(texts);

            const std::string out = Check(
                R"({"record": {}})",
                R"({"nodes": [{"id": "a", "label": {"text": "Back", "texts": {)" + texts + "}}}]}");

            EXPECT_THAT(out, HasSubstr(fault));
            EXPECT_EQ(out.find("/nodes/0/label"), out.rfind("/nodes/0/label")) << out;
        }
    }
}

// What would have aborted or hung the check: a scene number beyond an int, a
// folder where a scene file or the record belongs (FIFOs:
// content_check_posix_test.cpp). Each is a fault named with its file.
TEST(ContentCheck, AFileThatIsNotASmallRegularFileIsAFaultNotAHang) {
    testsupport::TempFolder dir("content-check-files");
    std::filesystem::create_directories(dir / "scenes/3-d.json");
    dir.Put("scenes/0-start.json", R"({"nodes": []})");
    dir.Put("scenes/99999999999-big.json", R"({"nodes": []})");
    std::filesystem::create_directories(dir / "catalogue.json");
    std::ostringstream out;

    const int errors = CheckContent(dir.path(), testsupport::AppRegistry(), out);

    const std::string text = testsupport::Slashed(out.str());
    EXPECT_EQ(errors, 4) << text;
    EXPECT_THAT(text, HasSubstr("catalogue.json: is a folder, not a file\n"));
    EXPECT_THAT(text, HasSubstr("phrases.json: missing\n"));
    EXPECT_THAT(text, HasSubstr("scenes/99999999999-big.json: scene number 99999999999 is beyond "
                                "2147483647\n"));
    EXPECT_THAT(text, HasSubstr("scenes/3-d.json: is a folder, not a file\n"));
}

// The stand-ins' phrases are read as the app reads them: a gap names the
// phrase and the language.
TEST(ContentCheck, APhraseWithoutATextInALanguageIsAFault) {
    testsupport::TempFolder dir("content-check-phrases");
    std::filesystem::copy(CATALOGUE_CONTENT, dir.path(), std::filesystem::copy_options::recursive);
    const std::string file = dir / "phrases.json";
    std::string text;
    {
        std::ifstream in(file, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string arabic = R"("ar": "قبول")";
    const auto at = text.find(arabic);
    ASSERT_NE(at, std::string::npos);
    dir.Put("phrases.json", text.replace(at, arabic.size(), R"("ar": "")"));
    std::ostringstream out;

    const int errors = CheckContent(dir.path(), testsupport::AppRegistry(), out);

    EXPECT_EQ(errors, 1) << out.str();
    EXPECT_THAT(out.str(),
                HasSubstr(file + R"(: phrase 2 ("Accept") has an empty text in "ar" (Arabic))"));
}

TEST(ContentCheck, ARecordOrSceneWithBytesAfterANulIsRefused) {
    using namespace std::string_literals;

    EXPECT_THAT(Check(R"({"record": {}})"s + '\0' + "junk", R"({"nodes": []})"),
                HasSubstr("catalogue.json: byte 15: not valid JSON: a NUL byte"));
    EXPECT_THAT(Check(R"({"record": {}})", R"({"nodes": []})"s + '\0' + "junk"),
                HasSubstr("scenes/0-start.json: byte 14: not valid JSON: a NUL byte"));
}

namespace {

// What the game takes with a warning is said as one, and counts as no fault:
// the check passes the folder, as the build does.
TEST(ContentCheck, AWarningIsSaidAndPassed) {
    testsupport::TempFolder dir("content-check-warning");
    std::filesystem::copy(CATALOGUE_CONTENT, dir.path(), std::filesystem::copy_options::recursive);
    const auto manifest = std::filesystem::path(dir.path()) / "packs/addon4/manifest.json";
    std::string text;
    {
        std::ifstream in(manifest, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::ofstream(manifest, std::ios::binary) << "\xEF\xBB\xBF" << text;
    std::ostringstream out;

    const int errors = CheckContent(dir.path(), testsupport::AppRegistry(), out);

    EXPECT_EQ(errors, 0) << out.str();
    EXPECT_THAT(testsupport::Slashed(out.str()),
                HasSubstr("warning: " + testsupport::Slashed(platform::Utf8Path(manifest)) +
                          ": the manifest starts with a byte-order mark, which some "
                          "tools refuse"));
}

}  // namespace

// The contrast is measured with this build's colours; a folder whose record
// holds others is told so, from the one reading of its record.
TEST(ContentCheck, SaysWhenTheFolderColoursAreNotTheBuilds) {
    const std::string ours = std::string(R"({"record": {"ButtonColor": ")") +
                             std::string(doduvezer::ButtonColor) + R"(", "TitleColor": ")" +
                             std::string(doduvezer::TitleColor) + R"("}})";
    const std::string other = R"({"record": {"ButtonColor": "#000000", "TitleColor": ")" +
                              std::string(doduvezer::TitleColor) + R"("}})";
    const std::string scene = R"({"nodes": []})";

    EXPECT_THAT(Check(ours, scene), Not(HasSubstr("contrast measured with")));
    EXPECT_THAT(Check(other, scene), HasSubstr("note: contrast measured with this build's "
                                               "ButtonColor"));
    EXPECT_THAT(Check(R"({"record": {"ButtonColor": 7}})", scene),
                HasSubstr("note: contrast measured with"));
}
