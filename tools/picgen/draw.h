// Anti-aliased shapes (by signed distance), gradients, pixel-art sprites and
// block textures on a Canvas.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "image.h"

namespace picgen {

struct Point {
    double x = 0, y = 0;
};

// Paint: the colour at a point, so shapes can be filled with gradients.
using Paint = std::function<Color(double x, double y)>;
Paint solid(Color c);
Paint linear(Point p0, Color c0, Point p1, Color c1);
Paint radial(Point centre, double radius, Color inner, Color outer);

// Signed distance in pixels: negative inside.
using Shape = std::function<double(double x, double y)>;
Shape circle(Point centre, double radius);
Shape rounded_box(Point min, Point max, double radius);
Shape polygon(std::vector<Point> points);
Shape capsule(Point a, Point b, double radius);
Shape ring(Point centre, double radius, double width);
std::vector<Point> star_points(Point centre, double outer, double inner, int tips = 5,
                               double turn = 0);

// Fills every pixel of the box [x0,x1)x[y0,y1) that the shape covers.
void fill(Canvas& c, const Shape& shape, const Paint& paint, int x0, int y0, int x1, int y1);
void fill(Canvas& c, const Shape& shape, const Paint& paint);  // whole canvas
void fill_all(Canvas& c, const Paint& paint);
// Soft light: adds colour fading out from the centre (for glows and vignettes).
void glow(Canvas& c, Point centre, double radius, Color colour);

// Deterministic noise in [0, 1).
double hash01(std::int64_t x, std::int64_t y, std::uint32_t seed);

// Pixel art: one string per row; '.' or ' ' is transparent, other characters
// are looked up in the palette. Each cell becomes a scale x scale block with a
// touch of per-cell noise, so flat areas read as block texture.
using Palette = std::map<char, Color>;
struct Sprite {
    std::vector<std::string> rows;
    int width() const { return rows.empty() ? 0 : static_cast<int>(rows[0].size()); }
    int height() const { return static_cast<int>(rows.size()); }
    Sprite mirrored() const;
};
void draw_sprite(Canvas& c, const Sprite& sprite, const Palette& palette, int x, int y, int scale,
                 std::uint32_t seed = 0, double noise = 0.06);
void draw_sprite_shadow(Canvas& c, const Sprite& sprite, int x, int y, int scale, int offset,
                        double alpha = 0.35);

// A 16x16 block texture, sampled at texel (u, v).
enum class Block { grass_top, grass_side, dirt, stone, cobble, bricks, planks, sand, leaves, log };
Color block_texel(Block block, int u, int v, std::uint32_t seed, const Color& accent);
// A flat (front-facing) block of 16 texels of `texel` pixels each.
void draw_block(Canvas& c, Block block, int x, int y, int texel, std::uint32_t seed,
                const Color& accent, double shade = 1.0);
// An isometric block whose top corner is at (cx, top); edge = width of one side in pixels.
void draw_iso_block(Canvas& c, Block top_face, Block side_face, double cx, double top, double edge,
                    std::uint32_t seed, const Color& accent);

}  // namespace picgen
