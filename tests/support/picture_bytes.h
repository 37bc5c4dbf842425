#pragma once

#include <cstdint>
#include <string>

namespace testsupport {

// The CRC-32 PNG puts after each chunk (readers such as libpng check it).
inline std::uint32_t PngCrc(const std::string& bytes) {
    std::uint32_t c = 0xFFFFFFFFU;
    for (const char ch : bytes) {
        c ^= static_cast<unsigned char>(ch);
        for (int k = 0; k < 8; ++k) {
            c = (c & 1U) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
        }
    }
    return c ^ 0xFFFFFFFFU;
}

inline std::string Big32(std::uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 8), static_cast<char>(v)};
}

inline std::string PngChunk(const std::string& type, const std::string& data) {
    return Big32(static_cast<std::uint32_t>(data.size())) + type + data +
           Big32(PngCrc(type + data));
}

// A PNG's signature and header chunk alone, declaring any size: the smallest
// file that claims a picture of width x height (8-bit RGBA by default).
inline std::string PngHeaderOnly(std::uint32_t width, std::uint32_t height, char depth = 8,
                                 char colour = 6) {
    const std::string ihdr = Big32(width) + Big32(height) + depth + colour + std::string(3, '\0');
    return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", ihdr);
}

// A JPEG's start, an APP0 segment and a baseline frame header declaring
// width x height, and no image data.
inline std::string JpegHeaderOnly(unsigned width, unsigned height) {
    auto two = [](unsigned v) {
        return std::string{static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)};
    };
    const std::string app0 = std::string("\xFF\xE0", 2) + two(16) + std::string("JFIF\0", 5) +
                             std::string("\x01\x01\x00", 3) + two(1) + two(1) +
                             std::string(2, '\0');
    const std::string sof = std::string("\xFF\xC0", 2) + two(11) + '\x08' + two(height) +
                            two(width) + '\x01' + std::string("\x01\x11\x00", 3);
    return std::string("\xFF\xD8", 2) + app0 + sof;
}

}  // namespace testsupport
