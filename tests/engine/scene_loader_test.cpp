/*
 * Feeds scene texts and files to the loader and compares what comes back: the exact errors of an
 * unsound scene, or the built nodes of a sound one. The error cases for texts go through Errors(),
 * which loads against a fresh registry and turns a thrown SceneError into a list, empty when the
 * scene loaded. A fault in the scene is expected at its path, a fault in the JSON itself at a byte
 * number. The language cases build one text several times and compare labels, alignments and
 * positions.
 */
#include "engine/scene_loader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "engine/scene_keys.h"
#include "support/recorder.h"
#include "support/temp_folder.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Gives the wiring checks something to fail on: a field that must be set, one that takes only a
// label, a list whose elements need a label or an image, and a handler that takes a bool.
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

// Returns the errors in the order the loader lists them. Only SceneError is caught, so another
// exception escapes and fails the calling test; an empty list therefore means that the scene was
// built.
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
    // A bare node is enough for must, while t enters items by its label and i by its image. The
    // binding finds the script under its type, as no name is given.
    EXPECT_THAT(Errors(R"({"nodes": [
        {"id": "p"}, {"id": "t", "label": {"text": "x"}}, {"id": "i", "image": {"color": "#FFF"}},
        {"id": "l", "scripts": [{"type": "Lists", "fields": {"must": "p", "label": "t", "items": ["t", "i"]}}],
         "onClick": [{"script": "Lists", "handler": "Flag", "arg": true}]}]})"),
                ::testing::IsEmpty());
}

TEST(SceneLoader, DuplicateIdStopsBeforeTheWiringIsChecked) {
    // An unknown script type is an error of its own, as the next case shows. ElementsAre allows
    // exactly one entry, so the duplicate id must have kept the loader from getting to it.
    EXPECT_THAT(Errors(R"({"nodes": [{"id": "p"}, {"id": "p"},
        {"id": "l", "scripts": [{"type": "Nope"}]}]})"),
                ElementsAre("s.json: /nodes/1/id: node id \"p\" is used twice"));
}

TEST(SceneLoader, ListsEveryWiringErrorWithFileAndPosition) {
    // The errors inside fields come sorted by key (items, label, wrong), though the text has label
    // first. The unset must has no place in the text, so it is reported at fields itself, after
    // the keys that are there. ElementsAre compares this order too, so reordering the loader's
    // checks fails here.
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

// The loader reads every key of the list (src/engine/scene_keys.json) where
// the list puts it: a listed key is never "unknown", and a value of the wrong
// kind is refused at the key's own position, so a key listed but left unread
// fails here.
TEST(SceneLoader, ReadsEveryKeyOfTheList) {
    // Where each place sits in a scene ("@" is the key), and its position.
    const std::map<std::string_view, std::pair<std::string, std::string>> places = {
        {"scene", {R"({"nodes": [], @})", ""}},
        {"node", {R"({"nodes": [{@}]})", "/nodes/0"}},
        {"rect", {R"({"nodes": [{"rect": {@}}]})", "/nodes/0/rect"}},
        {"image", {R"({"nodes": [{"image": {@}}]})", "/nodes/0/image"}},
        {"rawImage", {R"({"nodes": [{"rawImage": {@}}]})", "/nodes/0/rawImage"}},
        {"label", {R"({"nodes": [{"label": {@}}]})", "/nodes/0/label"}},
        {"script", {R"({"nodes": [{"scripts": [{@}]}]})", "/nodes/0/scripts/0"}},
        {"binding", {R"({"nodes": [{"onClick": [{@}]}]})", "/nodes/0/onClick/0"}},
    };
    using engine::scene_keys::Value;
    // Gives a value of a kind the key has to refuse: text where a flag or number belongs, a number
    // where text, a colour, an object or a list belongs. Any has no wrong kind and just gets some
    // nested data.
    const auto wrong = [](Value v) -> std::string {
        switch (v) {
            case Value::Flag:
            case Value::Number: return R"("x")";
            case Value::Text:
            case Value::Colour:
            case Value::Object:
            case Value::List: return "5";
            case Value::Any: return "[1, {}]";
        }
        return "";
    };
    std::size_t keys = 0;
    engine::scene_keys::ForEachPlace([&](auto place) {
        const auto it = places.find(place.place);
        // A failure here leaves only this call of the lambda, not the test, and it keeps the end
        // iterator from being dereferenced below.
        ASSERT_NE(it, places.end()) << "no scene here for the place \"" << place.place << "\"";
        const auto& [scene, at] = it->second;
        for (const auto& key : place.all) {
            ++keys;
            std::string text = scene;
            // For the place rect and a numeric key x the text becomes {"nodes": [{"rect": {"x":
            // "x"}}]}, and the error is expected at /nodes/0/rect/x.
            text.replace(text.find('@'), 1,
                         "\"" + std::string(key.name) + "\": " + wrong(key.value));
            const auto errors = Errors(text);
            EXPECT_THAT(errors, Not(Contains(HasSubstr("unknown key")))) << text;
            if (key.value != Value::Any) {
                // The closing colon ends the key, so an error at a longer key with the same start
                // does not count. Contains allows further errors beside the expected one.
                const std::string position = "s.json: " + at + "/" + std::string(key.name) + ": ";
                EXPECT_THAT(errors, Contains(::testing::StartsWith(position))) << text;
            }
        }
    });
    // With an empty list none of the checks above would have run, and the test would pass for
    // nothing.
    EXPECT_GT(keys, 0U);
}

// Whatever the bytes, a scene is built or refused with the file, a position
// and what is wrong; nothing escapes as another kind of error.
struct BadText {
    std::string name;
    std::string text;
    std::string error;

    // GoogleTest finds this through the argument's type and shows a case by its name instead of by
    // the raw bytes of the struct.
    friend void PrintTo(const BadText& b, std::ostream* os) { *os << b.name; }
};

class SceneLoaderBadText : public ::testing::TestWithParam<BadText> {};

TEST_P(SceneLoaderBadText, IsRefusedWithItsPosition) {
    EXPECT_THAT(Errors(GetParam().text), ElementsAre(GetParam().error));
}

// Writes open depth times, then close depth times: Nested("[", "]", 2) is "[[]]". With an empty
// close it only repeats open, which the table uses to spell the position of a deep node.
std::string Nested(const std::string& open, const std::string& close, int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) {
        s += open;
    }
    for (int i = 0; i < depth; ++i) {
        s += close;
    }
    return s;
}

// Bytes count from 1: the truncated text has 21, so its end is reported at byte 22. BytesAfterANul
// passes its length, 19 (13 for the document, 1 for the NUL, 5 for the rest), because a plain
// literal would end at the NUL. 1e300 fits a double but not a float, so it gets through the parser
// and is refused by its path. The top node is level 1, so the first one refused, at level 101,
// lies 100 steps of /children/0 below it.
INSTANTIATE_TEST_SUITE_P(
    Table, SceneLoaderBadText,
    ::testing::Values(
        BadText{"NumberTooLarge", R"({"nodes": [{"rect": {"x": 1e400}}]})",
                "s.json: byte 31: not valid JSON: [json.exception.out_of_range.406] number "
                "overflow parsing '1e400'"},
        BadText{"NumberTooSmall", R"({"nodes": [], "comment": [-1e400]})",
                "s.json: byte 32: not valid JSON: [json.exception.out_of_range.406] number "
                "overflow parsing '-1e400'"},
        BadText{"Truncated", R"({"nodes": [{"id": "a")",
                "s.json: byte 22: not valid JSON: [json.exception.parse_error.101] parse error at "
                "line 1, column 22: syntax error while parsing object - unexpected end of input; "
                "expected '}'"},
        BadText{"Empty", "",
                "s.json: byte 1: not valid JSON: [json.exception.parse_error.101] parse error at "
                "line 1, column 1: syntax error while parsing value - unexpected end of input; "
                "expected '[', '{', or a literal"},
        BadText{"BadUtf8", "{\"nodes\": [{\"label\": {\"text\": \"caf\xC3\"}}]}",
                "s.json: byte 36: not valid JSON: [json.exception.parse_error.101] parse error at "
                "line 1, column 36: syntax error while parsing value - invalid string: "
                "ill-formed UTF-8 byte; last read: '\"caf\xC3\"'"},
        BadText{"LoneSurrogate", R"({"nodes": [{"id": "\udc00"}]})",
                "s.json: byte 25: not valid JSON: [json.exception.parse_error.101] parse error at "
                "line 1, column 25: syntax error while parsing value - invalid string: surrogate "
                "U+DC00..U+DFFF must follow U+D800..U+DBFF; last read: '\"\\udc00'"},
        BadText{"TrailingText", R"({"nodes": []} x)",
                "s.json: byte 15: not valid JSON: [json.exception.parse_error.101] parse error at "
                "line 1, column 15: syntax error while parsing value - invalid literal; last "
                "read: '\"nodes\": []} x'; expected end of input"},
        BadText{"BytesAfterANul", std::string("{\"nodes\": []}\0 junk", 19),
                "s.json: byte 14: not valid JSON: a NUL byte after the document; nothing may "
                "follow it"},
        BadText{"LayoutNumberBeyondFloat", R"({"nodes": [{"rect": {"x": 1e300}}]})",
                "s.json: /nodes/0/rect/x: is out of range"},
        BadText{"NodesNestedTooDeep",
                R"({"nodes": [)" + Nested(R"({"children": [)", "]}", 200000) + "]}",
                "s.json: /nodes/0" + Nested("/children/0", "", 100) +
                    ": nodes nest deeper than 100 levels"}),
    [](const auto& test) { return test.param.name; });

TEST(SceneLoader, DeepNestingOutsideTheNodesIsOnlyData) {
    // The limit of 100 levels counts nodes, not brackets. Reading 200000 open arrays must not use
    // up the stack either, nor may destroying the parsed value.
    EXPECT_THAT(Errors(R"({"nodes": [], "comment": )" + Nested("[", "]", 200000) + "}"),
                ::testing::IsEmpty());
}

namespace {

// The title has Russian and Arabic texts and no others; about and end have none and differ in
// alignment. The text has to keep its first 11 characters, {"nodes": [, because the case that
// builds a kept scene cuts them off and puts its own start there.
constexpr const char* kCaptions = R"({"nodes": [
    {"id": "title", "label": {"text": "Back", "texts": {"ru": "Назад", "ar": "رجوع"}}},
    {"id": "about", "label": {"text": "About", "align": "left"}},
    {"id": "end", "label": {"text": "End", "align": "right"}}]})";

struct Built {
    std::string title;
    std::string about;
    platform::TextAlign aboutAlign;
    platform::TextAlign endAlign;
};

Built BuildIn(platform::SystemLanguage language) {
    platform::ScriptRegistry registry;
    const auto scene = engine::LoadSceneText(kCaptions, "s.json", registry, language);
    return Built{scene->Find("title")->label->text, scene->Find("about")->label->text,
                 scene->Find("about")->label->align, scene->Find("end")->label->align};
}

}  // namespace

// A label's text in the language the scene is built in; English where it has
// none. Arabic lays out mirrored: from the right, and what ends at the right
// ends at the left.
TEST(SceneLoader, BuildsLabelsInTheDisplayLanguage) {
    using L = platform::SystemLanguage;
    using A = platform::TextAlign;

    const Built english = BuildIn(L::English);
    const Built russian = BuildIn(L::Russian);
    const Built spanish = BuildIn(L::Spanish);
    const Built arabic = BuildIn(L::Arabic);
    const Built german = BuildIn(L::German);

    EXPECT_EQ(english.title, "Back");
    EXPECT_EQ(russian.title, "Назад");
    EXPECT_EQ(spanish.title, "Back");  // no Spanish text: the English one
    EXPECT_EQ(arabic.title, "رجوع");
    EXPECT_EQ(german.title, "Back");
    // Without an Arabic text the English one stays, yet the alignment is still mirrored.
    EXPECT_EQ(arabic.about, "About");
    EXPECT_EQ(russian.aboutAlign, A::Left);
    EXPECT_EQ(arabic.aboutAlign, A::Right);
    EXPECT_EQ(arabic.endAlign, A::Left);
    EXPECT_EQ(russian.endAlign, A::Right);
}

// A right-to-left page is the mirror image of the file's: centres change
// side within their parents, fills start at the right, and only the pictures
// marked as showing a direction are drawn mirrored.
TEST(SceneLoader, MirrorsARightToLeftPage) {
    // Mirroring flips the sign of x and leaves y alone: row goes from 100 to -100, first from -200
    // to 200 and arrow from 200 to -200, so the two children change places.
    constexpr const char* kPage = R"({"nodes": [
        {"id": "row", "rect": {"x": 100, "y": 50, "w": 600, "h": 200}, "children": [
            {"id": "first", "rect": {"x": -200, "y": 0, "w": 100, "h": 100},
             "image": {"sprite": "pictures/addon1_icon.png"}},
            {"id": "arrow", "rect": {"x": 200, "y": 0, "w": 100, "h": 100},
             "image": {"sprite": "pictures/glyph_back.png", "directional": true}}]}]})";
    platform::ScriptRegistry registry;
    using L = platform::SystemLanguage;

    const auto ltr = engine::LoadSceneText(kPage, "s.json", registry, L::English);
    const auto rtl = engine::LoadSceneText(kPage, "s.json", registry, L::Arabic);

    EXPECT_EQ(ltr->Find("row")->rect->position.x, 100.0F);
    EXPECT_EQ(ltr->Find("first")->rect->position.x, -200.0F);
    EXPECT_FALSE(ltr->Find("arrow")->image->rightToLeft);
    EXPECT_TRUE(ltr->Find("arrow")->image->directional);
    EXPECT_EQ(rtl->Find("row")->rect->position.x, -100.0F);
    EXPECT_EQ(rtl->Find("row")->rect->position.y, 50.0F);
    EXPECT_EQ(rtl->Find("first")->rect->position.x, 200.0F);
    EXPECT_EQ(rtl->Find("arrow")->rect->position.x, -200.0F);
    // rightToLeft follows the language and directional the file. In Arabic this picture has the
    // first without the second, which is how an unmarked picture is told from one to be drawn
    // mirrored.
    EXPECT_TRUE(rtl->Find("first")->image->rightToLeft);
    EXPECT_FALSE(rtl->Find("first")->image->directional);
    EXPECT_TRUE(rtl->Find("arrow")->image->directional);
    EXPECT_THAT(Errors(R"({"nodes": [{"id": "a", "image": {"directional": 1}}]})"),
                ElementsAre(testing::HasSubstr("/nodes/0/image/directional")));
}

// A scene read once is built in any language as loading its text in that
// language builds it, long after the text itself is gone; an unsound scene
// keeps nothing to build.
TEST(SceneLoader, AReadSceneBuildsInEveryLanguageAsALoadDoes) {
    platform::ScriptRegistry registry;
    std::shared_ptr<const engine::CheckedScene> kept;
    {
        std::string text =
            R"({"nodes": [{"id": "row", "rect": {"x": -40, "y": 5, "w": 30, "h": 8}},)" +
            std::string(kCaptions).substr(11);
        kept = engine::ReadSceneText(text, "s.json", registry).scene;
        // Overwrites the characters before the string is freed, so a kept scene still pointing
        // into them would read x's instead of passing by luck.
        text.assign(text.size(), 'x');
    }
    ASSERT_NE(kept, nullptr);
    // One kept scene serves all the languages in turn, so a build that altered it, say by flipping
    // the row's x in place, would spoil the next one.
    for (const platform::LanguageRow& row : platform::kDisplayLanguages) {
        const Built loaded = BuildIn(row.system);
        const auto scene = kept->Build(row.system);
        EXPECT_EQ(scene->Find("title")->label->text, loaded.title) << row.code;
        EXPECT_EQ(scene->Find("about")->label->align, loaded.aboutAlign) << row.code;
        EXPECT_EQ(scene->Find("end")->label->align, loaded.endAlign) << row.code;
        EXPECT_EQ(scene->Find("row")->rect->position.x,
                  platform::RightToLeft(row.system) ? 40.0F : -40.0F)
            << row.code;
    }
    EXPECT_EQ(engine::ReadSceneText(R"({"nodes": [{"id": 3}]})", "s.json", registry).scene,
              nullptr);
    EXPECT_EQ(engine::ReadSceneText("{", "s.json", registry).scene, nullptr);
}

TEST(SceneLoader, RefusesTextsOfNoDisplayLanguage) {
    EXPECT_THAT(
        Errors(
            R"({"nodes": [{"id": "a", "label": {"text": "x", "texts": {"de": "y", "ru": 3}}}]})"),
        ElementsAre("s.json: /nodes/0/label/texts/de: not a language: ru, es, pt or ar",
                    "s.json: /nodes/0/label/texts/ru: must be text"));
    EXPECT_THAT(
        Errors(R"({"nodes": [{"id": "a", "label": {"text": "x", "texts": "y"}}]})"),
        ElementsAre("s.json: /nodes/0/label/texts: must be an object of texts by language"));
}

// A scene file is read only when it is a regular file of at most
// kMaxSceneFile bytes: a folder would abort the read, a huge file never end
// (FIFOs and devices: scene_loader_posix_test.cpp).
TEST(SceneLoader, ReadsOnlyASmallRegularFile) {
    const testsupport::TempFolder folder("scene-files");
    const std::filesystem::path& dir = folder.dir();
    // A folder named like a scene file, so it cannot be the extension that gets it refused.
    std::filesystem::create_directories(dir / "3-d.json");
    // The temporary stream closes at the end of this statement, so its two bytes are in the file
    // before resize_file extends it.
    std::ofstream(dir / "large.json") << "{}";
    std::filesystem::resize_file(dir / "large.json", engine::kMaxSceneFile + 1);
    platform::ScriptRegistry registry;
    struct FileCase {
        const char* name;
        const char* error;
    };

    for (const FileCase& c : {FileCase{"3-d.json", "3-d.json: is a folder, not a file"},
                              FileCase{"large.json", "large.json: is larger than 64 MiB"}}) {
        const std::string path = (dir / c.name).string();

        EXPECT_THAT(engine::CheckSceneFile(path, registry), ElementsAre(HasSubstr(c.error)));
        EXPECT_THROW(engine::LoadSceneFile(path, registry), engine::SceneError);
    }
}
