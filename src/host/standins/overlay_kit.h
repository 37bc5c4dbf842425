#pragma once

#include <algorithm>
#include <string>

#include "host/standins/overlay_canvas.h"
#include "platform/languages.h"

namespace standins::kit {

// The look shared by the stand-in services' overlays.
inline constexpr platform::Color kShade{0.0F, 0.0F, 0.0F, 0.72F};
inline constexpr platform::Color kCard{0.97F, 0.97F, 0.96F, 1.0F};
inline constexpr platform::Color kInk{0.12F, 0.12F, 0.14F, 1.0F};
inline constexpr platform::Color kMuted{0.42F, 0.42F, 0.46F, 1.0F};
inline constexpr platform::Color kAccent{0.16F, 0.45F, 0.85F, 1.0F};
inline constexpr platform::Color kPaper{1.0F, 1.0F, 1.0F, 1.0F};
inline constexpr platform::Color kQuiet{0.86F, 0.86F, 0.88F, 1.0F};
inline constexpr platform::Color kLink{0.10F, 0.36F, 0.72F, 1.0F};  // a link's text on a card

struct Button {
    host::Box box;
    std::string label;
    bool primary = true;

    bool Hit(host::Point p) const { return box.Contains(p); }
};

inline void Draw(OverlayCanvas& c, const Button& b) {
    c.Fill(b.box, b.primary ? kAccent : kQuiet);
    c.Say(b.box, b.label, 44.0F, b.primary ? kPaper : kInk, platform::TextAlign::Center, false);
}

// The part of `track` that `fraction` (0 to 1) fills, from where a line
// starts: the left, or the right in a right-to-left language, as the pages'
// own bars fill.
inline host::Box FilledPart(const host::Box& track, float fraction, platform::SystemLanguage in) {
    const float w = track.w * fraction;
    const float start =
        platform::RightToLeft(in) ? track.cx + track.w / 2 - w / 2 : track.cx - track.w / 2 + w / 2;
    return host::Box{start, track.cy, w, track.h};
}

// The keyboard focus ring, drawn by the host around the focused control: two
// tones, so that one of them reads on any background, light or dark.
inline constexpr platform::Color kFocusOuter{1.0F, 0.835F, 0.29F, 1.0F};  // #FFD54A
inline constexpr platform::Color kFocusInner{0.08F, 0.09F, 0.11F, 1.0F};  // #14171C
inline constexpr float kFocusGap = 6.0F;  // layout units between a control and its ring
inline constexpr float kFocusInnerWidth = 5.0F;
inline constexpr float kFocusOuterWidth = 6.0F;

inline host::Box Grown(const host::Box& b, float by) {
    return host::Box{b.cx, b.cy, b.w + 2 * by, b.h + 2 * by};
}

// `b` cut to what lies `inset` units inside `within`.
inline host::Box Within(const host::Box& b, const host::Box& within, float inset) {
    const float left = std::max(b.cx - b.w / 2, within.cx - within.w / 2 + inset);
    const float right = std::min(b.cx + b.w / 2, within.cx + within.w / 2 - inset);
    const float bottom = std::max(b.cy - b.h / 2, within.cy - within.h / 2 + inset);
    const float top = std::min(b.cy + b.h / 2, within.cy + within.h / 2 - inset);
    return host::Box{(left + right) / 2, (bottom + top) / 2, right - left, top - bottom};
}

inline void DrawFocusRing(OverlayCanvas& c, const host::Box& control) {
    // Around a control at the window's edge (the top banner) the ring stays
    // inside the window, over the control's rim.
    const host::LayoutTransform& t = c.transform();
    const host::Point a = t.ToLayout(0, 0);
    const host::Point b =
        t.ToLayout(static_cast<float>(t.pixelWidth()), static_cast<float>(t.pixelHeight()));
    const host::Box window{(a.x + b.x) / 2, (a.y + b.y) / 2, b.x - a.x, a.y - b.y};
    // Outline draws its thickness centred on the box's edge.
    c.Outline(Within(Grown(control, kFocusGap + kFocusInnerWidth / 2), window,
                     kFocusOuterWidth + kFocusInnerWidth / 2),
              kFocusInner, kFocusInnerWidth);
    c.Outline(Within(Grown(control, kFocusGap + kFocusInnerWidth + kFocusOuterWidth / 2), window,
                     kFocusOuterWidth / 2),
              kFocusOuter, kFocusOuterWidth);
}

// Dims the whole window, scene and letterbox alike.
inline void Shade(OverlayCanvas& c) {
    const host::LayoutTransform& t = c.transform();
    const host::Point a = t.ToLayout(0, 0);
    const host::Point b =
        t.ToLayout(static_cast<float>(t.pixelWidth()), static_cast<float>(t.pixelHeight()));
    c.Fill(host::Box{(a.x + b.x) / 2, (a.y + b.y) / 2, b.x - a.x, a.y - b.y}, kShade);
}

}  // namespace standins::kit
