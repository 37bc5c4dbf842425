#include "platform/color.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct ColorCase {
    const char* text;
    bool parses;
    platform::Color expected;
};

void PrintTo(const ColorCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class ParseHtmlColorTest : public ::testing::TestWithParam<ColorCase> {};

}  // namespace

TEST_P(ParseHtmlColorTest, AcceptsHexFormsOnly) {
    const ColorCase& c = GetParam();

    const auto parsed = platform::ParseHtmlColor(c.text);

    ASSERT_EQ(parsed.has_value(), c.parses) << c.text;
    if (c.parses) {
        EXPECT_EQ(*parsed, c.expected) << c.text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ParseHtmlColorTest,
    ::testing::Values(
        ColorCase{"#3ACB1C", true, {0x3A / 255.0F, 0xCB / 255.0F, 0x1C / 255.0F, 1.0F}},
        ColorCase{"#fbf7f7", true, {0xFB / 255.0F, 0xF7 / 255.0F, 0xF7 / 255.0F, 1.0F}},
        ColorCase{"#F00", true, {1.0F, 0.0F, 0.0F, 1.0F}},
        ColorCase{"#F008", true, {1.0F, 0.0F, 0.0F, 0x88 / 255.0F}},
        ColorCase{"#11223380", true, {0x11 / 255.0F, 0x22 / 255.0F, 0x33 / 255.0F, 0x80 / 255.0F}},
        ColorCase{"3ACB1C", false, {}}, ColorCase{"#3ACB1", false, {}},
        ColorCase{"#3ACB1G", false, {}}, ColorCase{"", false, {}}, ColorCase{"#", false, {}},
        ColorCase{"green", false, {}}, ColorCase{" #3ACB1C", false, {}},
        ColorCase{"#3ACB1C ", false, {}}));
