#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace desktop {

// Pixels as the software renderer holds them: 32-bit ARGB words, row after
// row, `pitch` bytes apart.
struct ArgbPixels {
    const void* data = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
};

// Writes the pixels as an 8-bit PNG, RGB when every pixel is opaque and RGBA
// otherwise, compressed for speed rather than size: screenshots are many and
// large, and mostly flat colour. Returns the reason when the file could not
// be written.
std::optional<std::string> WritePng(const std::filesystem::path& file, const ArgbPixels& pixels);

}  // namespace desktop
