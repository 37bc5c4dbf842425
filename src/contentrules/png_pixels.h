// A PNG's pixels as 8-bit RGBA, for the rules that look inside a picture (a
// skin's layers). Callers read the header's size first and decode only the
// sizes they accept.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace contentrules {

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // row by row, four bytes a pixel

    std::uint8_t alpha(int x, int y) const {
        return rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                     static_cast<std::size_t>(x)) *
                        4 +
                    3];
    }
};

struct Decoded {
    std::optional<Pixels> pixels;
    std::string fault;  // why not, when there are none
};

Decoded DecodePng(std::span<const std::uint8_t> bytes);

}  // namespace contentrules
