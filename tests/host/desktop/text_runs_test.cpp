#include "host/desktop/text_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/languages.h"

namespace {

using desktop::BaseDirection;
using desktop::FontFace;
using desktop::TextRun;

const FontFace kLatin = 0;
const FontFace kArabic = platform::RowOf(platform::DisplayLanguage::Arabic).typeface;

struct RunCase {
    const char* name;
    std::string text;
    std::vector<TextRun> visual;  // left to right
};

void PrintTo(const RunCase& c, std::ostream* os) {
    *os << c.name;
}

class SplitRuns : public testing::TestWithParam<RunCase> {};

TEST_P(SplitRuns, GivesRunsInVisualOrderWithAFontEach) {
    const RunCase& c = GetParam();

    const std::vector<TextRun> runs = desktop::SplitRuns(c.text);

    ASSERT_EQ(runs.size(), c.visual.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].text, c.visual[i].text) << "run " << i;
        EXPECT_EQ(runs[i].rtl, c.visual[i].rtl) << "run " << i;
        EXPECT_EQ(runs[i].face, c.visual[i].face) << "run " << i;
    }
}

// "مرحبا" hello, "كيف حالك" how are you, "السعر" the price, "دولار" dollar.
INSTANTIATE_TEST_SUITE_P(
    Texts, SplitRuns,
    testing::Values(
        RunCase{"Latin", "Dungeon Craft", {{"Dungeon Craft", false, kLatin}}},
        RunCase{"Cyrillic", "Анимация игрока", {{"Анимация игрока", false, kLatin}}},
        RunCase{"Arabic", "كيف حالك", {{"كيف حالك", true, kArabic}}},
        RunCase{"ArabicWithALatinName",
                "مرحبا Steve كيف",
                {{" كيف", true, kArabic}, {"Steve", false, kLatin}, {"مرحبا ", true, kArabic}}},
        RunCase{"ArabicWithANumber",
                "السعر 25 دولار",
                {{" دولار", true, kArabic}, {"25", false, kLatin}, {"السعر ", true, kArabic}}},
        RunCase{"LatinWithAnArabicWord",
                "Hello مرحبا world",
                {{"Hello ", false, kLatin}, {"مرحبا", true, kArabic}, {" world", false, kLatin}}},
        RunCase{"ArabicWithTwoLatinWords",
                "مرحبا PvP set",
                {{"PvP set", false, kLatin}, {"مرحبا ", true, kArabic}}},
        // "تم الحفظ في" saved in, "المجلد" the folder, "هنا" here, "الحجم" the size,
        // "فقط" only, "افتحه باستخدام" open it with.
        RunCase{"ArabicWithAPathAndTheFullStopAfterIt",
                "تم الحفظ في /data/org.example.",
                {{".", true, kLatin},
                 {"/data/org.example", false, kLatin},
                 {"تم الحفظ في ", true, kArabic}}},
        RunCase{"ArabicWithAPathWithASpace",
                "المجلد /home/my files/ هنا",
                {{" هنا", true, kArabic},
                 {"/home/my files/", false, kLatin},
                 {"المجلد ", true, kArabic}}},
        RunCase{"ArabicWithAnAddress",
                "تعذّر https://example.org/a?b=1",
                {{"https://example.org/a?b=1", false, kLatin}, {"تعذّر ", true, kArabic}}},
        RunCase{"ArabicWithANumberAndItsUnit",
                "الحجم 12 MB فقط",
                {{" فقط", true, kArabic}, {"12 MB", false, kLatin}, {"الحجم ", true, kArabic}}},
        RunCase{"ArabicWithTheGamesNameAndAFileName",
                "افتحه باستخدام Minecraft: 1Detailed.mcpack.",
                {{".", true, kLatin},
                 {"Minecraft: 1Detailed.mcpack", false, kLatin},
                 {"افتحه باستخدام ", true, kArabic}}},
        RunCase{"AnIsolateGivenIsKeptAndItsMarksAreNotDrawn",
                "في \u2068/x \u0645\u2069.",
                {{".", true, kLatin},
                 {"/x ", false, kLatin},
                 {"\u0645", true, kArabic},
                 {"في ", true, kArabic}}},
        RunCase{
            "LatinWithAPathAsItIs", "Saved in /data/x.", {{"Saved in /data/x.", false, kLatin}}},
        RunCase{"Empty", "", {}}),
    [](const testing::TestParamInfo<RunCase>& i) { return std::string(i.param.name); });

TEST(SplitRuns, KeepsEveryByteOfBrokenUtf8) {
    const std::string bad =
        "ab\xC3(\xFF"
        "cd";

    const auto runs = desktop::SplitRuns(bad);

    std::string joined;
    for (const auto& r : runs) {
        joined += r.text;
    }
    EXPECT_EQ(joined, bad);
}

TEST(SplitRuns, AForcedDirectionOverridesTheFirstLetter) {
    const auto runs = desktop::SplitRuns("abc مرحبا", BaseDirection::RightToLeft);

    ASSERT_EQ(runs.size(), 2U);
    EXPECT_EQ(runs[0].text, " مرحبا");
    EXPECT_EQ(runs[1].text, "abc");
}

TEST(ParagraphDirection, FollowsTheFirstStrongLetter) {
    EXPECT_EQ(desktop::ParagraphDirection("25 كيف abc"), BaseDirection::RightToLeft);
    EXPECT_EQ(desktop::ParagraphDirection("25 abc كيف"), BaseDirection::LeftToRight);
    EXPECT_EQ(desktop::ParagraphDirection("123 !"), BaseDirection::LeftToRight);
    EXPECT_EQ(desktop::ParagraphDirection(""), BaseDirection::LeftToRight);
    // What an isolate holds does not count ("{} was saved" with an Arabic name).
    EXPECT_EQ(desktop::ParagraphDirection("\u2068كيف\u2069 was saved"),
              BaseDirection::LeftToRight);
}

// Ten units a byte: easy to reason about.
float Measure(std::string_view s) {
    return static_cast<float>(s.size()) * 10.0F;
}

struct WrapCase {
    const char* name;
    std::string text;
    float width;
    std::vector<std::string> lines;
};

void PrintTo(const WrapCase& c, std::ostream* os) {
    *os << c.name;
}

class WrapLines : public testing::TestWithParam<WrapCase> {};

TEST_P(WrapLines, BreaksAtSpacesWithinTheWidth) {
    const WrapCase& c = GetParam();

    EXPECT_EQ(desktop::WrapLines(c.text, c.width, Measure), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WrapLines,
    testing::Values(WrapCase{"Fits", "one two", 100.0F, {"one two"}},
                    WrapCase{"ExactlyFits", "one two", 70.0F, {"one two"}},
                    WrapCase{"Breaks", "one two three four", 90.0F, {"one two", "three", "four"}},
                    WrapCase{"HardBreaksStay", "one\ntwo three", 200.0F, {"one", "two three"}},
                    WrapCase{"RunsOfSpacesGo", "one   two", 30.0F, {"one", "two"}},
                    WrapCase{"LongWordIsCut", "abcdefghij xy", 40.0F, {"abcd", "efgh", "ij", "xy"}},
                    WrapCase{"NarrowerThanALetter", "ab", 5.0F, {"a", "b"}},
                    // An address breaks after "/", ".", "-" or "?", never mid-word.
                    WrapCase{"AddressAfterAPunctuationMark",
                             "https://example.org/privacy-policy.html",
                             250.0F,
                             {"https://example.org/", "privacy-policy.html"}},
                    WrapCase{"AddressAfterAQuestionMark",
                             "market://details?id=org.example",
                             200.0F,
                             {"market://details?", "id=org.example"}},
                    WrapCase{"AddressAfterADash", "aaaa-bbbb-cccc", 100.0F, {"aaaa-bbbb-", "cccc"}},
                    WrapCase{"Empty", "", 100.0F, {""}}),
    [](const testing::TestParamInfo<WrapCase>& i) { return std::string(i.param.name); });

// The Arabic font as it is: no "/" or Latin letters; the Latin one has no
// Arabic letters.
bool Covers(FontFace face, char32_t c) {
    const bool arabic = c >= 0x0600 && c <= 0x06FF;
    return face == kArabic ? arabic || c == ' ' || c == '.' || c == ':' : !arabic;
}

TEST(SplitRuns, DrawsEachCharacterInAFontThatHasIt) {
    // "/" between Arabic words ("yes / no") is neutral and would stay in the
    // Arabic run.
    const std::string text = "نعم / لا";
    const auto arabicSlash = [](const std::vector<TextRun>& runs) {
        return std::any_of(runs.begin(), runs.end(), [](const TextRun& r) {
            return r.face == kArabic && r.text.find('/') != std::string::npos;
        });
    };

    const auto unaware = desktop::SplitRuns(text);
    const auto runs = desktop::SplitRuns(text, BaseDirection::Auto, Covers);

    EXPECT_TRUE(arabicSlash(unaware));
    EXPECT_FALSE(arabicSlash(runs));
    EXPECT_TRUE(desktop::MissingGlyphs(text, Covers).empty());
    // Only a character no font has is missing.
    EXPECT_EQ(
        desktop::MissingGlyphs("مرحبا \u2603",
                               [](FontFace f, char32_t c) { return c != 0x2603 && Covers(f, c); }),
        std::vector<char32_t>{0x2603});
}

TEST(WrapLines, AnIsolateBrokenAcrossLinesIsClosedAndOpenedAgain) {
    const std::string fsi = "\u2068";
    const std::string pdi = "\u2069";

    const auto lines = desktop::WrapLines("في " + fsi + "/home/someone/.local/share" + pdi + " هنا",
                                          200.0F, Measure);

    ASSERT_GE(lines.size(), 2U);
    std::string joined;
    for (const auto& l : lines) {
        std::size_t open = 0;
        for (std::size_t at = l.find(fsi); at != std::string::npos; at = l.find(fsi, at + 1)) {
            ++open;
        }
        std::size_t closed = 0;
        for (std::size_t at = l.find(pdi); at != std::string::npos; at = l.find(pdi, at + 1)) {
            ++closed;
        }
        EXPECT_EQ(open, closed) << l;
        joined += l;
    }
    // Nothing else is added or lost.
    for (const std::string& mark : {fsi, pdi}) {
        for (std::size_t at = joined.find(mark); at != std::string::npos; at = joined.find(mark)) {
            joined.erase(at, mark.size());
        }
    }
    std::erase(joined, ' ');
    EXPECT_EQ(joined, "في/home/someone/.local/shareهنا");
}

TEST(WrapLines, NeverCutsInsideAMultiByteLetter) {
    const auto lines = desktop::WrapLines("Анимация", 40.0F, Measure);

    std::string joined;
    for (const auto& l : lines) {
        EXPECT_EQ(l.size() % 2, 0U) << l;  // two bytes a Cyrillic letter
        joined += l;
    }
    EXPECT_EQ(joined, "Анимация");
}

}  // namespace
