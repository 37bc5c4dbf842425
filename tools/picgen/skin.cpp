#include "skin.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "contentrules/skin_layout.h"

namespace picgen {
namespace {

using skin::Box;
using skin::Face;

Color colour_of(const nlohmann::json& j, const char* key, const Color& fallback,
                const Theme& theme) {
    if (!j.contains(key)) {
        return fallback;
    }
    const std::string text = j.at(key).get<std::string>();
    if (text == "accent") {
        return theme.accent;
    }
    if (text == "title") {
        return theme.title;
    }
    return hex(text);
}

class SkinPainter {
public:
    explicit SkinPainter(const SkinStyle& s) : s_(s), c_(64, 64) {}

    Canvas paint() {
        head();
        body();
        arm(skin::kRightArm, 1);
        arm(skin::kLeftArm, 2);
        leg(skin::kRightLeg, 3);
        leg(skin::kLeftLeg, 4);
        outfit();
        return c_;
    }

private:
    // Opaque base pixel with block-texture noise.
    void base(int x, int y, const Color& colour, double noise = 0.07) {
        double k = 1 + (hash01(x, y, s_.seed) - 0.5) * 2 * noise;
        c_.set(x, y, colour.scaled(k).with_alpha(1));
    }
    void over(int x, int y, const Color& colour, double noise = 0.08) {
        double k = 1 + (hash01(x, y, s_.seed + 17) - 0.5) * 2 * noise;
        c_.set(x, y, colour.scaled(k).with_alpha(1));
    }

    template <typename F>
    void each(const Box& box, Face face, F f) {
        skin::Rect r = box.faces()[face];
        for (int j = 0; j < r.h; ++j) {
            for (int i = 0; i < r.w; ++i) {
                f(r.x + i, r.y + j, i, j, r.w, r.h);
            }
        }
    }

    void head() {
        const bool bald = s_.hair_style == "bald";
        const bool long_hair = s_.hair_style == "long";
        const Color brow = mix(s_.hair, s_.skin, 0.35);
        each(skin::kHead, skin::top, [&](int x, int y, int, int, int, int) {
            base(x, y, bald ? s_.skin.scaled(1.05) : s_.hair);
        });
        each(skin::kHead, skin::bottom,
             [&](int x, int y, int, int, int, int) { base(x, y, s_.skin.scaled(0.85)); });
        for (Face f : {skin::right, skin::left, skin::back}) {
            each(skin::kHead, f, [&](int x, int y, int i, int j, int, int) {
                int hair_rows = long_hair ? 7 : (f == skin::back ? 5 : 3 - (i % 3 == 1 ? 1 : 0));
                base(x, y, !bald && j < hair_rows ? s_.hair : s_.skin);
            });
        }
        each(skin::kHead, skin::front, [&](int x, int y, int i, int j, int, int) {
            Color p = s_.skin;
            if (!bald && (j < 2 || (j == 2 && (i == 0 || i == 7)) ||
                          (long_hair && (i == 0 || i == 7) && j < 6))) {
                p = s_.hair;
            } else if (j == 3 && (i == 1 || i == 2 || i == 5 || i == 6)) {
                p = brow;
            } else if (j == 4 && (i == 1 || i == 6)) {
                p = hex("#F4F4F4");
            } else if (j == 4 && (i == 2 || i == 5)) {
                p = s_.eyes;
            } else if (j == 5 && (i == 3 || i == 4)) {
                p = s_.skin.scaled(0.86);
            } else if (j == 6 && (i == 3 || i == 4)) {
                p = hex("#7A3F2E");
            }
            base(x, y, p, p.r == s_.skin.r ? 0.04 : 0.0);
        });
    }

    void body() {
        const Box& b = skin::kBody;
        each(b, skin::top, [&](int x, int y, int, int, int, int) { base(x, y, s_.shirt); });
        each(b, skin::bottom, [&](int x, int y, int, int, int, int) { base(x, y, s_.pants); });
        for (Face f : {skin::right, skin::left, skin::back}) {
            each(b, f, [&](int x, int y, int, int j, int, int) {
                base(x, y, j >= 10 ? s_.pants.scaled(j == 10 ? 0.7 : 1.0) : s_.shirt);
            });
        }
        each(b, skin::front, [&](int x, int y, int i, int j, int, int) {
            Color p = s_.shirt;
            if (j == 0 && (i == 3 || i == 4)) {
                p = s_.skin;
            } else if (j == 1 && (i == 3 || i == 4)) {
                p = s_.trim;
            } else if (j >= 3 && j <= 5 && (i == 3 || i == 4)) {
                p = s_.trim;  // emblem
            } else if (j == 4 && (i == 2 || i == 5)) {
                p = s_.trim;
            } else if (j == 10) {
                p = i == 3 || i == 4 ? hex("#D9B44A") : s_.pants.scaled(0.6);  // belt
            } else if (j == 11) {
                p = s_.pants;
            }
            base(x, y, p);
        });
    }

    void arm(const Box& b, int which) {
        each(b, skin::top, [&](int x, int y, int, int, int, int) { base(x, y, s_.shirt); });
        each(b, skin::bottom, [&](int x, int y, int, int, int, int) { base(x, y, s_.skin); });
        for (Face f : {skin::right, skin::front, skin::left, skin::back}) {
            each(b, f, [&](int x, int y, int, int j, int, int) {
                Color p = j < 4 ? s_.shirt : s_.skin;
                if (j == 4) {
                    p = s_.shirt.scaled(0.8);  // cuff
                }
                base(x, y, p, j < 5 ? 0.07 : 0.04 + which * 0.0);
            });
        }
    }

    void leg(const Box& b, int) {
        each(b, skin::top, [&](int x, int y, int, int, int, int) { base(x, y, s_.pants); });
        each(b, skin::bottom, [&](int x, int y, int, int, int, int) { base(x, y, s_.shoes); });
        for (Face f : {skin::right, skin::front, skin::left, skin::back}) {
            each(b, f, [&](int x, int y, int, int j, int, int) {
                base(x, y, j >= 10 ? s_.shoes : s_.pants.scaled(j == 9 ? 0.85 : 1.0));
            });
        }
    }

    void outfit() {
        const Color& o = s_.outfit_colour;
        if (s_.outfit == "none") {
            return;
        }
        if (s_.outfit == "hood") {
            for (Face f : {skin::top, skin::right, skin::left, skin::back}) {
                each(skin::kHat, f, [&](int x, int y, int, int j, int, int) {
                    if (f == skin::top || f == skin::back || j < 6) {
                        over(x, y, o);
                    }
                });
            }
            each(skin::kHat, skin::front, [&](int x, int y, int i, int j, int, int) {
                if (j < 2 || i == 0 || i == 7) {
                    over(x, y, j < 2 && i > 0 && i < 7 ? o.scaled(0.8) : o);
                }
            });
            for (Face f : {skin::right, skin::left, skin::back, skin::front}) {
                each(skin::kJacket, f, [&](int x, int y, int i, int j, int, int) {
                    if (f != skin::front || i < 2 || i > 5 || j == 0) {
                        if (j < 10) {
                            over(x, y, o);
                        }
                    }
                });
            }
            for (const Box* b : {&skin::kRightSleeve, &skin::kLeftSleeve}) {
                for (Face f : {skin::top, skin::right, skin::front, skin::left, skin::back}) {
                    each(*b, f, [&](int x, int y, int, int j, int, int) {
                        if (f == skin::top || j < 8) {
                            over(x, y, j == 7 ? o.scaled(0.75) : o);
                        }
                    });
                }
            }
        } else if (s_.outfit == "helmet") {
            for (Face f : {skin::top, skin::right, skin::left, skin::back}) {
                each(skin::kHat, f, [&](int x, int y, int, int j, int, int) {
                    if (f == skin::top || j < 7) {
                        over(x, y, j == 6 ? o.scaled(0.8) : o, 0.12);
                    }
                });
            }
            each(skin::kHat, skin::front, [&](int x, int y, int i, int j, int, int) {
                bool visor =
                    j < 2 || ((i == 0 || i == 7) && j < 7) || ((i == 3 || i == 4) && j < 5);
                if (visor) {
                    over(x, y, j == 1 ? o.scaled(1.15) : o, 0.12);
                }
            });
            for (Face f : {skin::top, skin::right, skin::left, skin::back, skin::front}) {
                each(skin::kJacket, f, [&](int x, int y, int i, int j, int, int) {
                    if (f == skin::top || j < 9) {
                        bool plate = f == skin::front && (i == 3 || i == 4) && j > 1 && j < 7;
                        over(x, y, plate ? s_.trim : o, 0.12);
                    }
                });
            }
            for (const Box* b : {&skin::kRightSleeve, &skin::kLeftSleeve}) {
                for (Face f : {skin::top, skin::right, skin::front, skin::left, skin::back}) {
                    each(*b, f, [&](int x, int y, int, int j, int, int) {
                        if (f == skin::top || j < 3) {
                            over(x, y, o.scaled(1.1), 0.12);
                        }
                    });
                }
            }
            for (const Box* b : {&skin::kRightPants, &skin::kLeftPants}) {
                for (Face f : {skin::right, skin::front, skin::left, skin::back}) {
                    each(*b, f, [&](int x, int y, int, int j, int, int) {
                        if (j >= 9) {
                            over(x, y, o.scaled(0.9), 0.12);  // boots
                        }
                    });
                }
            }
        } else if (s_.outfit == "hat") {
            for (Face f : {skin::top, skin::right, skin::left, skin::back, skin::front}) {
                each(skin::kHat, f, [&](int x, int y, int, int j, int, int) {
                    if (f == skin::top || j < 3) {
                        over(x, y, j == 2 ? s_.trim : o);
                    }
                });
            }
            for (Face f : {skin::right, skin::left, skin::back, skin::front}) {
                each(skin::kJacket, f, [&](int x, int y, int i, int j, int, int) {
                    bool open = f == skin::front && (i == 3 || i == 4);
                    if (!open && j > 0) {
                        over(x, y, j == 11 ? s_.trim : o);
                    }
                });
            }
            for (const Box* b : {&skin::kRightPants, &skin::kLeftPants}) {
                for (Face f : {skin::right, skin::front, skin::left, skin::back}) {
                    each(*b, f, [&](int x, int y, int, int j, int, int) {
                        if (j < 7) {
                            over(x, y, j == 6 ? s_.trim : o);  // robe skirt
                        }
                    });
                }
            }
        } else if (s_.outfit == "mask") {
            for (Face f : {skin::top, skin::right, skin::left, skin::back, skin::front}) {
                each(skin::kHat, f, [&](int x, int y, int i, int j, int, int) {
                    bool band = f == skin::top || j < 3;
                    bool mask = j >= 5 && (f != skin::back);
                    bool tail = f == skin::back && (i == 3 || i == 4) && j < 6;
                    if (band || mask || tail) {
                        over(x, y, mask ? o.scaled(0.7) : o);
                    }
                });
            }
            for (Face f : {skin::right, skin::left, skin::back, skin::front}) {
                each(skin::kJacket, f, [&](int x, int y, int i, int j, int, int) {
                    bool strap = f == skin::front ? (i == j || i == j + 1) && j < 8
                                                  : (f == skin::back && (i == 7 - j || i == 8 - j));
                    if (strap) {
                        over(x, y, hex("#5A3C22"));
                    }
                });
            }
        } else {
            throw std::invalid_argument("unknown outfit \"" + s_.outfit + "\"");
        }
    }

    const SkinStyle& s_;
    Canvas c_;
};

// Texels of the front (or back) view: 16 wide, 32 high, base then overlay.
struct Part {
    skin::Rect place;  // in the 16x32 view
    skin::Rect base;   // source face, base layer
    skin::Rect layer;  // source face, second layer
    Point pivot;       // in view texels
};

std::array<Part, 6> front_parts() {
    using namespace skin;
    return {{
        {{4, 20, 4, 12}, kRightLeg.faces()[front], kRightPants.faces()[front], {6, 20}},
        {{8, 20, 4, 12}, kLeftLeg.faces()[front], kLeftPants.faces()[front], {10, 20}},
        {{4, 8, 8, 12}, kBody.faces()[front], kJacket.faces()[front], {8, 14}},
        {{0, 8, 4, 12}, kRightArm.faces()[front], kRightSleeve.faces()[front], {2, 10}},
        {{12, 8, 4, 12}, kLeftArm.faces()[front], kLeftSleeve.faces()[front], {14, 10}},
        {{4, 0, 8, 8}, kHead.faces()[front], kHat.faces()[front], {8, 8}},
    }};
}

std::array<Part, 6> back_parts() {
    using namespace skin;
    return {{
        {{4, 20, 4, 12}, kLeftLeg.faces()[back], kLeftPants.faces()[back], {6, 20}},
        {{8, 20, 4, 12}, kRightLeg.faces()[back], kRightPants.faces()[back], {10, 20}},
        {{4, 8, 8, 12}, kBody.faces()[back], kJacket.faces()[back], {8, 14}},
        {{0, 8, 4, 12}, kLeftArm.faces()[back], kLeftSleeve.faces()[back], {2, 10}},
        {{12, 8, 4, 12}, kRightArm.faces()[back], kRightSleeve.faces()[back], {14, 10}},
        {{4, 0, 8, 8}, kHead.faces()[back], kHat.faces()[back], {8, 8}},
    }};
}

Color view_texel(const Canvas& skin, const Part& p, int i, int j) {
    Color base = skin.get(p.base.x + i, p.base.y + j).with_alpha(1);
    Color layer = skin.get(p.layer.x + i, p.layer.y + j);
    return layer.a > 0.5 ? layer.with_alpha(1) : base;
}

struct Affine {
    // world = origin + scale * R(turn) * (R(angle) * (t - pivot) + pivot - feet)
    Point origin, pivot, feet;
    double scale, angle, turn;

    Point to_world(Point t) const {
        double ca = std::cos(angle), sa = std::sin(angle);
        double lx = t.x - pivot.x, ly = t.y - pivot.y;
        double px = ca * lx - sa * ly + pivot.x - feet.x;
        double py = sa * lx + ca * ly + pivot.y - feet.y;
        double ct = std::cos(turn), st = std::sin(turn);
        return {origin.x + scale * (ct * px - st * py), origin.y + scale * (st * px + ct * py)};
    }
    Point to_texel(Point w) const {
        double ct = std::cos(turn), st = std::sin(turn);
        double wx = (w.x - origin.x) / scale, wy = (w.y - origin.y) / scale;
        double px = ct * wx + st * wy + feet.x - pivot.x;
        double py = -st * wx + ct * wy + feet.y - pivot.y;
        double ca = std::cos(angle), sa = std::sin(angle);
        return {ca * px + sa * py + pivot.x, -sa * px + ca * py + pivot.y};
    }
};

void draw_part(Canvas& c, const Canvas& skin, const Part& p, const Affine& a) {
    double xs[4], ys[4];
    const Point corners[4] = {{double(p.place.x), double(p.place.y)},
                              {double(p.place.x + p.place.w), double(p.place.y)},
                              {double(p.place.x), double(p.place.y + p.place.h)},
                              {double(p.place.x + p.place.w), double(p.place.y + p.place.h)}};
    for (int k = 0; k < 4; ++k) {
        Point w = a.to_world(corners[k]);
        xs[k] = w.x;
        ys[k] = w.y;
    }
    int x0 = static_cast<int>(std::floor(*std::min_element(xs, xs + 4))) - 1;
    int x1 = static_cast<int>(std::ceil(*std::max_element(xs, xs + 4))) + 1;
    int y0 = static_cast<int>(std::floor(*std::min_element(ys, ys + 4))) - 1;
    int y1 = static_cast<int>(std::ceil(*std::max_element(ys, ys + 4))) + 1;
    constexpr int kSamples = 2;
    for (int y = std::max(y0, 0); y < std::min(y1, c.height()); ++y) {
        for (int x = std::max(x0, 0); x < std::min(x1, c.width()); ++x) {
            Color sum{0, 0, 0, 0};
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    Point t = a.to_texel({x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples});
                    double u = t.x - p.place.x;
                    double v = t.y - p.place.y;
                    if (u >= 0 && v >= 0 && u < p.place.w && v < p.place.h) {
                        Color tex = view_texel(skin, p, static_cast<int>(u), static_cast<int>(v));
                        sum.r += tex.r;
                        sum.g += tex.g;
                        sum.b += tex.b;
                        ++hits;
                    }
                }
            }
            if (hits > 0) {
                c.blend(x, y, {sum.r / hits, sum.g / hits, sum.b / hits, 1},
                        static_cast<double>(hits) / (kSamples * kSamples));
            }
        }
    }
}

void draw_view(Canvas& c, const Canvas& skin, const std::array<Part, 6>& parts, double x,
               double feet_y, double scale, const Pose& pose) {
    // Pose angles turn limbs outward; on screen the left limbs turn the other way.
    const double angles[6] = {pose.right_leg, -pose.left_leg, 0,
                              pose.right_arm, -pose.left_arm, pose.head};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        Affine a{{x, feet_y}, parts[i].pivot, {8, 32}, scale, angles[i], pose.turn};
        draw_part(c, skin, parts[i], a);
    }
}

}  // namespace

SkinStyle skin_style(const nlohmann::json& j, const Theme& theme) {
    SkinStyle s;
    s.seed = j.value("seed", 1u);
    s.skin = colour_of(j, "skin", s.skin, theme);
    s.hair = colour_of(j, "hair", s.hair, theme);
    s.eyes = colour_of(j, "eyes", s.eyes, theme);
    s.shirt = colour_of(j, "shirt", theme.accent, theme);
    s.trim = colour_of(j, "trim", theme.title, theme);
    s.pants = colour_of(j, "pants", s.pants, theme);
    s.shoes = colour_of(j, "shoes", s.shoes, theme);
    s.hair_style = j.value("hair_style", s.hair_style);
    s.outfit = j.value("outfit", s.outfit);
    s.outfit_colour = colour_of(j, "outfit_colour", s.outfit_colour, theme);
    if (s.hair_style != "short" && s.hair_style != "long" && s.hair_style != "bald") {
        throw std::invalid_argument("unknown hair_style \"" + s.hair_style + "\"");
    }
    return s;
}

Canvas make_skin(const SkinStyle& style) {
    return SkinPainter(style).paint();
}

Canvas skin_as_64(const Canvas& skin) {
    if (skin.width() == 64 && skin.height() == 64) {
        return skin;
    }
    Canvas out(64, 64);
    if (skin.width() == 128 && skin.height() == 128) {
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                out.set(x, y, skin.get(2 * x, 2 * y));
            }
        }
        return out;
    }
    if (skin.width() != 64 || skin.height() != 32) {
        throw std::invalid_argument("a skin must be 64x64, 64x32 or 128x128");
    }
    out.draw(skin, 0, 0);
    // The old layout has one arm and one leg: the game mirrors them for the
    // left limbs, each face flipped and the two side faces swapped.
    auto mirror = [&](const skin::Box& from, const skin::Box& to) {
        const auto src = from.faces();
        const auto dst = to.faces();
        constexpr int kFrom[6] = {skin::top,   skin::bottom, skin::left,
                                  skin::front, skin::right,  skin::back};
        for (int f = 0; f < 6; ++f) {
            const skin::Rect& s = src[static_cast<std::size_t>(kFrom[f])];
            const skin::Rect& d = dst[static_cast<std::size_t>(f)];
            for (int y = 0; y < d.h; ++y) {
                for (int x = 0; x < d.w; ++x) {
                    out.set(d.x + x, d.y + y, skin.get(s.x + s.w - 1 - x, s.y + y));
                }
            }
        }
    };
    mirror(skin::kRightArm, skin::kLeftArm);
    mirror(skin::kRightLeg, skin::kLeftLeg);
    return out;
}

Canvas skin_preview(const Canvas& given, const Theme& theme, int width, int height) {
    const Canvas skin = skin_as_64(given);
    Canvas c(width, height);
    const double w = width;
    const double h = height;
    fill_all(c, linear({0, 0}, hex("#20262E"), {0, h}, hex("#0C0F12")));
    // one stage per view: glow, floor shadow, figure
    const double scale = std::min(w / 16 * 0.55, h / 2 / 32 * 0.72);
    for (int view = 0; view < 2; ++view) {
        double feet = h * (view == 0 ? 0.44 : 0.92);
        double mid = feet - scale * 16;
        glow(c, {w / 2, mid}, scale * 17, theme.accent.with_alpha(0.30));
        fill(c,
             rounded_box({w / 2 - scale * 9, feet - scale * 0.6},
                         {w / 2 + scale * 9, feet + scale * 1.4}, scale * 1.0),
             solid(theme.accent.with_alpha(0.55)));
        fill(c,
             rounded_box({w / 2 - scale * 7, feet - scale * 0.2},
                         {w / 2 + scale * 7, feet + scale * 0.8}, scale * 0.5),
             solid(Color{0, 0, 0, 0.35}));
        draw_view(c, skin, view == 0 ? front_parts() : back_parts(), w / 2, feet, scale, {});
    }
    // a thin divider between the two views
    fill(c, rounded_box({w * 0.2, h * 0.5 - 2}, {w * 0.8, h * 0.5 + 2}, 2),
         solid(theme.title.with_alpha(0.18)));
    return c;
}

Point hand_of(double x, double feet_y, double scale, double arm, bool left) {
    double side = left ? 1 : -1;
    return {x + side * (6 + std::sin(arm) * 9) * scale, feet_y - (22 - std::cos(arm) * 9) * scale};
}

void draw_figure(Canvas& c, const Canvas& skin, double x, double feet_y, double scale,
                 const Pose& pose) {
    draw_view(c, skin, front_parts(), x, feet_y, scale, pose);
}

}  // namespace picgen
