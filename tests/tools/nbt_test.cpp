#include "contentrules/nbt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

TEST(Nbt, EveryTagTypeRoundTrips) {
    const json root = {
        {"b:byte", -128},
        {"s:short", -32768},
        {"i:int", 2147483647},
        {"l:long", -9223372036854775807LL - 1},
        {"f:float", 0.5},
        {"d:double", -1.25e300},
        {"t:string", "Kit-PvP \xD1\x81 (1)"},
        {"minecraft:cardinal_direction:string", "south"},
        {"ba:byte_array", {1, -2, 3}},
        {"ia:int_array", {-1, 0, 1}},
        {"la:long_array", {1LL << 40}},
        {"li:list:int", {1, 20, 0}},
        {"ll:list:list:string", {{"a", "b"}, json::array()}},
        {"le:list:end", json::array()},
        {"lc:list:compound", {{{"name:string", "stone"}}, json::object()}},
        {"c:compound", {{"inner:compound", {{"x:byte", 1}}}}},
    };

    json back = nbt::decode(nbt::encode(root));

    EXPECT_EQ(back, root);
}

TEST(Nbt, LevelDatHasItsLittleEndianHeader) {
    auto file = nbt::encode_level_dat(10, {{"LevelName:string", "W"}});

    ASSERT_GE(file.size(), 8u);
    const std::vector<std::uint8_t> header(file.begin(), file.begin() + 8);
    const auto length = static_cast<std::uint8_t>(file.size() - 8);
    EXPECT_EQ(header, (std::vector<std::uint8_t>{10, 0, 0, 0, length, 0, 0, 0}));
    // root compound with an empty name, then TAG_String "LevelName" = "W"
    EXPECT_EQ(file[8], 10);
    EXPECT_EQ(file[9], 0);
    EXPECT_EQ(file[10], 0);
    EXPECT_EQ(file[11], 8);
    auto level = nbt::decode_level_dat(file);
    EXPECT_EQ(level.storage_version, 10);
    EXPECT_EQ(level.root, (json{{"LevelName:string", "W"}}));
}

struct BadJson {
    const char* label;
    json root;
};

class NbtEncodeRejects : public testing::TestWithParam<BadJson> {};

TEST_P(NbtEncodeRejects, BadTypedJson) {
    EXPECT_THROW(nbt::encode(GetParam().root), nbt::Error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NbtEncodeRejects,
    testing::Values(BadJson{"no_type", {{"x", 1}}}, BadJson{"unknown_type", {{"x:word", 1}}},
                    BadJson{"byte_range", {{"x:byte", 128}}},
                    BadJson{"int_range", {{"x:int", 2147483648LL}}},
                    BadJson{"string_type", {{"x:string", 5}}},
                    BadJson{"list_without_element", {{"x:list", json::array()}}},
                    BadJson{"end_list_not_empty", {{"x:list:end", {1}}}},
                    BadJson{"empty_type", {{"x:", 1}}},
                    BadJson{"compound_not_object", {{"x:compound", 1}}}),
    [](const testing::TestParamInfo<BadJson>& c) { return std::string(c.param.label); });

struct BadBytes {
    const char* label;
    std::vector<std::uint8_t> bytes;
};

class NbtDecodeRejects : public testing::TestWithParam<BadBytes> {};

TEST_P(NbtDecodeRejects, MalformedPayload) {
    EXPECT_THROW(nbt::decode(GetParam().bytes), nbt::Error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NbtDecodeRejects,
    testing::Values(BadBytes{"empty", {}}, BadBytes{"root_not_compound", {3, 0, 0, 1, 0, 0, 0}},
                    BadBytes{"unterminated", {10, 0, 0}},
                    BadBytes{"unknown_tag", {10, 0, 0, 13, 0, 0, 0}},
                    BadBytes{"truncated_int", {10, 0, 0, 3, 1, 0, 'x', 1, 2}},
                    BadBytes{"negative_array", {10, 0, 0, 11, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0}},
                    BadBytes{"array_past_end", {10, 0, 0, 7, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0}},
                    BadBytes{"list_past_end", {10, 0, 0, 9, 0, 0, 10, 0x00, 0x00, 0x00, 0x10, 0}},
                    BadBytes{"nonempty_end_list", {10, 0, 0, 9, 0, 0, 0, 2, 0, 0, 0, 0}},
                    BadBytes{"string_past_end", {10, 0, 0, 8, 0, 0, 50, 0, 'a', 0}},
                    BadBytes{"duplicate_name", {10, 0, 0, 1, 1, 0, 'a', 1, 1, 1, 0, 'a', 2, 0}},
                    BadBytes{"trailing_bytes", {10, 0, 0, 0, 0}}),
    [](const testing::TestParamInfo<BadBytes>& c) { return std::string(c.param.label); });

TEST(Nbt, DeepNestingIsRefusedNotOverflowed) {
    std::vector<std::uint8_t> bytes = {10, 0, 0};
    for (int i = 0; i < 100000; ++i) {
        bytes.insert(bytes.end(), {10, 0, 0});
    }

    EXPECT_THROW(nbt::decode(bytes), nbt::Error);
}

TEST(Nbt, LevelDatLengthMustMatch) {
    auto file = nbt::encode_level_dat(10, {{"a:byte", 1}});
    auto shorter = file;
    shorter.pop_back();

    EXPECT_THROW(nbt::decode_level_dat(shorter), nbt::Error);
    EXPECT_THROW(nbt::decode_level_dat(std::vector<std::uint8_t>{10, 0, 0}), nbt::Error);
}

}  // namespace
