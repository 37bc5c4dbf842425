#include "host/desktop/caption.h"

#include <algorithm>
#include <cmath>

#include "host/common/layout.h"

namespace desktop {

CaptionLayout LayOutCaption(float size, bool wrap, float boxPixels, float scale) {
    CaptionLayout out;
    out.pixelSize = std::max(1, static_cast<int>(std::lround(size * scale)));
    out.wrapWidth = wrap ? std::max(1, static_cast<int>(boxPixels)) : 0;
    return out;
}

std::optional<CaptionSize> MeasureCaption(TextRenderer& text, const platform::Node& node) {
    if (!node.label || node.label->text.empty()) {
        return std::nullopt;
    }
    const platform::Node* boxed = &node;
    while (!boxed->rect && boxed->parent() != nullptr) {
        boxed = boxed->parent();
    }
    CaptionSize out;
    out.boxWidth = boxed->rect ? boxed->rect->width : host::kLayoutWidth;
    out.boxHeight = boxed->rect ? boxed->rect->height : host::kLayoutHeight;
    const platform::LabelPart& label = *node.label;
    const CaptionLayout layout = LayOutCaption(label.size, label.wrap, out.boxWidth, 1.0F);
    const TextRenderer::Texture* t =
        text.Render(label.text, layout.pixelSize, label.align, layout.wrapWidth);
    if (t == nullptr) {
        return std::nullopt;
    }
    out.width = t->width;
    out.height = t->height;
    // Wrapped text may reach into the box's margin by a line's leading.
    const float room =
        label.wrap ? out.boxHeight + static_cast<float>(layout.pixelSize) : out.boxHeight;
    out.fits = static_cast<float>(out.width) <= out.boxWidth &&
               (!label.wrap || static_cast<float>(out.height) <= room);
    return out;
}

}  // namespace desktop
