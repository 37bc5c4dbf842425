#include "host/common/layout.h"

#include <algorithm>
#include <cmath>

namespace host {
namespace {

bool CatchesPresses(const platform::Node& n) {
    return n.button || n.image.has_value() || n.rawImage.has_value();
}

void Place(const platform::Node& node, const Box& parent, std::vector<Placed>& out) {
    if (!node.activeSelf()) {
        return;
    }
    const Box box = ChildBox(parent, node);
    out.push_back(Placed{&node, box});
    for (const platform::Node* c : node.children()) {
        Place(*c, box, out);
    }
}

// Index in `placed` of the topmost node under `p` that `pick` accepts.
template <class Pick>
const platform::Node* Topmost(const std::vector<Placed>& placed, Point p, Pick pick) {
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
        if (it->box.Contains(p) && pick(*it->node)) {
            return it->node;
        }
    }
    return nullptr;
}

}  // namespace

bool Box::Contains(Point p) const {
    return p.x >= cx - w / 2 && p.x <= cx + w / 2 && p.y >= cy - h / 2 && p.y <= cy + h / 2;
}

WindowSize SmallestWindow() {
    // Either side alone can set the scale (the smaller fit wins).
    const double least = static_cast<double>(kSmallestFontPixels) / kSmallestText;
    return WindowSize{static_cast<int>(std::ceil(kLayoutWidth * least)),
                      static_cast<int>(std::ceil(kLayoutHeight * least))};
}

Box CanvasBox() {
    return Box{0.0F, 0.0F, kLayoutWidth, kLayoutHeight};
}

LayoutTransform::LayoutTransform(int pixelWidth, int pixelHeight)
    : width_(std::max(pixelWidth, 1)), height_(std::max(pixelHeight, 1)) {
    scale_ = std::min(static_cast<float>(width_) / kLayoutWidth,
                      static_cast<float>(height_) / kLayoutHeight);
    originX_ = static_cast<float>(width_) / 2;
    originY_ = static_cast<float>(height_) / 2;
}

PixelRect LayoutTransform::ToPixels(const Box& box) const {
    return PixelRect{originX_ + (box.cx - box.w / 2) * scale_,
                     originY_ - (box.cy + box.h / 2) * scale_, box.w * scale_, box.h * scale_};
}

Point LayoutTransform::ToLayout(float px, float py) const {
    return Point{(px - originX_) / scale_, (originY_ - py) / scale_};
}

Box ChildBox(const Box& parent, const platform::Node& node) {
    if (!node.rect) {
        return parent;
    }
    return Box{parent.cx + node.rect->position.x, parent.cy + node.rect->position.y,
               node.rect->width, node.rect->height};
}

std::vector<Placed> PlaceNodes(const std::vector<platform::Node*>& roots) {
    std::vector<Placed> out;
    for (const platform::Node* r : roots) {
        Place(*r, CanvasBox(), out);
    }
    return out;
}

const platform::Node* ButtonAt(const std::vector<Placed>& placed, Point p) {
    const platform::Node* hit = Topmost(placed, p, CatchesPresses);
    while (hit != nullptr && !hit->button) {
        hit = hit->parent();
    }
    return hit;
}

const platform::Node* DragTargetAt(const std::vector<Placed>& placed, Point p,
                                   const std::function<bool(const platform::Node&)>& hasScripts) {
    const platform::Node* hit = Topmost(placed, p, [](const platform::Node&) { return true; });
    while (hit != nullptr && !hasScripts(*hit)) {
        hit = hit->parent();
    }
    return hit;
}

}  // namespace host
