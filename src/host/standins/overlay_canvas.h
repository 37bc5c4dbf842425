#pragma once

#include <initializer_list>
#include <string_view>

#include "host/common/layout.h"
#include "platform/color.h"
#include "platform/engine.h"
#include "platform/node.h"

namespace standins {

// What the stand-ins' overlays draw with, in layout units: the window's
// canvas implements it (and the headless shots' one), so that the stand-ins
// need no renderer of their own.
class OverlayCanvas {
public:
    virtual ~OverlayCanvas() = default;

    virtual const host::LayoutTransform& transform() const = 0;
    virtual void Fill(const host::Box& box, const platform::Color& color) = 0;
    virtual void Outline(const host::Box& box, const platform::Color& color, float thickness) = 0;
    // Text at `size` layout units, centred vertically in the box and aligned
    // across it; wrapped at the box's width when `wrap` is set.
    virtual void Text(const host::Box& box, std::string_view text, float size,
                      const platform::Color& color, platform::TextAlign align, bool wrap) = 0;
    // One of the stand-ins' own texts (phrases.h), said in language(): each
    // "{}" of `english` takes the next of `args`.
    virtual void Say(const host::Box& box, std::string_view english, float size,
                     const platform::Color& color, platform::TextAlign align, bool wrap,
                     std::initializer_list<std::string_view> args = {}) = 0;
    // The display language the scenes are built in.
    virtual platform::SystemLanguage language() const = 0;
};

}  // namespace standins
