#pragma once

#include <functional>
#include <vector>

#include "platform/node.h"

namespace host {

// The scenes are laid out on a portrait canvas of this many layout units; the
// window shows it whole, scaled to fit and centred.
inline constexpr float kLayoutWidth = 1080.0F;
inline constexpr float kLayoutHeight = 1920.0F;

// The smallest text a page or an overlay may draw (the content check and the
// overlays' audit hold every caption to it), and the fewest pixels its font
// may have on a screen.
inline constexpr float kSmallestText = 42.0F;
inline constexpr float kSmallestFontPixels = 12.0F;

// A window's size in pixels.
struct WindowSize {
    int width = 0;
    int height = 0;
};

// The smallest window that still draws kSmallestText at kSmallestFontPixels.
WindowSize SmallestWindow();

struct Point {
    float x = 0.0F;
    float y = 0.0F;
};

// A box in layout units: centre relative to the canvas centre, y up.
struct Box {
    float cx = 0.0F;
    float cy = 0.0F;
    float w = 0.0F;
    float h = 0.0F;

    bool Contains(Point p) const;
};

// A rectangle in window pixels: top-left corner, y down.
struct PixelRect {
    float x = 0.0F;
    float y = 0.0F;
    float w = 0.0F;
    float h = 0.0F;
};

// The canvas box of the whole layout.
Box CanvasBox();

// Maps layout units to window pixels and back; the y axis flips here.
class LayoutTransform {
public:
    LayoutTransform()
        : LayoutTransform(static_cast<int>(kLayoutWidth), static_cast<int>(kLayoutHeight)) {}
    LayoutTransform(int pixelWidth, int pixelHeight);

    float scale() const { return scale_; }
    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }

    PixelRect ToPixels(const Box& box) const;
    Point ToLayout(float px, float py) const;

private:
    int width_;
    int height_;
    float scale_;
    float originX_;  // pixel position of the canvas centre
    float originY_;
};

// A node that is shown, with its box; in drawing order (parents first).
struct Placed {
    const platform::Node* node = nullptr;
    Box box;
};

// The box of a child: a rect is placed relative to its parent's centre; a
// node without a rect covers its parent.
Box ChildBox(const Box& parent, const platform::Node& node);

// Every node active in hierarchy under `roots`, with its box, in drawing order.
std::vector<Placed> PlaceNodes(const std::vector<platform::Node*>& roots);

// The button a press at `p` lands on: the topmost picture or button under
// the pointer, or its nearest button ancestor. A picture on top of a button
// takes the press away from it, as on the phone. Labels never catch presses.
const platform::Node* ButtonAt(const std::vector<Placed>& placed, Point p);

// The node a drag at `p` goes to: the topmost node under the pointer that
// carries a script, or its nearest ancestor that does.
const platform::Node* DragTargetAt(const std::vector<Placed>& placed, Point p,
                                   const std::function<bool(const platform::Node&)>& hasScripts);

}  // namespace host
