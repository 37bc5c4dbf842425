/*
 * Decodes a PNG in memory through libpng's simplified interface, which turns its formats into
 * RGBA; pixels are set only when the whole read succeeds.
 */
#include "contentrules/png_pixels.h"

#include <png.h>

namespace contentrules {

Decoded DecodePng(std::span<const std::uint8_t> bytes) {
    Decoded out;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
        out.fault = image.message;
        return out;
    }
    image.format = PNG_FORMAT_RGBA;
    Pixels p;
    p.width = static_cast<int>(image.width);
    p.height = static_cast<int>(image.height);
    // Sized from the format set above; the row stride of 0 below means tightly packed rows, as
    // alpha() expects.
    p.rgba.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, p.rgba.data(), 0, nullptr) == 0) {
        out.fault = image.message;
        png_image_free(&image);
        return out;
    }
    out.pixels = std::move(p);
    return out;
}

}  // namespace contentrules
