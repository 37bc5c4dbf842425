// RGBA canvas with straight (not premultiplied) alpha, and PNG/JPEG files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace picgen {

struct Color {
    double r = 0, g = 0, b = 0, a = 1;

    Color with_alpha(double alpha) const { return {r, g, b, alpha}; }
    // Multiplies the colour channels; > 1 lightens, < 1 darkens.
    Color scaled(double k) const;
};

Color hex(std::string_view text);  // "#RRGGBB" or "#RRGGBBAA"; throws on anything else
Color mix(const Color& a, const Color& b, double t);

class Canvas {
public:
    Canvas(int width, int height, Color fill = {0, 0, 0, 0});

    int width() const { return width_; }
    int height() const { return height_; }

    Color get(int x, int y) const;
    void set(int x, int y, const Color& c);
    // Paints c over the pixel with the given coverage (0..1).
    void blend(int x, int y, const Color& c, double coverage = 1.0);
    void fill_rect(int x, int y, int w, int h, const Color& c);
    void draw(const Canvas& src, int x, int y);

    std::vector<std::uint8_t> rgba8() const;
    static Canvas from_rgba8(int width, int height, const std::vector<std::uint8_t>& rgba);

private:
    int width_;
    int height_;
    std::vector<Color> pixels_;
};

// Both write to a temporary file and rename it into place; both throw on failure.
void save_png(const Canvas& canvas, const std::filesystem::path& path);
void save_jpeg(const Canvas& canvas, const std::filesystem::path& path, int quality = 90);
Canvas load_png(const std::filesystem::path& path);

}  // namespace picgen
