#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "config/doduvezer.h"
#include "config/record_texts.h"

namespace {

// Length in Unicode code points of UTF-8 text.
std::size_t CodePoints(std::string_view s) {
    std::size_t n = 0;
    for (char c : s) {
        n += (static_cast<unsigned char>(c) & 0xC0U) != 0x80U ? 1 : 0;
    }
    return n;
}

struct Description {
    int addon;
    std::string_view en, ru, es, pt, ar;
    std::size_t enLength, ruLength;
};

}  // namespace

TEST(Record, DescriptionsHaveTheirLengthsAndCopies) {
    const Description all[] = {
        {1, doduvezer::AboutModeEN1, doduvezer::AboutModeRU1, doduvezer::AboutModeSpanish1,
         doduvezer::AboutModePortuguese1, doduvezer::AboutModeArabic1, 201, 232},
        {2, doduvezer::AboutModeEN2, doduvezer::AboutModeRU2, doduvezer::AboutModeSpanish2,
         doduvezer::AboutModePortuguese2, doduvezer::AboutModeArabic2, 123, 150},
        {3, doduvezer::AboutModeEN3, doduvezer::AboutModeRU3, doduvezer::AboutModeSpanish3,
         doduvezer::AboutModePortuguese3, doduvezer::AboutModeArabic3, 162, 176},
        {4, doduvezer::AboutModeEN4, doduvezer::AboutModeRU4, doduvezer::AboutModeSpanish4,
         doduvezer::AboutModePortuguese4, doduvezer::AboutModeArabic4, 164, 151},
    };
    for (const auto& d : all) {
        SCOPED_TRACE("add-on " + std::to_string(d.addon));
        EXPECT_EQ(CodePoints(d.en), d.enLength);
        EXPECT_EQ(CodePoints(d.ru), d.ruLength);
        EXPECT_EQ(d.es, d.en);
        EXPECT_EQ(d.pt, d.en);
        EXPECT_EQ(d.ar, d.en);
        EXPECT_NE(d.ru, d.en);
    }
    EXPECT_TRUE(doduvezer::AboutModeEN4.ends_with(' '));
    EXPECT_TRUE(doduvezer::AboutModeRU4.ends_with(' '));
}

TEST(Record, SkinNamesBeginWithCyrillicEs) {
    const std::string_view skins[] = {doduvezer::Skin1, doduvezer::Skin2, doduvezer::Skin3,
                                      doduvezer::Skin4};
    int n = 1;
    for (std::string_view s : skins) {
        // U+0441 in UTF-8; a Latin c would be the single byte 0x63.
        EXPECT_EQ(s, "\xD1\x81 (" + std::to_string(n) + ").png");
        EXPECT_NE(s.front(), 'c');
        ++n;
    }
    EXPECT_EQ(doduvezer::Skin5, ".png");
    EXPECT_EQ(doduvezer::Skin6, ".png");
}

TEST(Record, NamesFilesColoursAndSwitches) {
    EXPECT_EQ(doduvezer::ModName1EN, "Player Animations");
    EXPECT_EQ(doduvezer::ModName1RU, "Анимация игрока");
    EXPECT_EQ(doduvezer::ModName3RU, "PvP набор");
    EXPECT_EQ(doduvezer::ModName4EN, "Dungeon Craft ");
    EXPECT_EQ(doduvezer::ModName4ARA, "Dungeon Craft ");
    EXPECT_EQ(doduvezer::FileName2, "2PlayerRevive ADDON.mcaddon");
    EXPECT_EQ(doduvezer::ButtonColor, "#3ACB1C");
    EXPECT_EQ(doduvezer::TitleColor, "#FBF7F7");
    EXPECT_EQ(doduvezer::ModName1, "1");
    EXPECT_FALSE(doduvezer::TESTADS);
}

TEST(Record, KeyAndPolicyHaveTheirForms) {
    const std::string_view key = doduvezer::ironsourse;
    ASSERT_EQ(key.size(), 49U);
    EXPECT_EQ(key.front(), ' ');
    for (char c : key.substr(1)) {
        EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << c;
    }
    EXPECT_TRUE(doduvezer::privacyPolicyURL.starts_with("https://"));
}

// The generated descriptions are the record's own fields, each in its
// language's place: the same bytes at the same address, so that a Spanish
// entry holding the English text still counts as the Spanish field.
TEST(Record, DescriptionsPerAddOnAreItsFieldsInTheTableOrder) {
    using L = platform::DisplayLanguage;
    struct Case {
        std::size_t addon;
        L language;
        std::string_view field;
    };
    const Case cases[] = {
        {1, L::English, doduvezer::AboutModeEN1},
        {1, L::Russian, doduvezer::AboutModeRU1},
        {1, L::Spanish, doduvezer::AboutModeSpanish1},
        {1, L::Portuguese, doduvezer::AboutModePortuguese1},
        {1, L::Arabic, doduvezer::AboutModeArabic1},
        {2, L::English, doduvezer::AboutModeEN2},
        {2, L::Russian, doduvezer::AboutModeRU2},
        {2, L::Spanish, doduvezer::AboutModeSpanish2},
        {2, L::Portuguese, doduvezer::AboutModePortuguese2},
        {2, L::Arabic, doduvezer::AboutModeArabic2},
        {3, L::English, doduvezer::AboutModeEN3},
        {3, L::Russian, doduvezer::AboutModeRU3},
        {3, L::Spanish, doduvezer::AboutModeSpanish3},
        {3, L::Portuguese, doduvezer::AboutModePortuguese3},
        {3, L::Arabic, doduvezer::AboutModeArabic3},
        {4, L::English, doduvezer::AboutModeEN4},
        {4, L::Russian, doduvezer::AboutModeRU4},
        {4, L::Spanish, doduvezer::AboutModeSpanish4},
        {4, L::Portuguese, doduvezer::AboutModePortuguese4},
        {4, L::Arabic, doduvezer::AboutModeArabic4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("add-on " + std::to_string(c.addon) + " in " +
                     std::string(platform::RowOf(c.language).englishName));
        const std::string_view text = kAddOnDescriptions[c.addon - 1].For(c.language);

        EXPECT_EQ(text, c.field);
        EXPECT_EQ(text.data(), c.field.data());
    }
}
