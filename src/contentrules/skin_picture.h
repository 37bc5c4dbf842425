// A skin picture as the game reads one: 64 x 64, the old 64 x 32, or
// 128 x 128; the base layer opaque, the second layer fully clear or fully
// opaque. Shared by the catalogue's own skins and the skins of skin packs.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace contentrules {

struct SkinPicture {
    // Why the game cannot use it as a skin at all (not a PNG, not a skin
    // size), or nothing.
    std::optional<std::string> fault;
    // What the game shows other than drawn, where it is a skin.
    std::optional<std::string> holes;
    std::optional<std::string> half_clear;
};

SkinPicture ReadSkinPicture(std::span<const std::uint8_t> bytes);

// "64 x 64, 64 x 32 (the old layout) or 128 x 128"
bool IsSkinSize(int width, int height);

}  // namespace contentrules
