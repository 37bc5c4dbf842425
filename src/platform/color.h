#pragma once

#include <optional>
#include <string_view>

namespace platform {

// Colour with straight alpha, each channel 0..1.
struct Color {
    float r = 1.0F;
    float g = 1.0F;
    float b = 1.0F;
    float a = 1.0F;

    friend bool operator==(const Color&, const Color&) = default;
};

// Parses "#RGB", "#RGBA", "#RRGGBB" and "#RRGGBBAA" (hex digits of either case).
// Anything else does not parse. Forms without alpha are fully opaque.
std::optional<Color> ParseHtmlColor(std::string_view text);

}  // namespace platform
