#include "draw.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace picgen {
namespace {

double length(double x, double y) {
    return std::sqrt(x * x + y * y);
}

double segment_distance(Point p, Point a, Point b) {
    double bax = b.x - a.x;
    double bay = b.y - a.y;
    double len2 = bax * bax + bay * bay;
    double t = len2 > 0 ? std::clamp(((p.x - a.x) * bax + (p.y - a.y) * bay) / len2, 0.0, 1.0) : 0;
    return length(p.x - a.x - bax * t, p.y - a.y - bay * t);
}

int floor_int(double v) {
    return static_cast<int>(std::floor(v));
}

}  // namespace

Paint solid(Color c) {
    return [c](double, double) { return c; };
}

Paint linear(Point p0, Color c0, Point p1, Color c1) {
    double dx = p1.x - p0.x;
    double dy = p1.y - p0.y;
    double len2 = std::max(dx * dx + dy * dy, 1e-9);
    return [=](double x, double y) {
        double t = std::clamp(((x - p0.x) * dx + (y - p0.y) * dy) / len2, 0.0, 1.0);
        return mix(c0, c1, t);
    };
}

Paint radial(Point centre, double radius, Color inner, Color outer) {
    return [=](double x, double y) {
        double t = std::clamp(length(x - centre.x, y - centre.y) / radius, 0.0, 1.0);
        return mix(inner, outer, t);
    };
}

Shape circle(Point centre, double radius) {
    return [=](double x, double y) { return length(x - centre.x, y - centre.y) - radius; };
}

Shape rounded_box(Point min, Point max, double radius) {
    double cx = (min.x + max.x) / 2;
    double cy = (min.y + max.y) / 2;
    double hx = (max.x - min.x) / 2 - radius;
    double hy = (max.y - min.y) / 2 - radius;
    return [=](double x, double y) {
        double qx = std::abs(x - cx) - hx;
        double qy = std::abs(y - cy) - hy;
        return length(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) -
               radius;
    };
}

Shape polygon(std::vector<Point> points) {
    if (points.size() < 3) {
        throw std::invalid_argument("a polygon needs three points");
    }
    return [pts = std::move(points)](double x, double y) {
        double d = 1e300;
        bool inside = false;
        for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const Point& a = pts[i];
            const Point& b = pts[j];
            d = std::min(d, segment_distance({x, y}, a, b));
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) {
                inside = !inside;
            }
        }
        return inside ? -d : d;
    };
}

Shape capsule(Point a, Point b, double radius) {
    return [=](double x, double y) { return segment_distance({x, y}, a, b) - radius; };
}

Shape ring(Point centre, double radius, double width) {
    return [=](double x, double y) {
        return std::abs(length(x - centre.x, y - centre.y) - radius) - width / 2;
    };
}

std::vector<Point> star_points(Point centre, double outer, double inner, int tips, double turn) {
    std::vector<Point> pts;
    const double pi = std::acos(-1.0);
    for (int i = 0; i < tips * 2; ++i) {
        double r = i % 2 == 0 ? outer : inner;
        double angle = turn - pi / 2 + pi * i / tips;
        pts.push_back({centre.x + r * std::cos(angle), centre.y + r * std::sin(angle)});
    }
    return pts;
}

void fill(Canvas& c, const Shape& shape, const Paint& paint, int x0, int y0, int x1, int y1) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, c.width());
    y1 = std::min(y1, c.height());
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            double px = x + 0.5;
            double py = y + 0.5;
            double coverage = std::clamp(0.5 - shape(px, py), 0.0, 1.0);
            if (coverage > 0) {
                c.blend(x, y, paint(px, py), coverage);
            }
        }
    }
}

void fill(Canvas& c, const Shape& shape, const Paint& paint) {
    fill(c, shape, paint, 0, 0, c.width(), c.height());
}

void fill_all(Canvas& c, const Paint& paint) {
    for (int y = 0; y < c.height(); ++y) {
        for (int x = 0; x < c.width(); ++x) {
            c.blend(x, y, paint(x + 0.5, y + 0.5));
        }
    }
}

void glow(Canvas& c, Point centre, double radius, Color colour) {
    int x0 = floor_int(centre.x - radius);
    int y0 = floor_int(centre.y - radius);
    int x1 = floor_int(centre.x + radius) + 1;
    int y1 = floor_int(centre.y + radius) + 1;
    for (int y = std::max(y0, 0); y < std::min(y1, c.height()); ++y) {
        for (int x = std::max(x0, 0); x < std::min(x1, c.width()); ++x) {
            double t = 1 - length(x + 0.5 - centre.x, y + 0.5 - centre.y) / radius;
            if (t > 0) {
                c.blend(x, y, colour, t * t);
            }
        }
    }
}

double hash01(std::int64_t x, std::int64_t y, std::uint32_t seed) {
    std::uint64_t h = static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull ^
                      static_cast<std::uint64_t>(y) * 0xC2B2AE3D27D4EB4Full ^
                      static_cast<std::uint64_t>(seed) * 0x165667B19E3779F9ull;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return static_cast<double>(h >> 11) / static_cast<double>(1ull << 53);
}

Sprite Sprite::mirrored() const {
    Sprite out = *this;
    for (auto& row : out.rows) {
        std::reverse(row.begin(), row.end());
    }
    return out;
}

void draw_sprite(Canvas& c, const Sprite& sprite, const Palette& palette, int x, int y, int scale,
                 std::uint32_t seed, double noise) {
    for (int j = 0; j < sprite.height(); ++j) {
        const std::string& row = sprite.rows[static_cast<std::size_t>(j)];
        for (int i = 0; i < static_cast<int>(row.size()); ++i) {
            char ch = row[static_cast<std::size_t>(i)];
            if (ch == '.' || ch == ' ') {
                continue;
            }
            auto it = palette.find(ch);
            if (it == palette.end()) {
                throw std::invalid_argument(std::string("sprite colour '") + ch +
                                            "' not in palette");
            }
            double k = 1 + (hash01(i, j, seed) - 0.5) * 2 * noise;
            c.fill_rect(x + i * scale, y + j * scale, scale, scale, it->second.scaled(k));
        }
    }
}

void draw_sprite_shadow(Canvas& c, const Sprite& sprite, int x, int y, int scale, int offset,
                        double alpha) {
    for (int j = 0; j < sprite.height(); ++j) {
        const std::string& row = sprite.rows[static_cast<std::size_t>(j)];
        for (int i = 0; i < static_cast<int>(row.size()); ++i) {
            char ch = row[static_cast<std::size_t>(i)];
            if (ch != '.' && ch != ' ') {
                c.fill_rect(x + i * scale + offset, y + j * scale + offset, scale, scale,
                            {0, 0, 0, alpha});
            }
        }
    }
}

Color block_texel(Block block, int u, int v, std::uint32_t seed, const Color& accent) {
    double n = hash01(u, v, seed);
    double k = 0.86 + n * 0.26;
    const Color grass = mix(hex("#5DA83A"), accent, 0.45);
    const Color dirt = hex("#866043");
    switch (block) {
        case Block::grass_top: return grass.scaled(k);
        case Block::grass_side: {
            int depth =
                3 + (hash01(u, 99, seed) > 0.55 ? 1 : 0) + (hash01(u, 98, seed) > 0.8 ? 1 : 0);
            return v < depth ? grass.scaled(k * 0.92) : dirt.scaled(k);
        }
        case Block::dirt: return (n > 0.9 ? hex("#6C4A30") : dirt).scaled(k);
        case Block::stone:
            return hex("#7F7F7F").scaled(0.9 + n * 0.18 -
                                         (hash01(u / 3, v, seed + 7) > 0.8 ? 0.12 : 0));
        case Block::cobble: {
            int row = v / 4;
            int shift = (row % 2) * 2;
            int cell = (u + shift) / 4;
            bool mortar = v % 4 == 3 || (u + shift) % 4 == 3;
            double cell_k = 0.82 + hash01(cell, row, seed + 3) * 0.3;
            return mortar ? hex("#4B4B4B").scaled(k)
                          : hex("#8A8A8A").scaled(cell_k * (0.95 + n * 0.1));
        }
        case Block::bricks: {
            int row = v / 4;
            int shift = (row % 2) * 4;
            bool mortar = v % 4 == 3 || (u + shift) % 8 == 7;
            double cell_k = 0.88 + hash01((u + shift) / 8, row, seed + 5) * 0.18;
            return mortar ? hex("#505050").scaled(k)
                          : hex("#7B7B7B").scaled(cell_k * (0.95 + n * 0.1));
        }
        case Block::planks: {
            int row = v / 4;
            bool seam = v % 4 == 3 || (u + row * 5) % 16 == 0;
            return (seam ? hex("#6E5530") : hex("#A3834F")).scaled(0.92 + n * 0.14);
        }
        case Block::sand: return hex("#DBD3A0").scaled(0.93 + n * 0.12);
        case Block::leaves: return (n > 0.85 ? hex("#2C5E1B") : hex("#3F8A2B")).scaled(k);
        case Block::log: {
            double stripe = hash01(u, v / 5, seed + 11) > 0.6 ? 0.8 : 1.0;
            return hex("#6B5233").scaled(stripe * (0.9 + n * 0.15));
        }
    }
    return {1, 0, 1, 1};
}

void draw_block(Canvas& c, Block block, int x, int y, int texel, std::uint32_t seed,
                const Color& accent, double shade) {
    for (int v = 0; v < 16; ++v) {
        for (int u = 0; u < 16; ++u) {
            c.fill_rect(x + u * texel, y + v * texel, texel, texel,
                        block_texel(block, u, v, seed, accent).scaled(shade));
        }
    }
}

void draw_iso_block(Canvas& c, Block top_face, Block side_face, double cx, double top, double edge,
                    std::uint32_t seed, const Color& accent) {
    const double w = edge * 0.8660254;
    const double h = edge * 0.5;
    // top face: T + u*(R-T) + v*(L-T); sides drop by `edge`
    const Point t{cx, top};
    const Point r{cx + w, top + h};
    const Point l{cx - w, top + h};
    const Point b{cx, top + 2 * h};
    struct Face {
        Point origin, du, dv;
        Block block;
        double shade;
    };
    const Face faces[] = {
        {t, {r.x - t.x, r.y - t.y}, {l.x - t.x, l.y - t.y}, top_face, 1.0},
        {l, {b.x - l.x, b.y - l.y}, {0, edge}, side_face, 0.78},
        {b, {r.x - b.x, r.y - b.y}, {0, edge}, side_face, 0.6},
    };
    int x0 = floor_int(cx - w) - 1;
    int x1 = floor_int(cx + w) + 2;
    int y0 = floor_int(top) - 1;
    int y1 = floor_int(top + 2 * h + edge) + 2;
    constexpr int kSamples = 3;
    for (int y = std::max(y0, 0); y < std::min(y1, c.height()); ++y) {
        for (int x = std::max(x0, 0); x < std::min(x1, c.width()); ++x) {
            Color sum{0, 0, 0, 0};
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    double px = x + (sx + 0.5) / kSamples;
                    double py = y + (sy + 0.5) / kSamples;
                    for (const Face& f : faces) {
                        double det = f.du.x * f.dv.y - f.du.y * f.dv.x;
                        double qx = px - f.origin.x;
                        double qy = py - f.origin.y;
                        double u = (qx * f.dv.y - qy * f.dv.x) / det;
                        double v = (f.du.x * qy - f.du.y * qx) / det;
                        if (u >= 0 && u < 1 && v >= 0 && v < 1) {
                            Color tex = block_texel(f.block, std::min(floor_int(u * 16), 15),
                                                    std::min(floor_int(v * 16), 15), seed, accent)
                                            .scaled(f.shade);
                            sum.r += tex.r;
                            sum.g += tex.g;
                            sum.b += tex.b;
                            ++hits;
                            break;
                        }
                    }
                }
            }
            if (hits > 0) {
                Color avg{sum.r / hits, sum.g / hits, sum.b / hits, 1};
                c.blend(x, y, avg, static_cast<double>(hits) / (kSamples * kSamples));
            }
        }
    }
}

}  // namespace picgen
