/*
 * Checks the rules for file names in a pack: which names are refused and why, how a path's fault
 * points at the offending part, how odd bytes are written in messages, and which names clash once
 * case is ignored. Reasons are mostly matched by a fragment, so the wording around it may change.
 */
#include "contentrules/file_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(NameFault, RefusesWhatSomeTargetCannotCarry) {
    // The names are std::string with an explicit length where needed, so that the one with a zero
    // byte keeps all 8 bytes. CONSOLE and COM0 mark the edge of the reserved names: CON and COM1
    // are refused, with an extension or without.
    const struct {
        std::string name;
        const char* fault;  // nullptr: carried
    } cases[] = {
        {"manifest.json", nullptr},
        {"\xd1\x81 (1).png", nullptr},  // Cyrillic, a blank and parentheses, as the record ships
        {".png", nullptr},
        {"pack_icon.png", nullptr},
        {"CONSOLE.json", nullptr},
        {"COM0.json", nullptr},
        {"a;b.json", "';'"},
        {"a\nb", "control character"},
        {"tab\there", "control character"},
        {std::string("nul\0byte", 8), "control character"},
        {"caf\xe9.json", "not UTF-8"},
        {"\xc0\xaf.json", "not UTF-8"},      // an overlong '/'
        {"\xed\xa0\x80.json", "not UTF-8"},  // a surrogate
        {"\xe2\x82", "not UTF-8"},           // cut short
        {"a:b.png", "':'"},
        {"what?.png", "'?'"},
        {"star*.png", "'*'"},
        {"say\"hi\".png", "'\"'"},
        {"<a>.png", "'<'"},
        {"a|b.png", "'|'"},
        {"a\\b.png", "'\\'"},
        {"name.", "ends in a dot"},
        {"name ", "ends in a space"},
        {"CON", "reserves"},
        {"con.json", "reserves"},
        {"Nul.txt", "reserves"},
        {"lpt9", "reserves"},
        {"COM1.png", "reserves"},
    };
    for (const auto& c : cases) {
        const auto fault = contentrules::NameFault(c.name);

        if (c.fault == nullptr) {
            EXPECT_EQ(fault, std::nullopt) << contentrules::ShownName(c.name);
        } else {
            // Ends the test before the empty optional is dereferenced; the rows after it are then
            // not run.
            ASSERT_TRUE(fault.has_value()) << contentrules::ShownName(c.name);
            EXPECT_NE(fault->find(c.fault), std::string::npos)
                << contentrules::ShownName(c.name) << ": " << *fault;
        }
    }
}

TEST(PathFault, NamesThePartThatCannotBeCarried) {
    EXPECT_EQ(contentrules::PathFault("textures/blocks/a.png"), std::nullopt);
    // Only the part at fault is quoted, not the whole path.
    EXPECT_EQ(contentrules::PathFault("textures/a;b/c.png"),
              "\"a;b\" holds ';', which the build's lists cannot carry");
    EXPECT_EQ(contentrules::PathFault("a\nb"), "holds a control character (a newline, a tab, ...)");
}

TEST(ShownName, WritesWhatAMessageCannotShowAsBytes) {
    EXPECT_EQ(contentrules::ShownName("a\nb"), "a\\x0Ab");
    EXPECT_EQ(contentrules::ShownName("caf\xe9"), "caf\\xE9");
    EXPECT_EQ(contentrules::ShownName("\xd1\x81.png"), "\xd1\x81.png");
    // The backslash is doubled so that a name really holding the characters \x0A cannot be
    // mistaken for one holding a newline.
    EXPECT_EQ(contentrules::ShownName("a\\b"), "a\\\\b");
}

TEST(CaseCollisions, PairsNamesThatDifferOnlyInCase) {
    // Three spellings of one path give two pairs, not three. Textures/other.png shares only its
    // folder's letters with the others and pairs with nothing.
    const auto pairs =
        contentrules::CaseCollisions({"textures/Stone.png", "textures/stone.png", "manifest.json",
                                      "Textures/other.png", "TEXTURES/STONE.PNG"});

    ASSERT_EQ(pairs.size(), 2U);
    EXPECT_EQ(pairs[0].first, "textures/Stone.png");
    EXPECT_EQ(pairs[0].second, "textures/stone.png");
    EXPECT_EQ(pairs[1].second, "TEXTURES/STONE.PNG");
}

}  // namespace
