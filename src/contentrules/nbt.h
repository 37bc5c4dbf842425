// Little-endian NBT as the game stores it in level.dat, written from and read
// back into a typed JSON form:
//   {"Name:int": 3, "Seed:long": 7, "Pos:list:int": [1, 2, 3], "Sub:compound": {...}}
// Tag types: byte short int long float double string byte_array int_array
// long_array compound list:<type>. The root compound has an empty name.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace nbt {

struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Payload of a root compound built from typed JSON; throws Error on a bad key or value.
std::vector<std::uint8_t> encode(const nlohmann::json& root);

// Inverse of encode(); throws Error on truncated or malformed data.
nlohmann::json decode(std::span<const std::uint8_t> payload);

// level.dat: storage version (int32 LE), payload length (int32 LE), payload.
std::vector<std::uint8_t> encode_level_dat(std::int32_t storage_version,
                                           const nlohmann::json& root);

// NOLINTNEXTLINE(bugprone-exception-escape): json's move only asserts its invariant
struct LevelDat {
    std::int32_t storage_version = 0;
    nlohmann::json root;
};
LevelDat decode_level_dat(std::span<const std::uint8_t> file);

}  // namespace nbt
