#include "platform/languages.h"

#include <gtest/gtest.h>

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
        EXPECT_TRUE(codes.insert(row.code).second) << "code twice: " << row.code;
        EXPECT_EQ(platform::RowWithCode(row.code), &row);
        EXPECT_EQ(&platform::RowOf(row.system), &row);
        EXPECT_EQ(&platform::RowOf(row.display), &row);
    }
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
    ASSERT_FALSE(platform::kTypefaces.empty());
    EXPECT_TRUE(platform::kTypefaces[0].letters.empty());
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
    EXPECT_EQ(platform::SystemLanguageOfCode("PT"), SystemLanguage::Unknown);
    EXPECT_EQ(platform::SystemLanguageOfCode("zh"), SystemLanguage::Unknown);
    EXPECT_EQ(platform::SystemLanguageOfCode(""), SystemLanguage::Unknown);
    EXPECT_EQ(platform::SystemLanguageOfCode("xx"), SystemLanguage::Unknown);
}

}  // namespace
