#include "platform/refs.h"

namespace platform {
namespace {

template <class Part>
Part& Require(std::optional<Part>& part) {
    if (!part) {
        throw std::logic_error("element lacks the part this reference needs");
    }
    return *part;
}

Rect& RectOf(Node& n) {
    if (!n.rect) {
        n.rect.emplace();
    }
    return *n.rect;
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
    Require(node().label).text = std::string(text);
}
Color Label::color() const {
    return Require(node().label).color;
}
void Label::SetColor(Color color) const {
    Require(node().label).color = color;
}

Color Image::color() const {
    return Require(node().image).color;
}
void Image::SetColor(Color color) const {
    Require(node().image).color = color;
}
float Image::fill() const {
    return Require(node().image).fill;
}
void Image::SetFill(float fraction) const {
    Require(node().image).fill = fraction;
}
Vec3 Image::localPosition() const {
    return RectOf(node()).position;
}
void Image::SetLocalPosition(Vec3 position) const {
    RectOf(node()).position = position;
}

Vec3 RawImage::localPosition() const {
    return RectOf(node()).position;
}
void RawImage::SetLocalPosition(Vec3 position) const {
    RectOf(node()).position = position;
}

}  // namespace platform
