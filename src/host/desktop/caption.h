#pragma once

#include <optional>

#include "host/desktop/text_renderer.h"
#include "platform/node.h"

namespace desktop {

// The font size in pixels, and the width it wraps at (0: one line), of a
// caption of `size` layout units in a box `boxPixels` wide at `scale` pixels
// a layout unit. The window draws captions so, and the checks measure them so.
struct CaptionLayout {
    int pixelSize = 1;
    int wrapWidth = 0;
};
CaptionLayout LayOutCaption(float size, bool wrap, float boxPixels, float scale);

// A node's caption drawn at one pixel a layout unit, against the box it is
// drawn in: its own rect, else its nearest ancestor's, else the canvas. It
// fits when a line is no wider than the box and wrapped text no taller than
// the box and a line's leading.
struct CaptionSize {
    int width = 0;
    int height = 0;
    float boxWidth = 0.0F;
    float boxHeight = 0.0F;
    bool fits = true;
};
// Nothing when the node has no caption or its text cannot be drawn.
std::optional<CaptionSize> MeasureCaption(TextRenderer& text, const platform::Node& node);

}  // namespace desktop
