#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace testsupport {

// The CRC-32 PNG puts after each chunk (readers such as libpng check it), a
// byte a step: test tables build their pictures when the cases register, in
// every test process, and the tests' code is not optimised.
inline std::uint32_t PngCrc(const std::string& bytes) {
    static constexpr std::array<std::uint32_t, 256> kTable = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1U) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFU;
    for (const char ch : bytes) {
        c = kTable[(c ^ static_cast<unsigned char>(ch)) & 0xFFU] ^ (c >> 8);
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

// A whole PNG of width x height opaque grey pixels, its data in stored
// (uncompressed) deflate blocks so no compressor is needed.
inline std::string PngWhole(std::uint32_t width, std::uint32_t height) {
    const std::string row = '\0' + [width] {
        std::string pixels;
        for (std::uint32_t x = 0; x < width; ++x) {
            pixels.append("\x80\x80\x80\xff", 4);
        }
        return pixels;
    }();
    std::string raw;
    raw.reserve(row.size() * height);
    for (std::uint32_t y = 0; y < height; ++y) {
        raw += row;
    }
    std::string z("\x78\x01", 2);
    for (std::size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        const bool last = at + n >= raw.size();
        z += static_cast<char>(last ? 1 : 0);
        z += static_cast<char>(n & 0xFF);
        z += static_cast<char>(n >> 8);
        z += static_cast<char>(~n & 0xFF);
        z += static_cast<char>((~n >> 8) & 0xFF);
        z += raw.substr(at, n);
        if (last) {
            break;
        }
    }
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const char c : raw) {
        a = (a + static_cast<unsigned char>(c)) % 65521;
        b = (b + a) % 65521;
    }
    z += Big32((b << 16) | a);
    return PngHeaderOnly(width, height) + PngChunk("IDAT", z) + PngChunk("IEND", "");
}

}  // namespace testsupport
