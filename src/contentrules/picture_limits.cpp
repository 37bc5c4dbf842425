/*
 * Decides from a picture's bytes whether it may be used, stopping at the first fault. The leading
 * bytes tell the format, a PNG or JPEG reader then finds the declared width and height without
 * decoding a pixel, and that size is held to the limit of the use. Whole files go further: a PNG's
 * chunks are walked to the closing one, while a JPEG gets no check past its frame header. Faults
 * are sentence ends such as "is missing", so a caller can put the picture's name in front. No
 * state is kept between calls.
 */
#include "contentrules/picture_limits.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <vector>

namespace contentrules {

// Uses without a limit of their own break out of the switch to the shared one below; a new use
// that needs a tighter limit needs its own return here.
PictureSize LimitOf(PictureUse use) {
    switch (use) {
        case PictureUse::Skin: return {128, 128};
        case PictureUse::Icon: return {2048, 2048};
        case PictureUse::Shot:
        case PictureUse::Background:
        case PictureUse::Interface:
        case PictureUse::Texture: break;
    }
    // 64 MiB as 32-bit pixels: a whole picture the host holds at most.
    return {4096, 4096};
}

// CheckHeader sets these words before "is at most", so each must read as the subject of that
// sentence.
std::string_view NameOf(PictureUse use) {
    switch (use) {
        case PictureUse::Skin: return "a skin";
        case PictureUse::Icon: return "an icon";
        case PictureUse::Shot: return "a screenshot";
        case PictureUse::Background: return "a background";
        case PictureUse::Interface: return "a picture the app draws";
        case PictureUse::Texture: return "a pack's picture";
    }
    return "a picture";
}

namespace {

// Reads four bytes, highest first: 00 00 01 00 gives 256. There is no bounds check, so the caller
// must know that at + 3 is inside. Each byte is widened before the shift, as a high byte shifted
// by 24 would not fit a signed int.
std::uint32_t Big32(std::span<const std::uint8_t> b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
           (std::uint32_t{b[at + 2]} << 8) | std::uint32_t{b[at + 3]};
}

unsigned Big16(std::span<const std::uint8_t> b, std::size_t at) {
    return (unsigned{b[at]} << 8) | unsigned{b[at + 1]};
}

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// PNG allows only some depths for each colour type: 4 bits fit a palette but not RGB, and 16 bits
// fit RGB but not a palette.
bool ValidPngDepth(std::uint8_t depth, std::uint8_t colour) {
    switch (colour) {
        case 0:  // grey
            return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        case 3:  // palette
            return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        case 2:  // RGB
        case 4:  // grey and alpha
        case 6:  // RGBA
            return depth == 8 || depth == 16;
        default: return false;
    }
}

// Works by fixed offsets, as IHDR must come first: width at 16, height at 20, then depth, colour
// type, compression, filter and interlace at 24 to 28. The one length check up front covers all of
// them.
HeaderRead ReadPng(std::span<const std::uint8_t> b) {
    // signature, IHDR's length and type, then its 13 bytes
    if (b.size() < 8 + 8 + 13) {
        return {std::nullopt, "is cut short before the end of its PNG header"};
    }
    if (Big32(b, 8) != 13 || b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R') {
        return {std::nullopt, "is a damaged PNG: it does not begin with its header (IHDR)"};
    }
    const std::uint32_t w = Big32(b, 16);
    const std::uint32_t h = Big32(b, 20);
    // PNG's own ceiling for a side, which also keeps the casts to int below from turning negative.
    if (w == 0 || h == 0 || w > 0x7FFFFFFFU || h > 0x7FFFFFFFU) {
        return {std::nullopt, "is a damaged PNG: it declares " + std::to_string(w) + " x " +
                                  std::to_string(h) + " pixels"};
    }
    if (!ValidPngDepth(b[24], b[25]) || b[26] != 0 || b[27] != 0 || b[28] > 1) {
        return {std::nullopt, "is a damaged PNG: its header holds no known pixel format"};
    }
    return {Header{"PNG", {static_cast<int>(w), static_cast<int>(h)}}, {}};
}

// The range C0 to CF holds the frame headers, except C4 (Huffman tables), C8 (reserved) and CC
// (arithmetic coding conditions), whose segments carry no picture size.
bool IsFrameMarker(std::uint8_t m) {
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

// Walks the segments until a frame header turns up, since metadata of any length may come before
// it. Each round starts with `at` on a marker's FF byte and ends by returning or moving forward.
HeaderRead ReadJpeg(std::span<const std::uint8_t> b) {
    // Past the two bytes of the start marker, which ReadHeader has already matched.
    std::size_t at = 2;
    for (;;) {
        if (at >= b.size()) {
            return {std::nullopt, "is cut short before its JPEG frame header"};
        }
        if (b[at] != 0xFF) {
            return {std::nullopt, "is a damaged JPEG: a segment does not begin with a marker"};
        }
        while (at < b.size() && b[at] == 0xFF) {
            ++at;  // fill bytes
        }
        if (at >= b.size()) {
            return {std::nullopt, "is cut short before its JPEG frame header"};
        }
        const std::uint8_t m = b[at++];
        if (m == 0x01 || (m >= 0xD0 && m <= 0xD8)) {
            continue;  // markers without a length
        }
        // End of image or start of scan: entropy-coded data follows a scan header, so segments can
        // no longer be stepped over by length.
        if (m == 0xD9 || m == 0xDA) {
            return {std::nullopt,
                    "is a damaged JPEG: its image data comes before its frame header"};
        }
        if (at + 2 > b.size()) {
            return {std::nullopt, "is cut short before its JPEG frame header"};
        }
        // The length counts its own two bytes but not the marker, so less than 2 is impossible and
        // would leave the walk inside the length field.
        const unsigned length = Big16(b, at);
        if (length < 2) {
            return {std::nullopt,
                    "is a damaged JPEG: a segment's length is " + std::to_string(length)};
        }
        // The segment holds length (2), precision (1), height (2), width (2) and component count
        // (1), which makes the least length 8. Height comes before width, and the last byte read
        // is at + 6.
        if (IsFrameMarker(m)) {
            if (length < 8 || at + 7 > b.size()) {
                return {std::nullopt, "is cut short inside its JPEG frame header"};
            }
            const unsigned h = Big16(b, at + 3);
            const unsigned w = Big16(b, at + 5);
            if (w == 0 || h == 0) {
                return {std::nullopt, "is a damaged JPEG: it declares " + std::to_string(w) +
                                          " x " + std::to_string(h) + " pixels"};
            }
            return {Header{"JPEG", {static_cast<int>(w), static_cast<int>(h)}}, {}};
        }
        // Lands on the next marker: a first segment has its length field at 4, so a length of 16
        // leads to 20.
        at += length;
    }
}

}  // namespace

HeaderRead ReadHeader(std::span<const std::uint8_t> bytes) {
    if (bytes.size() >= kPngSignature.size() &&
        std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin())) {
        return ReadPng(bytes);
    }
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        return ReadJpeg(bytes);
    }
    if (bytes.empty()) {
        return {std::nullopt, "is empty, not a PNG or JPEG picture"};
    }
    return {std::nullopt, "is not a PNG or JPEG picture"};
}

std::optional<std::string> CheckHeader(std::span<const std::uint8_t> bytes, PictureUse use) {
    const HeaderRead read = ReadHeader(bytes);
    if (!read.header) {
        return read.fault;
    }
    const PictureSize limit = LimitOf(use);
    const PictureSize size = read.header->size;
    // Either side alone can refuse the picture, and the limit itself passes: as a skin, 128 x 128
    // is taken and 129 x 64 is not.
    if (size.width > limit.width || size.height > limit.height) {
        return "declares " + std::to_string(size.width) + " x " + std::to_string(size.height) +
               " pixels: " + std::string(NameOf(use)) + " is at most " +
               std::to_string(limit.width) + " x " + std::to_string(limit.height);
    }
    return std::nullopt;
}

namespace {

// Why the chunks of a PNG whose header was read are not whole, or nothing.
std::optional<std::string> CheckPngChunks(std::span<const std::uint8_t> b) {
    // Chunks start right after the 8-byte signature.
    std::size_t at = 8;
    bool data = false;
    // A chunk is at least 12 bytes: length, type and checksum, four each. The checksum is stepped
    // over, not compared.
    while (at + 12 <= b.size()) {
        const std::uint32_t length = Big32(b, at);
        const std::string type(reinterpret_cast<const char*>(b.data() + at + 4), 4);
        // Compares with what is left instead of adding to `at`; the loop condition keeps the
        // subtraction from wrapping below zero.
        if (length > 0x7FFFFFFFU || length > b.size() - at - 12) {
            return "is cut short or damaged: its " + type + " chunk at byte " + std::to_string(at) +
                   " declares " + std::to_string(length) + " bytes, past the end of the file";
        }
        if (type == "IDAT") {
            data = true;
        } else if (type == "IEND") {
            if (!data) {
                return std::string("is a damaged PNG: it holds no image data (IDAT)");
            }
            // Bytes after the closing chunk are not looked at.
            return std::nullopt;
        }
        // IHDR at 8 with 13 data bytes leads to 33, the start of the next chunk.
        at += 12 + length;
    }
    return std::string("is cut short: its PNG chunks stop before the closing one (IEND)");
}

}  // namespace

std::optional<std::string> CheckWhole(std::span<const std::uint8_t> bytes, PictureUse use) {
    if (auto fault = CheckHeader(bytes, use)) {
        return fault;
    }
    // CheckHeader returned nothing, so this second read of the same bytes is sure to hold a
    // header.
    if (ReadHeader(bytes).header->format == "PNG") {
        return CheckPngChunks(bytes);
    }
    return std::nullopt;
}

std::optional<std::string> ReadPictureFile(const std::filesystem::path& file, PictureUse use,
                                           std::vector<std::uint8_t>& bytes) {
    // Cleared here and on each later refusal, so a caller finds bytes only after success.
    bytes.clear();
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::exists(status)) {
        return std::string("is missing");
    }
    if (!std::filesystem::is_regular_file(status)) {
        return std::string("is not a regular file");
    }
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        return "cannot be read: " + ec.message();
    }
    // Checked before the buffer is sized, so a huge file costs no memory.
    if (size > kLargestPictureFile) {
        return "is " + std::to_string(size) + " bytes: a picture file is at most " +
               std::to_string(kLargestPictureFile) + " bytes";
    }
    std::ifstream in(file, std::ios::binary);
    bytes.resize(static_cast<std::size_t>(size));
    // A file that shrank since its size was taken ends the read early and is refused, not passed
    // on with zeros at its end.
    if (!in ||
        !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        bytes.clear();
        return std::string("cannot be read");
    }
    if (auto fault = CheckWhole(bytes, use)) {
        bytes.clear();
        return fault;
    }
    return std::nullopt;
}

std::optional<std::string> CheckHeaderOfFile(const std::filesystem::path& file, PictureUse use) {
    // A FIFO or a device would block the read or never end.
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::exists(status)) {
        return std::string("is missing");
    }
    if (!std::filesystem::is_regular_file(status)) {
        return std::string("is not a regular file");
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::string("cannot be read");
    }
    std::vector<std::uint8_t> head(kHeaderBytes);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    // A file shorter than the buffer sets the end and fail flags, which is normal here; only a
    // real read error sets bad().
    if (in.bad()) {
        return std::string("cannot be read");
    }
    // Cut to what was read, or the zeros left in the buffer would be taken for picture bytes.
    head.resize(static_cast<std::size_t>(in.gcount()));
    return CheckHeader(head, use);
}

}  // namespace contentrules
