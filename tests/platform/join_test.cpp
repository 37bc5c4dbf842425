#include <gtest/gtest.h>

#include "platform/files.h"

namespace {

struct JoinCase {
    const char* folder;
    const char* name;
    const char* joined;
};

void PrintTo(const JoinCase& c, std::ostream* os) {
    *os << '"' << c.folder << "\" + \"" << c.name << '"';
}

class Join : public testing::TestWithParam<JoinCase> {};

TEST_P(Join, PutsExactlyOneSeparatorBetween) {
    const JoinCase& c = GetParam();

    EXPECT_EQ(platform::Join(c.folder, c.name), c.joined);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Join,
    testing::Values(JoinCase{"/data/files", "a.mcpack", "/data/files/a.mcpack"},
                    JoinCase{"/data/files/", "a.mcpack", "/data/files/a.mcpack"},
                    JoinCase{"/data/files//", "/a.mcpack", "/data/files/a.mcpack"},
                    JoinCase{"/data/files", "2PlayerRevive ADDON.mcaddon",
                             "/data/files/2PlayerRevive ADDON.mcaddon"},
                    JoinCase{"/data/files", "с (1).png", "/data/files/с (1).png"},
                    JoinCase{"/data/files", ".png", "/data/files/.png"}, JoinCase{"/", "x", "/x"},
                    JoinCase{"", "x", "x"}, JoinCase{"/data", "", "/data/"}));

}  // namespace
