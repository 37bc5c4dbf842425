#include "host/standins/phrases.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

using platform::SystemLanguage;

namespace {

// A phrase with a text in every language of the table, the English one
// `english`, the Arabic one `arabic`.
std::string Entry(std::string_view english, std::string_view arabic = "نص") {
    std::string entry;
    for (const platform::LanguageRow& row : platform::kDisplayLanguages) {
        const std::string_view text = row.display == platform::DisplayLanguage::English  ? english
                                      : row.display == platform::DisplayLanguage::Arabic ? arabic
                                                                                         : "text";
        entry += (entry.empty() ? "{\"" : ", \"") + std::string(row.code) + "\": \"" +
                 std::string(text) + "\"";
    }
    return entry + "}";
}

}  // namespace

TEST(Phrases, SaidInTheDisplayLanguageElseEnglish) {
    // The shipped book, handed in as the app does.
    EXPECT_EQ(standins::Say("Accept", SystemLanguage::Russian), "Принять");
    EXPECT_EQ(standins::Say("Accept", SystemLanguage::Arabic), "قبول");
    EXPECT_EQ(standins::Say("Accept", SystemLanguage::English), "Accept");
    // Only the table's languages have texts: German, like the app, gets English.
    EXPECT_EQ(standins::Say("Accept", SystemLanguage::German), "Accept");
    EXPECT_EQ(standins::Say("No such text", SystemLanguage::Russian), "No such text");
    EXPECT_EQ(standins::Say("Close in {}", SystemLanguage::Spanish, {"3"}), "Cerrar en 3");
    EXPECT_EQ(standins::Fill("{} of {}", {"1"}), "1 of {}");
}

TEST(Phrases, ABookIsReadWithEveryLanguage) {
    standins::Phrasebook book;
    const auto err = standins::ReadPhrasesText(
        R"({"_comment": "x", "phrases": [)" + Entry("Open") + ", " + Entry("Close") + "]}", book);
    ASSERT_FALSE(err) << *err;
    ASSERT_EQ(book.size(), 2U);
    EXPECT_EQ(book[1].texts[0], "Close");
    EXPECT_EQ(book[1].texts[4], "نص");
}

TEST(Phrases, AFaultyBookIsRefusedNamingThePhraseAndLanguage) {
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"", "not valid JSON"},
        {"[]", R"(needs an object whose "phrases" is a list)"},
        {R"({"phrases": {}})", R"(needs an object whose "phrases" is a list)"},
        {R"({"phrases": ["Accept"]})", "phrase 1 is not an object"},
        {R"({"phrases": [{"en": "Accept", "ru": "Принять", "es": "Aceptar", "pt": "Aceitar"}]})",
         R"(phrase 1 ("Accept") has no text in "ar" (Arabic))"},
        {R"({"phrases": [{"ru": "Принять"}]})", R"(phrase 1 has no text in "en" (English))"},
        {R"({"phrases": [)" + Entry("Open") + "," + Entry("Shut", "") + "]}",
         R"(phrase 2 ("Shut") has an empty text in "ar" (Arabic))"},
        {R"({"phrases": [)" +
             Entry("A").replace(Entry("A").find(R"("ru": "text")"), 12, R"("ru": 3)") + "]}",
         R"(phrase 1 ("A") has a text that is not a string in "ru" (Russian))"},
        {R"({"phrases": [)" + Entry("Close in {}") + "]}",
         R"(phrase 1 ("Close in {}") has not 1 "{}" in "ru" (Russian), as in English)"},
        {R"({"phrases": [)" + Entry("Open") + "," + Entry("Open") + "]}",
         R"(phrase 2 ("Open") comes twice)"},
        {R"({"phrases": [)" + Entry("A").insert(1, R"("de": "a", )") + "]}",
         R"(phrase 1 ("A") has "de", which is no display language's code)"},
        {std::string("{\"phrases\": []}\0", 16), "is a NUL"},
    };
    for (const Case& c : cases) {
        standins::Phrasebook book{standins::Phrase{}};
        const auto err = standins::ReadPhrasesText(c.text, book);
        ASSERT_TRUE(err) << c.text;
        EXPECT_NE(err->find(c.error), std::string::npos) << *err;
        EXPECT_EQ(book.size(), 1U) << "a refused book leaves the one in hand";
    }
}

TEST(Phrases, AMissingFileIsNamed) {
    standins::Phrasebook book;
    const testsupport::TempFolder folder;
    const auto err = standins::ReadPhrasesFile(folder / "phrases.json", book);
    ASSERT_TRUE(err);
    EXPECT_NE(err->find("phrases.json"), std::string::npos) << *err;
}
