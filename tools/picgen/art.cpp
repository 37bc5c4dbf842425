#include "art.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "draw.h"

namespace picgen {
namespace {

const double kPi = std::acos(-1.0);

int px(double v) {
    return static_cast<int>(std::lround(v));
}

// ---- pixel-art sprites ------------------------------------------------------

const Sprite kHeart{{
    "..KKK.KKK..",
    ".KRRRKRRRK.",
    "KRWWRRRRRRK",
    "KRWRRRRRRRK",
    "KRRRRRRRRDK",
    ".KRRRRRRDK.",
    "..KRRRRDK..",
    "...KRRDK...",
    "....KDK....",
    ".....K.....",
}};

const Sprite kSword{{
    ".............KKK",
    "............KWWK",
    "...........KWLK.",
    "..........KWLK..",
    ".........KWLK...",
    "........KWLK....",
    ".......KWLK.....",
    "......KWLK......",
    "..KK.KWLK.......",
    "..KGKWLK........",
    "...KGLK.........",
    "...KHGGK........",
    "..KHK.KGK.......",
    ".KHK...KK.......",
    "KPK.............",
    "KK..............",
}};

const Sprite kShield{{
    "KKKKKKKKKKKK",
    "KAAAAWWAAAAK",
    "KAAAAWWAAAAK",
    "KAAAAWWAAAAK",
    "KWWWWWWWWWWK",
    "KWWWWWWWWWWK",
    "KAAAAWWAAAAK",
    "KAAAAWWAAAAK",
    ".KAAAWWAAAK.",
    ".KAAAWWAAAK.",
    "..KAAWWAAK..",
    "...KAWWAK...",
    "....KWWK....",
    ".....KK.....",
}};

const Sprite kChest{{
    "KKKKKKKKKKKKKK",
    "KooooooooooooK",
    "KoOOOOOOOOOOoK",
    "KoOOOOOOOOOOoK",
    "KKKKKKGGKKKKKK",
    "KooooGYYGooooK",
    "KoOOOGGGGOOOoK",
    "KoOOOOOOOOOOoK",
    "KoOOOOOOOOOOoK",
    "KoOOOOOOOOOOoK",
    "KooooooooooooK",
    "KKKKKKKKKKKKKK",
}};

const Sprite kTorch{{
    ".YY.",
    "YFFY",
    "YFFY",
    ".HH.",
    ".HH.",
    ".HH.",
    ".HH.",
    ".HH.",
    ".HH.",
    ".HH.",
}};

const Sprite kChair{{
    "KK......",
    "KOK.....",
    "KOK.....",
    "KOK.....",
    "KOKKKKKK",
    "KOOOOOOK",
    "KKKKKKKK",
    "KOK..KOK",
    "KOK..KOK",
    "KKK..KKK",
}};

const Sprite kTable{{
    "KKKKKKKKKKKK",
    "KOOOOOOOOOOK",
    "KKKKKKKKKKKK",
    ".KOK....KOK.",
    ".KOK....KOK.",
    ".KOK....KOK.",
    ".KOK....KOK.",
    ".KKK....KKK.",
}};

const Sprite kIngot{{
    "..KKKKKK..",
    ".KYYYYYYK.",
    "KGGGGGGGGK",
    "KKKKKKKKKK",
}};

Palette heart_palette(bool lit) {
    if (lit) {
        return {{'K', hex("#3A0A0A")},
                {'R', hex("#E8322E")},
                {'W', hex("#FFB3AE")},
                {'D', hex("#A81E1E")}};
    }
    return {
        {'K', hex("#1E1E1E")}, {'R', hex("#4A4A4A")}, {'W', hex("#6A6A6A")}, {'D', hex("#363636")}};
}

Palette sword_palette() {
    return {{'K', hex("#15262A")}, {'W', hex("#C8FFFB")}, {'L', hex("#3FD3CB")},
            {'G', hex("#2A1C10")}, {'H', hex("#6B4A26")}, {'P', hex("#3FD3CB")}};
}

Palette shield_palette(const Theme& t) {
    return {{'K', hex("#1B1B1B")}, {'A', t.accent}, {'W', t.title}};
}

Palette wood_palette() {
    return {{'K', hex("#2B1B0C")},
            {'o', hex("#6E4A22")},
            {'O', hex("#A0723A")},
            {'G', hex("#3A3A3A")},
            {'Y', hex("#F2D04A")}};
}

Palette torch_palette() {
    return {{'Y', hex("#FFA51F")}, {'F', hex("#FFF3B0")}, {'H', hex("#6B4A26")}};
}

Palette gold_palette() {
    return {{'K', hex("#5A3E05")}, {'Y', hex("#FFF27A")}, {'G', hex("#F2C12E")}};
}

// Draws a sprite with its shadow, centred at (cx, cy), `cells` pixels per cell.
void place(Canvas& c, const Sprite& s, const Palette& p, double cx, double cy, int cells,
           std::uint32_t seed = 0) {
    int x = px(cx - s.width() * cells / 2.0);
    int y = px(cy - s.height() * cells / 2.0);
    draw_sprite_shadow(c, s, x, y, cells, std::max(1, cells / 3));
    draw_sprite(c, s, p, x, y, cells, seed);
}

// ---- shared pieces ----------------------------------------------------------

void backdrop(Canvas& c, const Theme& t) {
    double w = c.width(), h = c.height();
    fill_all(c, linear({0, 0}, hex("#242A33"), {0, h}, hex("#0D1013")));
    glow(c, {w / 2, h * 0.45}, std::max(w, h) * 0.6, t.accent.with_alpha(0.22));
}

void frame(Canvas& c, const Theme& t, double inset, double width, double radius) {
    double w = c.width(), h = c.height();
    Shape box = rounded_box({inset, inset}, {w - inset, h - inset}, radius);
    fill(
        c, [box, width](double x, double y) { return std::abs(box(x, y)) - width / 2; },
        solid(t.accent.with_alpha(0.75)));
}

void platform(Canvas& c, Block top, Block side, double cx, double top_y, double edge, int n,
              std::uint32_t seed, const Color& accent) {
    double w = edge * 0.8660254;
    double h = edge * 0.5;
    for (int s = 0; s <= 2 * (n - 1); ++s) {
        for (int i = 0; i < n; ++i) {
            int j = s - i;
            if (j < 0 || j >= n) {
                continue;
            }
            draw_iso_block(c, top, side, cx + (i - j) * w, top_y + (i + j) * h, edge,
                           seed + static_cast<std::uint32_t>(s * 7 + i), accent);
        }
    }
}

Canvas cast_skin(int which, const Theme& t) {
    SkinStyle s;
    switch (which) {
        case 0:  // hero in a hood
            s.seed = 3;
            s.shirt = t.accent;
            s.outfit = "hood";
            s.outfit_colour = t.accent.scaled(0.6);
            break;
        case 1:  // friend
            s.seed = 5;
            s.skin = hex("#8D5A3B");
            s.hair = hex("#1A1A1A");
            s.shirt = hex("#2F6FD0");
            s.pants = hex("#3B3B46");
            s.eyes = hex("#5A3A1A");
            break;
        case 2:  // knight
            s.seed = 7;
            s.shirt = hex("#8C1E1E");
            s.outfit = "helmet";
            s.outfit_colour = hex("#B8BEC6");
            s.pants = hex("#4A4A52");
            break;
        default:  // rogue
            s.seed = 9;
            s.skin = hex("#E0B08A");
            s.hair = hex("#C9A13A");
            s.shirt = hex("#3B2A4F");
            s.pants = hex("#22202A");
            s.outfit = "mask";
            s.outfit_colour = hex("#2A2A33");
            break;
    }
    return make_skin(s);
}

void spark(Canvas& c, double x, double y, double r, const Color& colour) {
    glow(c, {x, y}, r * 2.2, colour.with_alpha(0.35));
    fill(c, polygon(star_points({x, y}, r, r * 0.28, 4)), solid(colour));
}

// ---- icons ------------------------------------------------------------------

void icon_figure(Canvas& c, const Theme& t, double s) {
    platform(c, Block::grass_top, Block::grass_side, s / 2, s * 0.50, s * 0.12, 3, 21, t.accent);
    double scale = s * 0.42 / 32;
    for (int k = 0; k < 3; ++k) {
        double y = s * (0.30 + 0.09 * k);
        fill(c, capsule({s * (0.12 + 0.04 * k), y}, {s * (0.30 + 0.02 * k), y}, s * 0.012),
             solid(t.title.with_alpha(0.35)));
    }
    draw_figure(c, cast_skin(0, t), s * 0.52, s * 0.68, scale, {2.5, 0.5, 0.35, 0.2, 0.05, 0.1});
}

void icon_heart(Canvas& c, const Theme& t, double s) {
    platform(c, Block::grass_top, Block::grass_side, s / 2, s * 0.55, s * 0.11, 3, 22, t.accent);
    glow(c, {s / 2, s * 0.40}, s * 0.42, hex("#FF4A3A").with_alpha(0.35));
    int cells = std::max(1, px(s * 0.5 / 11));
    place(c, kHeart, heart_palette(true), s / 2, s * 0.40, cells, 4);
    double bx = s * 0.70, by = s * 0.56, r = s * 0.11;
    fill(c, circle({bx, by}, r + s * 0.012), solid(hex("#0D1013")));
    fill(c, circle({bx, by}, r),
         linear({bx, by - r}, t.accent.scaled(1.15), {bx, by + r}, t.accent.scaled(0.8)));
    double a = r * 0.55, b = r * 0.17;
    fill(c, rounded_box({bx - a, by - b}, {bx + a, by + b}, b * 0.5), solid(t.title));
    fill(c, rounded_box({bx - b, by - a}, {bx + b, by + a}, b * 0.5), solid(t.title));
}

void icon_swords(Canvas& c, const Theme& t, double s) {
    platform(c, Block::cobble, Block::cobble, s / 2, s * 0.58, s * 0.11, 3, 23, t.accent);
    glow(c, {s / 2, s * 0.42}, s * 0.45, t.title.with_alpha(0.18));
    int cells = std::max(1, px(s * 0.55 / 16));
    place(c, kSword, sword_palette(), s / 2, s * 0.42, cells, 5);
    place(c, kSword.mirrored(), sword_palette(), s / 2, s * 0.42, cells, 6);
    place(c, kShield, shield_palette(t), s / 2, s * 0.50, std::max(1, px(s * 0.26 / 12)), 7);
}

void brick_wall(Canvas& c, double x0, double y0, double x1, double y1, int texel,
                std::uint32_t seed, const Color& accent, double shade) {
    int block = texel * 16;
    for (int y = px(y0); y < px(y1); y += block) {
        for (int x = px(x0); x < px(x1); x += block) {
            draw_block(c, Block::bricks, x, y, texel, seed + static_cast<std::uint32_t>(x * 3 + y),
                       accent, shade);
        }
    }
}

void torch(Canvas& c, double x, double y, int cells) {
    glow(c, {x, y - cells * 3.0}, cells * 22.0, hex("#FFB347").with_alpha(0.45));
    place(c, kTorch, torch_palette(), x, y, cells, 8);
}

void icon_dungeon(Canvas& c, const Theme& t, double s) {
    int texel = std::max(1, px(s / 96));
    brick_wall(c, 0, 0, s, s * 0.75, texel, 31, t.accent, 0.55);
    fill_all(c, linear({0, 0}, Color{0, 0, 0, 0.55}, {0, s * 0.7}, Color{0, 0, 0, 0}));
    Shape door = rounded_box({s * 0.32, s * 0.22}, {s * 0.68, s * 0.95}, s * 0.18);
    fill(c, door, linear({0, s * 0.22}, hex("#050607"), {0, s * 0.7}, hex("#141A1F")));
    platform(c, Block::cobble, Block::stone, s / 2, s * 0.56, s * 0.11, 3, 24, t.accent);
    int cells = std::max(1, px(s / 64));
    torch(c, s * 0.20, s * 0.36, cells);
    torch(c, s * 0.80, s * 0.36, cells);
    place(c, kChest, wood_palette(), s / 2, s * 0.66, std::max(1, px(s * 0.3 / 14)), 9);
}

void icon_furniture(Canvas& c, const Theme& t, double s) {
    platform(c, Block::planks, Block::planks, s / 2, s * 0.52, s * 0.12, 3, 25, t.accent);
    int cells = std::max(1, px(s * 0.3 / 12));
    place(c, kTable, wood_palette(), s * 0.56, s * 0.55, cells, 10);
    place(c, kChair, wood_palette(), s * 0.30, s * 0.57, cells, 11);
}

Canvas icon(const nlohmann::json& r, const Theme& t) {
    int size = r.value("size", 1024);
    Canvas c(size, size);
    double s = size;
    backdrop(c, t);
    std::string motif = r.at("motif").get<std::string>();
    if (motif == "figure") {
        icon_figure(c, t, s);
    } else if (motif == "heart") {
        icon_heart(c, t, s);
    } else if (motif == "swords") {
        icon_swords(c, t, s);
    } else if (motif == "dungeon") {
        icon_dungeon(c, t, s);
    } else if (motif == "furniture") {
        icon_furniture(c, t, s);
    } else {
        throw std::invalid_argument("unknown motif \"" + motif + "\"");
    }
    if (r.value("frame", true)) {
        frame(c, t, s * 0.03, std::max(2.0, s * 0.012), s * 0.08);
    }
    return c;
}

// ---- screenshots ------------------------------------------------------------

enum class Sky { day, sunset, night, cave };

void sky(Canvas& c, Sky kind, std::uint32_t seed, const Theme& t) {
    double w = c.width(), h = c.height();
    int cell = std::max(4, c.width() / 80);
    switch (kind) {
        case Sky::day:
            fill_all(c, linear({0, 0}, hex("#5FA8F0"), {0, h * 0.7}, hex("#CBE8FF")));
            c.fill_rect(px(w * 0.78), px(h * 0.1), cell * 6, cell * 6, hex("#FFF6B0"));
            glow(c, {w * 0.78 + cell * 3, h * 0.1 + cell * 3}, cell * 14.0,
                 hex("#FFF6B0").with_alpha(0.4));
            for (int k = 0; k < 4; ++k) {
                int cx = px(w * (0.08 + 0.22 * k + 0.05 * hash01(k, 1, seed)));
                int cy = px(h * (0.08 + 0.12 * hash01(k, 2, seed)));
                c.fill_rect(cx, cy, cell * 12, cell * 3, Color{1, 1, 1, 0.85});
                c.fill_rect(cx + cell * 3, cy - cell * 2, cell * 6, cell * 2, Color{1, 1, 1, 0.85});
            }
            break;
        case Sky::sunset:
            fill_all(c, linear({0, 0}, hex("#3B2A6B"), {0, h * 0.75}, hex("#FF9950")));
            c.fill_rect(px(w * 0.15), px(h * 0.42), cell * 10, cell * 10, hex("#FFD27A"));
            glow(c, {w * 0.15 + cell * 5, h * 0.42 + cell * 5}, cell * 30.0,
                 hex("#FFC070").with_alpha(0.45));
            break;
        case Sky::night:
            fill_all(c, linear({0, 0}, hex("#070A1E"), {0, h * 0.8}, hex("#243166")));
            for (int k = 0; k < 90; ++k) {
                int x = px(hash01(k, 3, seed) * w);
                int y = px(hash01(k, 4, seed) * h * 0.6);
                int size = hash01(k, 5, seed) > 0.8 ? 2 : 1;
                c.fill_rect(x, y, size * cell / 4 + 1, size * cell / 4 + 1,
                            Color{1, 1, 1, 0.5 + 0.5 * hash01(k, 6, seed)});
            }
            c.fill_rect(px(w * 0.8), px(h * 0.1), cell * 5, cell * 5, hex("#E8ECF5"));
            c.fill_rect(px(w * 0.8) + cell, px(h * 0.1) + cell, cell * 2, cell, hex("#C9CFDD"));
            break;
        case Sky::cave: {
            int texel = std::max(1, c.height() / 180);
            brick_wall(c, 0, 0, w, h, texel, seed, t.accent, 0.42);
            fill_all(c,
                     radial({w / 2, h * 0.45}, w * 0.75, Color{0, 0, 0, 0}, Color{0, 0, 0, 0.7}));
            break;
        }
    }
}

// Columns of flat blocks from ground_y down; returns the surface height per column.
std::vector<int> terrain(Canvas& c, double ground_y, int block, std::uint32_t seed, double rough,
                         Block top, Block fill_block, const Theme& t, int flat_from = -1,
                         int flat_to = -1) {
    int columns = c.width() / block + 1;
    std::vector<int> surface;
    int texel = std::max(1, block / 16);
    for (int i = 0; i < columns; ++i) {
        double n = std::sin(i * 0.55 + seed) * 0.6 + (hash01(i, 7, seed) - 0.5) * 0.8;
        int lift = (i >= flat_from && i <= flat_to) ? 0 : px(n * rough);
        int y = px(ground_y) - lift * block;
        surface.push_back(y);
        for (int row = 0; y + row * block < c.height(); ++row) {
            Block b =
                row == 0 ? top : (row < 3 && top == Block::grass_top ? Block::dirt : fill_block);
            if (row == 0 && top == Block::grass_top) {
                b = Block::grass_side;
            }
            draw_block(c, b, i * block, y + row * block, texel,
                       seed + static_cast<std::uint32_t>(i * 31 + row), t.accent,
                       1.0 - std::min(row, 4) * 0.05);
        }
    }
    return surface;
}

void shot_figure(Canvas& c, const Theme& t, int variant, double w, double h, int block) {
    double ground = h * 0.72;
    double scale = h * 0.36 / 32;
    if (variant == 1) {
        sky(c, Sky::day, 41, t);
        terrain(c, ground, block, 41, 1.2, Block::grass_top, Block::stone, t, 4, 14);
        draw_figure(c, cast_skin(0, t), w * 0.40, ground, scale, {0.3, 0.15, 0.12, 0.05, 0, 0});
        draw_figure(c, cast_skin(1, t), w * 0.62, ground, scale, {2.7, 0.15, 0, 0, -0.1, 0});
    } else if (variant == 2) {
        sky(c, Sky::sunset, 42, t);
        terrain(c, ground, block, 42, 1.5, Block::grass_top, Block::stone, t, 6, 13);
        double lift = h * 0.2;
        for (int k = 0; k < 6; ++k) {
            double a = kPi * (0.15 + 0.12 * k);
            fill(c,
                 circle({w * 0.5 - std::cos(a) * w * 0.2, ground - std::sin(a) * lift * 1.1},
                        h * 0.008),
                 solid(t.title.with_alpha(0.6)));
        }
        draw_figure(c, cast_skin(0, t), w * 0.5, ground - lift, scale,
                    {2.6, 2.6, 0.3, 0.3, 0.1, 0});
    } else {
        sky(c, Sky::day, 43, t);
        auto surface = terrain(c, ground, block, 43, 0.8, Block::grass_top, Block::stone, t, 3, 16);
        // a pool: water blocks over the middle columns
        int texel = std::max(1, block / 16);
        for (int i = 5; i <= 14; ++i) {
            for (int row = 0; row < 3; ++row) {
                c.fill_rect(i * block, surface[static_cast<std::size_t>(i)] + row * block, block,
                            block, hex("#1E5FD0").with_alpha(0.78 + row * 0.06));
            }
            c.fill_rect(i * block, surface[static_cast<std::size_t>(i)], block, texel * 2,
                        hex("#8EC5FF").with_alpha(0.8));
        }
        draw_figure(c, cast_skin(0, t), w * 0.46, ground + block * 0.9, scale * 0.9,
                    {2.9, 2.9, 0.15, 0.15, 0, kPi / 2 - 0.1});
        for (int k = 0; k < 4; ++k) {
            fill(c,
                 ring({w * 0.66 + k * block * 0.6, ground + block * 0.7 - k * block * 0.4},
                      h * 0.012 + k * 1.5, 2),
                 solid(Color{1, 1, 1, 0.7}));
        }
    }
}

void hud_hearts(Canvas& c, int full, int cells, int x, int y) {
    for (int k = 0; k < 10; ++k) {
        draw_sprite(c, kHeart, heart_palette(k < full), x + k * (kHeart.width() + 1) * cells, y,
                    cells, static_cast<std::uint32_t>(k));
    }
}

void shot_heart(Canvas& c, const Theme& t, int variant, double w, double h, int block) {
    double ground = h * 0.74;
    double scale = h * 0.34 / 32;
    int cells = std::max(1, px(h / 110));
    if (variant == 1) {
        sky(c, Sky::day, 51, t);
        terrain(c, ground, block, 51, 1.0, Block::grass_top, Block::stone, t, 3, 16);
        // lying on the ground: turned a quarter, the body spans feet_y +- 8 texels
        draw_figure(c, cast_skin(1, t), w * 0.30, ground - scale * 8, scale,
                    {0.2, 0.2, 0, 0, 0, kPi / 2});
        draw_figure(c, cast_skin(0, t), w * 0.72, ground, scale, {1.3, 0.1, 0, 0, 0.15, 0});
        place(c, kHeart, heart_palette(true), w * 0.30 + scale * 16, ground - scale * 30, cells * 3,
              12);
        double bx0 = w * 0.30 + scale * 2, bx1 = w * 0.30 + scale * 30, by = ground - scale * 46;
        fill(c, rounded_box({bx0, by}, {bx1, by + h * 0.03}, h * 0.015),
             solid(Color{0, 0, 0, 0.55}));
        fill(c,
             rounded_box({bx0 + 3, by + 3}, {bx0 + (bx1 - bx0) * 0.62, by + h * 0.03 - 3},
                         h * 0.012),
             solid(t.accent));
    } else if (variant == 2) {
        sky(c, Sky::night, 52, t);
        terrain(c, ground, block, 52, 1.2, Block::grass_top, Block::stone, t, 5, 12);
        hud_hearts(c, 3, cells, px(w * 0.03), px(h * 0.05));
        draw_figure(c, cast_skin(1, t), w * 0.5, ground, scale, {0.15, 0.15, 0.05, 0.05, 0, 0});
        for (int k = 0; k < 5; ++k) {
            double x = w * (0.40 + 0.05 * k);
            double y = ground - scale * (36 + 7 * (k % 3)) - k * 6;
            draw_sprite(c, kHeart, heart_palette(true), px(x), px(y),
                        std::max(1, cells * 2 - k % 2), static_cast<std::uint32_t>(k));
        }
        glow(c, {w * 0.5, ground - scale * 16}, h * 0.35, t.accent.with_alpha(0.25));
    } else {
        sky(c, Sky::sunset, 53, t);
        terrain(c, ground, block, 53, 1.0, Block::grass_top, Block::stone, t, 4, 15);
        draw_figure(c, cast_skin(0, t), w * 0.40, ground, scale, {0.1, 2.6, 0.1, 0.1, 0.1, 0});
        draw_figure(c, cast_skin(1, t), w * 0.60, ground, scale, {2.6, 0.1, 0.1, 0.1, -0.1, 0});
        glow(c, {w * 0.5, ground - scale * 40}, h * 0.2, hex("#FF4A3A").with_alpha(0.35));
        place(c, kHeart, heart_palette(true), w * 0.5, ground - scale * 40, cells * 4, 13);
    }
}

void held_sword(Canvas& c, double x, double y, int cells, bool mirrored) {
    const Sprite s = mirrored ? kSword.mirrored() : kSword;
    place(c, s, sword_palette(), x, y, cells, 14);
}

void shot_swords(Canvas& c, const Theme& t, int variant, double w, double h, int block) {
    double ground = h * 0.74;
    double scale = h * 0.34 / 32;
    int cells = std::max(1, px(h / 80));
    if (variant == 1) {
        sky(c, Sky::day, 61, t);
        terrain(c, ground, block, 61, 0.0, Block::cobble, Block::stone, t);
        // arena fence
        for (int x = 0; x < c.width(); x += block) {
            c.fill_rect(x + block / 3, px(ground - block * 1.4), block / 3, px(block * 1.4),
                        hex("#6E5530"));
        }
        c.fill_rect(0, px(ground - block * 1.1), c.width(), block / 5, hex("#8A6A3C"));
        // each fighter holds a sword out towards the other
        const Pose left_fighter{0.1, 1.4, 0.25, 0.25, 0, 0};
        const Pose right_fighter{1.4, 0.1, 0.25, 0.25, 0, 0};
        draw_figure(c, cast_skin(2, t), w * 0.30, ground, scale, left_fighter);
        Point a = hand_of(w * 0.30, ground, scale, left_fighter.left_arm, true);
        held_sword(c, a.x + cells * 5.0, a.y - cells * 5.0, cells, false);
        draw_figure(c, cast_skin(3, t), w * 0.70, ground, scale, right_fighter);
        Point b = hand_of(w * 0.70, ground, scale, right_fighter.right_arm, false);
        held_sword(c, b.x - cells * 5.0, b.y - cells * 5.0, cells, true);
        spark(c, w * 0.5, (a.y + b.y) / 2 - cells * 10.0, h * 0.05, t.title);
    } else if (variant == 2) {
        sky(c, Sky::night, 62, t);
        terrain(c, ground, block, 62, 0.0, Block::cobble, Block::stone, t);
        double edge = h * 0.13;
        const Sprite* kits[3] = {&kShield, &kSword, &kChest};
        Palette palettes[3] = {shield_palette(t), sword_palette(), wood_palette()};
        for (int k = 0; k < 3; ++k) {
            double x = w * (0.25 + 0.25 * k);
            draw_iso_block(c, Block::bricks, Block::bricks, x, ground - edge * 1.6, edge,
                           static_cast<std::uint32_t>(70 + k), t.accent);
            glow(c, {x, ground - edge * 2.4}, h * 0.18, t.accent.with_alpha(0.35));
            place(c, *kits[k], palettes[k], x, ground - edge * 2.5, cells,
                  static_cast<std::uint32_t>(k));
        }
    } else {
        sky(c, Sky::sunset, 63, t);
        terrain(c, ground, block, 63, 0.0, Block::bricks, Block::stone, t);
        const Pose victory{2.8, 0.3, 0.1, 0.1, 0, 0};
        draw_figure(c, cast_skin(2, t), w * 0.5, ground, scale * 1.1, victory);
        Point hand = hand_of(w * 0.5, ground, scale * 1.1, victory.right_arm, false);
        held_sword(c, hand.x + (cells + 1) * 5.0, hand.y - (cells + 1) * 5.0, cells + 1, false);
        for (int k = 0; k < 5; ++k) {
            spark(c, w * (0.2 + 0.15 * k), h * (0.18 + 0.06 * (k % 2)), h * 0.025, t.title);
        }
    }
}

void shot_dungeon(Canvas& c, const Theme& t, int variant, double w, double h, int block) {
    double ground = h * 0.78;
    double scale = h * 0.32 / 32;
    int cells = std::max(1, px(h / 90));
    sky(c, Sky::cave, static_cast<std::uint32_t>(70 + variant), t);
    if (variant == 1) {
        terrain(c, ground, block, 71, 0.0, Block::cobble, Block::stone, t);
        torch(c, w * 0.18, ground - h * 0.3, cells);
        torch(c, w * 0.82, ground - h * 0.3, cells);
        place(c, kChest, wood_palette(), w * 0.62, ground - cells * 6.0, cells * 2, 15);
        draw_figure(c, cast_skin(3, t), w * 0.38, ground, scale, {0.2, 0.15, 0.1, 0.05, 0, 0});
    } else if (variant == 2) {
        // a corridor of arches going into the dark
        for (int k = 0; k < 5; ++k) {
            double inset = k * 0.08;
            Shape arch = rounded_box({w * (0.22 + inset), h * (0.12 + inset * 0.9)},
                                     {w * (0.78 - inset), h * (0.98 - inset * 0.5)},
                                     w * (0.2 - inset * 0.6));
            fill(
                c, [arch, k](double x, double y) { return std::abs(arch(x, y)) - 8.0 + k; },
                solid(hex("#6A6A6A").scaled(1.0 - k * 0.15)));
        }
        fill_all(c, radial({w / 2, h * 0.6}, w * 0.25, Color{0, 0, 0, 0.9}, Color{0, 0, 0, 0}));
        terrain(c, ground, block, 72, 0.0, Block::cobble, Block::stone, t);
        torch(c, w * 0.12, ground - h * 0.32, cells);
        torch(c, w * 0.88, ground - h * 0.32, cells);
    } else {
        terrain(c, ground, block, 73, 0.0, Block::bricks, Block::stone, t);
        for (int k = 0; k < 3; ++k) {
            place(c, kChest, wood_palette(), w * (0.25 + 0.25 * k), ground - cells * 6.0, cells * 2,
                  static_cast<std::uint32_t>(16 + k));
        }
        for (int k = 0; k < 4; ++k) {
            place(c, kIngot, gold_palette(), w * (0.35 + 0.1 * k),
                  ground - cells * 16.0 - (k % 2) * cells * 4, cells * 2,
                  static_cast<std::uint32_t>(20 + k));
        }
        glow(c, {w * 0.5, ground - h * 0.2}, h * 0.45, hex("#FFD24A").with_alpha(0.3));
        draw_figure(c, cast_skin(2, t), w * 0.12, ground, scale, {0.15, 0.15, 0, 0, 0, 0});
        torch(c, w * 0.9, ground - h * 0.34, cells);
    }
}

Canvas screenshot(const nlohmann::json& r, const Theme& t) {
    int width = r.value("width", 960);
    int height = r.value("height", 540);
    int variant = r.value("variant", 1);
    if (variant < 1 || variant > 3) {
        throw std::invalid_argument("variant must be 1, 2 or 3");
    }
    Canvas c(width, height);
    double w = width, h = height;
    int block = std::max(16, height / 11 / 16 * 16);
    std::string motif = r.at("motif").get<std::string>();
    if (motif == "figure") {
        shot_figure(c, t, variant, w, h, block);
    } else if (motif == "heart") {
        shot_heart(c, t, variant, w, h, block);
    } else if (motif == "swords") {
        shot_swords(c, t, variant, w, h, block);
    } else if (motif == "dungeon") {
        shot_dungeon(c, t, variant, w, h, block);
    } else {
        throw std::invalid_argument("unknown motif \"" + motif + "\"");
    }
    fill_all(
        c, radial({w / 2, h / 2}, std::hypot(w, h) * 0.6, Color{0, 0, 0, 0}, Color{0, 0, 0, 0.35}));
    return c;
}

// ---- interface pieces -------------------------------------------------------

Canvas logo(const nlohmann::json& r, const Theme& t) {
    int size = r.value("size", 512);
    double s = size;
    Canvas c(size, size);
    Shape body = rounded_box({0, 0}, {s, s}, s * 0.22);
    fill(c, body, linear({0, 0}, hex("#2A313B"), {0, s}, hex("#0E1114")));
    Canvas lit(size, size);
    glow(lit, {s / 2, s * 0.55}, s * 0.55, t.accent.with_alpha(0.4));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if (body(x + 0.5, y + 0.5) < 0) {
                c.blend(x, y, lit.get(x, y));
            }
        }
    }
    fill(
        c, [body, s](double x, double y) { return std::abs(body(x, y) + s * 0.035) - s * 0.008; },
        solid(t.accent.with_alpha(0.8)));
    draw_iso_block(c, Block::grass_top, Block::grass_side, s / 2, s * 0.2, s * 0.34, 77, t.accent);
    spark(c, s * 0.22, s * 0.24, s * 0.05, t.title);
    spark(c, s * 0.80, s * 0.30, s * 0.035, t.title);
    spark(c, s * 0.76, s * 0.80, s * 0.03, t.title);
    return c;
}

Canvas star(const nlohmann::json& r, const Theme&) {
    int size = r.value("size", 128);
    double s = size;
    bool lit = r.value("lit", true);
    Canvas c(size, size);
    Point centre{s / 2, s * 0.53};
    fill(c, polygon(star_points(centre, s * 0.48, s * 0.22)),
         solid(lit ? hex("#9A5C12") : hex("#5F6670")));
    fill(c, polygon(star_points(centre, s * 0.40, s * 0.18)),
         lit ? linear({0, s * 0.1}, hex("#FFE37A"), {0, s * 0.9}, hex("#F2A11F"))
             : linear({0, s * 0.1}, hex("#474D56"), {0, s * 0.9}, hex("#30353C")));
    fill(c, polygon({{s * 0.5, s * 0.2}, {s * 0.58, s * 0.42}, {s * 0.34, s * 0.42}}),
         solid(Color{1, 1, 1, lit ? 0.35 : 0.08}));
    return c;
}

Canvas button(const nlohmann::json& r, const Theme& t) {
    int width = r.value("width", 384);
    int height = r.value("height", 128);
    double w = width, h = height;
    std::string tint = r.value("tint", "white");
    bool pressed = r.value("pressed", false);
    Color base = tint == "accent" ? t.accent : hex("#F2F2F2");
    if (pressed) {
        base = base.scaled(0.85);
    }
    Canvas c(width, height);
    double radius = h * 0.22;
    double bevel = pressed ? h * 0.03 : h * 0.08;
    fill(c, rounded_box({1, 1 + bevel}, {w - 1, h - 1}, radius), solid(base.scaled(0.7)));
    fill(c, rounded_box({1, 1 + (pressed ? bevel : 0)}, {w - 1, h - 1 - bevel}, radius),
         linear({0, 0}, base.scaled(1.08), {0, h}, base.scaled(0.94)));
    fill(c,
         rounded_box({radius, 1 + h * 0.08 + (pressed ? bevel : 0)},
                     {w - radius, h * 0.14 + (pressed ? bevel : 0)}, h * 0.03),
         solid(Color{1, 1, 1, 0.35}));
    return c;
}

Canvas bar(const nlohmann::json& r, const Theme&) {
    int width = r.value("width", 512);
    int height = r.value("height", 40);
    Canvas c(width, height);
    double h = height;
    fill(c, rounded_box({0, 0}, {double(width), h}, h / 2),
         linear({0, 0}, hex("#FFFFFF"), {0, h}, hex("#E6E6E6")));
    return c;
}

Canvas glyph(const nlohmann::json& r, const Theme&) {
    int size = r.value("size", 128);
    double s = size;
    Canvas c(size, size);
    const Paint white = solid(hex("#FFFFFF"));
    const double stroke = s * 0.06;
    std::string name = r.at("glyph").get<std::string>();
    if (name == "back") {
        fill(c, capsule({s * 0.3, s * 0.5}, {s * 0.78, s * 0.5}, stroke), white);
        fill(c, capsule({s * 0.28, s * 0.5}, {s * 0.5, s * 0.28}, stroke), white);
        fill(c, capsule({s * 0.28, s * 0.5}, {s * 0.5, s * 0.72}, stroke), white);
    } else if (name == "download") {
        fill(c, capsule({s * 0.5, s * 0.16}, {s * 0.5, s * 0.6}, stroke), white);
        fill(c, capsule({s * 0.5, s * 0.62}, {s * 0.32, s * 0.44}, stroke), white);
        fill(c, capsule({s * 0.5, s * 0.62}, {s * 0.68, s * 0.44}, stroke), white);
        fill(c, capsule({s * 0.2, s * 0.84}, {s * 0.8, s * 0.84}, stroke), white);
    } else if (name == "share") {
        Point a{s * 0.72, s * 0.24}, b{s * 0.28, s * 0.5}, d{s * 0.72, s * 0.76};
        fill(c, capsule(a, b, stroke * 0.6), white);
        fill(c, capsule(b, d, stroke * 0.6), white);
        for (Point p : {a, b, d}) {
            fill(c, circle(p, s * 0.11), white);
        }
    } else if (name == "play") {
        fill(c, ring({s / 2, s / 2}, s * 0.4, stroke), white);
        fill(c, polygon({{s * 0.42, s * 0.32}, {s * 0.68, s * 0.5}, {s * 0.42, s * 0.68}}), white);
    } else if (name == "lock") {
        fill(c, ring({s / 2, s * 0.42}, s * 0.17, stroke), white, 0, 0, size, px(s * 0.5));
        fill(c, rounded_box({s * 0.25, s * 0.45}, {s * 0.75, s * 0.86}, s * 0.06), white);
        fill(c, circle({s / 2, s * 0.62}, s * 0.05), solid(Color{0, 0, 0, 0.6}));
    } else if (name == "close") {
        fill(c, capsule({s * 0.25, s * 0.25}, {s * 0.75, s * 0.75}, stroke), white);
        fill(c, capsule({s * 0.75, s * 0.25}, {s * 0.25, s * 0.75}, stroke), white);
    } else if (name == "privacy") {
        fill(c,
             polygon({{s * 0.5, s * 0.1},
                      {s * 0.84, s * 0.22},
                      {s * 0.8, s * 0.56},
                      {s * 0.5, s * 0.9},
                      {s * 0.2, s * 0.56},
                      {s * 0.16, s * 0.22}}),
             white);
        fill(c, capsule({s * 0.36, s * 0.5}, {s * 0.46, s * 0.6}, stroke * 0.7),
             solid(Color{0, 0, 0, 0.7}));
        fill(c, capsule({s * 0.46, s * 0.6}, {s * 0.66, s * 0.38}, stroke * 0.7),
             solid(Color{0, 0, 0, 0.7}));
    } else {
        throw std::invalid_argument("unknown glyph \"" + name + "\"");
    }
    return c;
}

Canvas background(const nlohmann::json& r, const Theme& t) {
    int width = r.value("width", 540);
    int height = r.value("height", 960);
    double w = width, h = height;
    Canvas c(width, height);
    fill_all(c, linear({0, 0}, hex("#1C2129"), {0, h}, hex("#0B0D10")));
    glow(c, {w / 2, h * 0.25}, w * 0.9, t.accent.with_alpha(0.16));
    int block = std::max(16, width / 9 / 16 * 16);
    int texel = block / 16;
    for (int i = 0; i * block < width; ++i) {
        int rows = 1 + static_cast<int>(hash01(i, 1, 5) * 2.5);
        for (int k = 0; k < rows + 1; ++k) {
            int y = height - (rows - k) * block;
            draw_block(c, k == 0 ? Block::grass_side : Block::dirt, i * block, y, texel,
                       static_cast<std::uint32_t>(i * 13 + k), t.accent, 0.32);
        }
    }
    return c;
}

}  // namespace

Canvas make_picture(const nlohmann::json& recipe, const Theme& theme) {
    std::string kind = recipe.at("kind").get<std::string>();
    if (kind == "skin") {
        return make_skin(skin_style(recipe, theme));
    }
    if (kind == "icon") {
        return icon(recipe, theme);
    }
    if (kind == "screenshot") {
        return screenshot(recipe, theme);
    }
    if (kind == "logo") {
        return logo(recipe, theme);
    }
    if (kind == "star") {
        return star(recipe, theme);
    }
    if (kind == "button") {
        return button(recipe, theme);
    }
    if (kind == "bar") {
        return bar(recipe, theme);
    }
    if (kind == "glyph") {
        return glyph(recipe, theme);
    }
    if (kind == "background") {
        return background(recipe, theme);
    }
    throw std::invalid_argument("unknown picture kind \"" + kind + "\"");
}

}  // namespace picgen
