// The 64x64 player skin layout: where each face of each body part sits.
#pragma once

#include <array>

namespace picgen::skin {

struct Rect {
    int x, y, w, h;
};

// The six faces of a box unfolded at (u, v): width w, height h, depth d.
struct Box {
    int u, v, w, h, d;

    constexpr std::array<Rect, 6> faces() const {
        return {{
            {u + d, v, w, d},              // top
            {u + d + w, v, w, d},          // bottom
            {u, v + d, d, h},              // right
            {u + d, v + d, w, h},          // front
            {u + d + w, v + d, d, h},      // left
            {u + 2 * d + w, v + d, w, h},  // back
        }};
    }
};
enum Face { top, bottom, right, front, left, back };

constexpr Box kHead{0, 0, 8, 8, 8};
constexpr Box kBody{16, 16, 8, 12, 4};
constexpr Box kRightArm{40, 16, 4, 12, 4};
constexpr Box kLeftArm{32, 48, 4, 12, 4};
constexpr Box kRightLeg{0, 16, 4, 12, 4};
constexpr Box kLeftLeg{16, 48, 4, 12, 4};

constexpr Box kHat{32, 0, 8, 8, 8};
constexpr Box kJacket{16, 32, 8, 12, 4};
constexpr Box kRightSleeve{40, 32, 4, 12, 4};
constexpr Box kLeftSleeve{48, 48, 4, 12, 4};
constexpr Box kRightPants{0, 32, 4, 12, 4};
constexpr Box kLeftPants{0, 48, 4, 12, 4};

// Base layer: every pixel of these faces is opaque.
constexpr std::array<Box, 6> kBase = {kHead, kBody, kRightArm, kLeftArm, kRightLeg, kLeftLeg};
// Second layer: each pixel is either fully transparent or fully opaque.
constexpr std::array<Box, 6> kOverlay = {kHat,        kJacket,     kRightSleeve,
                                         kLeftSleeve, kRightPants, kLeftPants};

}  // namespace picgen::skin
