/*
 * Holds the display language table, the typeface list and the readers of language text to their
 * rules. The table test follows each row out through the lookups by code, system language and
 * display language and expects to arrive back at that same row. The two readers differ on purpose:
 * SystemLanguageOfCode wants an exact code and answers Unknown for the rest, while
 * SystemLanguageOfLocale takes a whole locale in any case and answers nullopt. The table is only
 * read here, so the tests can run in any order.
 */
#include "platform/languages.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "platform/engine.h"

namespace {

using platform::kDisplayLanguages;
using platform::SystemLanguage;

TEST(LanguageTable, EachRowIsItsEngineLanguageByCodeAndName) {
    std::set<std::string_view> codes;
    for (const platform::LanguageRow& row : kDisplayLanguages) {
        EXPECT_EQ(platform::SystemLanguageOfCode(row.code), row.system) << row.code;
        EXPECT_EQ(platform::Name(row.system), row.englishName) << row.code;
        EXPECT_FALSE(row.ownName.empty()) << row.code;
        // insert gives false in second when the code is already in the set, which is how a
        // repeated row shows.
        EXPECT_TRUE(codes.insert(row.code).second) << "code twice: " << row.code;
        // Addresses are compared, not contents: a lookup that returned an equal copy, or another
        // row with the same values, would fail here.
        EXPECT_EQ(platform::RowWithCode(row.code), &row);
        EXPECT_EQ(&platform::RowOf(row.system), &row);
        EXPECT_EQ(&platform::RowOf(row.display), &row);
    }
    // German is a system language, as the locale test shows, yet it has no row: a null pointer is
    // the answer for a code that is not displayed.
    EXPECT_EQ(platform::RowWithCode("de"), nullptr);
    EXPECT_EQ(platform::RowWithCode(""), nullptr);
}

// Only the display language decides a page's direction: a system language
// that is not one of them is never shown, so it is laid out as English is.
TEST(LanguageTable, DirectionComesFromTheDisplayLanguageAlone) {
    struct Case {
        SystemLanguage language;
        platform::TextDirection direction;
    };
    for (const Case& c : {Case{SystemLanguage::Arabic, platform::TextDirection::RightToLeft},
                          Case{SystemLanguage::English, platform::TextDirection::LeftToRight},
                          Case{SystemLanguage::Russian, platform::TextDirection::LeftToRight},
                          Case{SystemLanguage::Hebrew, platform::TextDirection::LeftToRight},
                          Case{SystemLanguage::Unknown, platform::TextDirection::LeftToRight}}) {
        EXPECT_EQ(platform::DirectionOf(c.language), c.direction) << platform::Name(c.language);
    }
}

TEST(LanguageTable, TypefacesNameAFileAndOnlyTheFirstSetsTheRest) {
    // An assertion that stops the test, because the next line reads element 0.
    ASSERT_FALSE(platform::kTypefaces.empty());
    EXPECT_TRUE(platform::kTypefaces[0].letters.empty());
    // Starts at 0 since the first typeface needs a file too; its empty letters are what set it
    // apart from those after it.
    for (std::size_t i = 0; i < platform::kTypefaces.size(); ++i) {
        EXPECT_FALSE(platform::kTypefaces[i].file.empty()) << i;
        if (i > 0) {
            EXPECT_FALSE(platform::kTypefaces[i].letters.empty()) << i;
            EXPECT_FALSE(platform::kTypefaces[i].script.empty()) << i;
        }
    }
}

TEST(SystemLanguageOfCode, KnowsOldCodesAndRefusesOthers) {
    EXPECT_EQ(platform::SystemLanguageOfCode("iw"), SystemLanguage::Hebrew);
    EXPECT_EQ(platform::SystemLanguageOfCode("nn"), SystemLanguage::Norwegian);
    // Codes are matched by case, so "PT" is refused although a locale such as "RU_ru.utf8" is
    // taken.
    EXPECT_EQ(platform::SystemLanguageOfCode("PT"), SystemLanguage::Unknown);
    // A bare "zh" does not say which Chinese is meant; the locale reader settles it as simplified,
    // this one does not.
    EXPECT_EQ(platform::SystemLanguageOfCode("zh"), SystemLanguage::Unknown);
    EXPECT_EQ(platform::SystemLanguageOfCode(""), SystemLanguage::Unknown);
    EXPECT_EQ(platform::SystemLanguageOfCode("xx"), SystemLanguage::Unknown);
}

// Locales as LANG has them; the rest of the text is no language.
TEST(SystemLanguageOfLocale, TakesTheFormsOfLangInAnyCase) {
    struct Case {
        const char* locale;
        std::optional<SystemLanguage> language;
    };
    for (const Case& c : {
             // The region may be two letters or three digits (es-419), and an encoding after a dot
             // or a modifier after @ is dropped. For Chinese the region decides: TW and HK give
             // traditional. A malformed region spoils the whole locale, so "en_" and "en_USA" give
             // nothing rather than English.
             Case{"ar_EG", SystemLanguage::Arabic},
             Case{"pt-BR", SystemLanguage::Portuguese},
             Case{"es_ES.UTF-8", SystemLanguage::Spanish},
             Case{"RU_ru.utf8", SystemLanguage::Russian},
             Case{"sr_RS@latin", SystemLanguage::SerboCroatian},
             Case{"es-419", SystemLanguage::Spanish},
             Case{"de", SystemLanguage::German},
             Case{"fr_FR", SystemLanguage::French},
             Case{"zh_TW.UTF-8", SystemLanguage::ChineseTraditional},
             Case{"zh-hk", SystemLanguage::ChineseTraditional},
             Case{"zh_CN", SystemLanguage::ChineseSimplified},
             Case{"zh", SystemLanguage::ChineseSimplified},
             Case{"C.UTF-8", std::nullopt},
             Case{"POSIX", std::nullopt},
             Case{"xx_YY", std::nullopt},
             Case{"tlh", std::nullopt},
             Case{"en_", std::nullopt},
             Case{"en_USA", std::nullopt},
             Case{"e1", std::nullopt},
             Case{"", std::nullopt},
         }) {
        EXPECT_EQ(platform::SystemLanguageOfLocale(c.locale), c.language) << c.locale;
    }
}

}  // namespace
