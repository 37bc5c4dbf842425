#include "platform/refs.h"

#include <string>

namespace platform {
namespace {

template <class T>
const T& Require(const Part<T>& part) {
    if (!part) {
        throw std::logic_error("element lacks the part this reference needs");
    }
    return *part;
}

// Setting what is already there is no change: hooks that set a label every
// frame must not make the window redraw every frame. The value may be of
// another type than the field (a string_view for a string), so no copy is
// made just to compare.
template <class T, class V, class U>
void Set(Part<T>& part, V T::*field, const U& value) {
    if (Require(part).*field == value) {
        return;
    }
    part.Edit([&](T& p) { p.*field = value; });
}

// A node without a rect gets one at its first use as a positioned element.
const Rect& RectOf(Node& n) {
    if (!n.rect) {
        n.rect = Rect{};
    }
    return *n.rect;
}

void SetPosition(Node& n, Vec3 position) {
    RectOf(n);
    Set(n.rect, &Rect::position, position);
}

}  // namespace

Node& Panel::node() const {
    if (node_ == nullptr) {
        throw UnsetReference();
    }
    return *node_;
}

const std::string& Label::text() const {
    return Require(node().label).text;
}
void Label::SetText(std::string_view text) const {
    Set(node().label, &LabelPart::text, text);
}
Color Label::color() const {
    return Require(node().label).color;
}
void Label::SetColor(Color color) const {
    Set(node().label, &LabelPart::color, color);
}

Color Image::color() const {
    return Require(node().image).color;
}
void Image::SetColor(Color color) const {
    Set(node().image, &ImagePart::color, color);
}
float Image::fill() const {
    return Require(node().image).fill;
}
void Image::SetFill(float fraction) const {
    Set(node().image, &ImagePart::fill, fraction);
}
Vec3 Image::localPosition() const {
    return RectOf(node()).position;
}
void Image::SetLocalPosition(Vec3 position) const {
    SetPosition(node(), position);
}

Vec3 RawImage::localPosition() const {
    return RectOf(node()).position;
}
void RawImage::SetLocalPosition(Vec3 position) const {
    SetPosition(node(), position);
}

}  // namespace platform
