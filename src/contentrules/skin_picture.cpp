/*
 * Judges PNG bytes as a skin: the header's size is tested, the whole picture is decoded, then
 * alpha is counted over the layout's base and overlay boxes. A size or decode failure sets fault
 * and returns at once, so holes and half_clear are set only on a picture that decoded, and both
 * may be set together.
 */
#include "contentrules/skin_picture.h"

#include "contentrules/packcheck.h"
#include "contentrules/png_pixels.h"
#include "contentrules/skin_layout.h"

namespace contentrules {

bool IsSkinSize(int w, int h) {
    return (w == 64 && h == 64) || (w == 64 && h == 32) || (w == 128 && h == 128);
}

SkinPicture ReadSkinPicture(std::span<const std::uint8_t> bytes) {
    SkinPicture out;
    // The header's size first: nothing but a skin's size is decoded.
    const auto size = packcheck::png_size(bytes);
    if (!size) {
        out.fault = "is not a PNG picture";
        return out;
    }
    const int w = size->first;
    const int h = size->second;
    if (!IsSkinSize(w, h)) {
        out.fault = "is " + std::to_string(w) + " x " + std::to_string(h) +
                    ": a skin is 64 x 64, 64 x 32 (the old layout) or 128 x 128";
        return out;
    }
    const auto decoded = DecodePng(bytes);
    if (!decoded.pixels) {
        out.fault = "is not a PNG picture: " + decoded.fault;
        return out;
    }
    const Pixels& skin = *decoded.pixels;
    // Pixels per layout unit: 1 for the 64-wide sizes, 2 for 128 x 128, where the head's front
    // face at (8, 8) covers x and y 16 to 31.
    const int k = w / 64;
    // Keeps the loops within a 64 x 32 picture: a face that ends below row 32 would be read past
    // the last row.
    auto inside = [&](const picgen::skin::Rect& f) { return (f.y + f.h) * k <= h; };
    int holes = 0;
    int half = 0;
    for (const auto& box : picgen::skin::kBase) {
        for (const auto& f : box.faces()) {
            if (!inside(f)) {
                continue;  // the old layout has no left limbs of their own
            }
            for (int y = f.y * k; y < (f.y + f.h) * k; ++y) {
                for (int x = f.x * k; x < (f.x + f.w) * k; ++x) {
                    holes += skin.alpha(x, y) < 255 ? 1 : 0;
                }
            }
        }
    }
    for (const auto& box : picgen::skin::kOverlay) {
        for (const auto& f : box.faces()) {
            // At 64 x 32 only the hat remains, as the other overlay boxes start at row 32 or
            // lower.
            if (!inside(f)) {
                continue;
            }
            for (int y = f.y * k; y < (f.y + f.h) * k; ++y) {
                for (int x = f.x * k; x < (f.x + f.w) * k; ++x) {
                    const auto a = skin.alpha(x, y);
                    // Alpha 0 and 255 both pass; 1 to 254 counts.
                    half += a > 0 && a < 255 ? 1 : 0;
                }
            }
        }
    }
    if (holes > 0) {
        out.holes = std::to_string(holes) +
                    " pixel(s) of the skin's base layer are see-through: the game shows them "
                    "black; is this a skin layout?";
    }
    if (half > 0) {
        out.half_clear = std::to_string(half) +
                         " pixel(s) of the skin's second layer are half see-through: the game "
                         "shows each either clear or solid";
    }
    return out;
}

}  // namespace contentrules
