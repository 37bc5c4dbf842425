#include "image.h"

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/path_text.h"

namespace picgen {
namespace {

std::uint8_t to8(double v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File open_or_throw(const std::filesystem::path& path, const char* mode) {
    File f(platform::OpenStdioFile(path, mode));
    if (!f) {
        throw std::runtime_error("cannot open " + platform::Utf8Path(path));
    }
    return f;
}

void commit(File f, const std::filesystem::path& tmp, const std::filesystem::path& path) {
    if (std::fflush(f.get()) != 0 || std::ferror(f.get()) != 0) {
        throw std::runtime_error("cannot write " + platform::Utf8Path(tmp));
    }
    f.reset();
    std::filesystem::rename(tmp, path);
}

}  // namespace

Color Color::scaled(double k) const {
    return {std::clamp(r * k, 0.0, 1.0), std::clamp(g * k, 0.0, 1.0), std::clamp(b * k, 0.0, 1.0),
            a};
}

Color hex(std::string_view text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
        throw std::invalid_argument("not a #RRGGBB colour: " + std::string(text));
    }
    double channels[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        int hi = hex_digit(text[1 + i * 2]);
        int lo = hex_digit(text[2 + i * 2]);
        if (hi < 0 || lo < 0) {
            throw std::invalid_argument("not a #RRGGBB colour: " + std::string(text));
        }
        channels[i] = (hi * 16 + lo) / 255.0;
    }
    return {channels[0], channels[1], channels[2], channels[3]};
}

Color mix(const Color& a, const Color& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

Canvas::Canvas(int width, int height, Color fill)
    : width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill) {
    if (width <= 0 || height <= 0) {
        throw std::invalid_argument("canvas size must be positive");
    }
}

Color Canvas::get(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return {0, 0, 0, 0};
    }
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(x)];
}

void Canvas::set(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
            static_cast<std::size_t>(x)] = c;
}

void Canvas::blend(int x, int y, const Color& c, double coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0) {
        return;
    }
    Color& d = pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                       static_cast<std::size_t>(x)];
    double a = std::clamp(c.a * coverage, 0.0, 1.0);
    double out = a + d.a * (1 - a);
    if (out <= 0) {
        d = {0, 0, 0, 0};
        return;
    }
    d.r = (c.r * a + d.r * d.a * (1 - a)) / out;
    d.g = (c.g * a + d.g * d.a * (1 - a)) / out;
    d.b = (c.b * a + d.b * d.a * (1 - a)) / out;
    d.a = out;
}

void Canvas::fill_rect(int x, int y, int w, int h, const Color& c) {
    for (int j = std::max(y, 0); j < std::min(y + h, height_); ++j) {
        for (int i = std::max(x, 0); i < std::min(x + w, width_); ++i) {
            blend(i, j, c);
        }
    }
}

void Canvas::draw(const Canvas& src, int x, int y) {
    for (int j = 0; j < src.height(); ++j) {
        for (int i = 0; i < src.width(); ++i) {
            blend(x + i, y + j, src.get(i, j));
        }
    }
}

std::vector<std::uint8_t> Canvas::rgba8() const {
    std::vector<std::uint8_t> out;
    out.reserve(pixels_.size() * 4);
    for (const auto& p : pixels_) {
        out.push_back(to8(p.r));
        out.push_back(to8(p.g));
        out.push_back(to8(p.b));
        out.push_back(to8(p.a));
    }
    return out;
}

Canvas Canvas::from_rgba8(int width, int height, const std::vector<std::uint8_t>& rgba) {
    Canvas c(width, height);
    if (rgba.size() != c.pixels_.size() * 4) {
        throw std::invalid_argument("pixel buffer does not match the canvas size");
    }
    for (std::size_t i = 0; i < c.pixels_.size(); ++i) {
        c.pixels_[i] = {rgba[i * 4] / 255.0, rgba[i * 4 + 1] / 255.0, rgba[i * 4 + 2] / 255.0,
                        rgba[i * 4 + 3] / 255.0};
    }
    return c;
}

void save_png(const Canvas& canvas, const std::filesystem::path& path) {
    std::filesystem::path tmp = path;
    tmp += ".tmp";
    File f = open_or_throw(tmp, "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        throw std::runtime_error("libpng: out of memory");
    }
    std::vector<std::uint8_t> rgba = canvas.rgba8();
    std::vector<png_bytep> rows(static_cast<std::size_t>(canvas.height()));
    for (std::size_t y = 0; y < rows.size(); ++y) {
        rows[y] = rgba.data() + y * static_cast<std::size_t>(canvas.width()) * 4;
    }
    // libpng reports errors by longjmp; nothing with a destructor is created below.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng cannot write " + platform::Utf8Path(path));
    }
    png_init_io(png, f.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(canvas.width()),
                 static_cast<png_uint_32>(canvas.height()), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    commit(std::move(f), tmp, path);
}

void save_jpeg(const Canvas& canvas, const std::filesystem::path& path, int quality) {
    std::filesystem::path tmp = path;
    tmp += ".tmp";
    File f = open_or_throw(tmp, "wb");
    std::vector<std::uint8_t> rgba = canvas.rgba8();
    std::vector<std::uint8_t> rgb;
    rgb.reserve(rgba.size() / 4 * 3);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        // flatten onto black: a JPEG has no alpha
        double a = rgba[i + 3] / 255.0;
        for (std::size_t k = 0; k < 3; ++k) {
            rgb.push_back(static_cast<std::uint8_t>(std::lround(rgba[i + k] * a)));
        }
    }
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f.get());
    cinfo.image_width = static_cast<JDIMENSION>(canvas.width());
    cinfo.image_height = static_cast<JDIMENSION>(canvas.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    auto stride = static_cast<std::size_t>(canvas.width()) * 3;
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = rgb.data() + cinfo.next_scanline * stride;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    commit(std::move(f), tmp, path);
}

Canvas load_png(const std::filesystem::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // Through our own FILE: libpng's own open would take the ANSI code page on Windows.
    const File f = open_or_throw(path, "rb");
    if (!png_image_begin_read_from_stdio(&image, f.get())) {
        throw std::runtime_error("cannot read PNG " + platform::Utf8Path(path) + ": " +
                                 image.message);
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        throw std::runtime_error("cannot decode PNG " + platform::Utf8Path(path) + ": " +
                                 image.message);
    }
    return Canvas::from_rgba8(static_cast<int>(image.width), static_cast<int>(image.height), rgba);
}

}  // namespace picgen
