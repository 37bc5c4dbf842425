/*
 * Decides from a picture's bytes and lower-cased name whether a pack may hold it. A TGA is judged
 * by its header here; any other picture goes through ReadHeader and then the size limit of an icon
 * or a texture. Only an icon whose bytes are all at hand is also decoded. The header checks come
 * before the decoding, and the first fault found is the answer.
 */
#include "contentrules/pack_pictures.h"

#include "contentrules/jpeg_check.h"
#include "contentrules/picture_limits.h"
#include "contentrules/png_pixels.h"

namespace contentrules {
namespace {

std::string_view BaseOf(std::string_view name) {
    const auto slash = name.rfind('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

// The whole base name must match, in any folder: bp/pack_icon.png is an icon, my_pack_icon.png is
// a texture.
bool IsIcon(std::string_view lower_name) {
    const std::string_view base = BaseOf(lower_name);
    return base == "pack_icon.png" || base == "world_icon.jpeg" || base == "world_icon.jpg";
}

// A TGA's size, from its 18-byte header (the game reads TGA textures too);
// no more of it is read.
std::optional<std::string> TgaFault(std::span<const std::uint8_t> b) {
    if (b.size() < 18) {
        return std::nullopt;
    }
    // The low byte comes first: bytes 0 and 4 give 0 + 4 * 256 = 1024. Two bytes reach 65535 at
    // most, so the int cannot overflow.
    const int w = b[12] | (b[13] << 8);
    const int h = b[14] | (b[15] << 8);
    const PictureSize limit = LimitOf(PictureUse::Texture);
    if (w > limit.width || h > limit.height) {
        return "declares " + std::to_string(w) + " x " + std::to_string(h) +
               " pixels: " + std::string(NameOf(PictureUse::Texture)) + " is at most " +
               std::to_string(limit.width) + " x " + std::to_string(limit.height);
    }
    return std::nullopt;
}

}  // namespace

bool IsPackPicture(std::string_view l) {
    return l.ends_with(".png") || l.ends_with(".jpeg") || l.ends_with(".jpg") ||
           l.ends_with(".tga");
}

std::optional<std::string> PackPictureFault(std::string_view lower_name,
                                            std::span<const std::uint8_t> bytes, bool whole) {
    if (lower_name.ends_with(".tga")) {
        return TgaFault(bytes);
    }
    const HeaderRead read = ReadHeader(bytes);
    if (!read.header) {
        // Bytes that are no PNG at all where one is named: the rules that
        // expect a PNG there say so.
        const bool png_named = lower_name.ends_with(".png");
        // Two matching bytes are enough, so a PNG whose signature is damaged further on still gets
        // its fault.
        const bool png_signature = bytes.size() >= 8 && bytes[0] == 0x89 && bytes[1] == 'P';
        if (png_named && !png_signature) {
            return std::nullopt;
        }
        return read.fault;
    }
    const PictureUse use = IsIcon(lower_name) ? PictureUse::Icon : PictureUse::Texture;
    if (auto over = CheckHeader(bytes, use)) {
        return over;
    }
    if (!IsIcon(lower_name) || !whole) {
        return std::nullopt;
    }
    if (auto cut = CheckWhole(bytes, use)) {
        return cut;
    }
    // The format read from the bytes picks the decoder, so a JPEG named pack_icon.png is checked
    // as a JPEG.
    if (read.header->format == "PNG") {
        const auto decoded = DecodePng(bytes);
        if (!decoded.pixels) {
            return "is a damaged PNG: " + decoded.fault;
        }
        return std::nullopt;
    }
    return JpegFault(bytes);
}

}  // namespace contentrules
