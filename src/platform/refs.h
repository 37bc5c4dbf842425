#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/node.h"

namespace platform {

// Thrown when a script uses a reference that its scene left unset; the engine
// logs it and ends that call alone.
class UnsetReference : public std::logic_error {
public:
    UnsetReference() : std::logic_error("reference not set in the scene") {}
};

// Scene references held by scripts. They do not own the node; the scene does,
// and a script never outlives its scene.
class Panel {
public:
    Panel() = default;
    explicit Panel(Node* node) : node_(node) {}

    bool isSet() const { return node_ != nullptr; }
    explicit operator bool() const { return isSet(); }
    Node& node() const;

    void SetActive(bool active) const { node().SetActive(active); }
    bool activeSelf() const { return node().activeSelf(); }

    friend bool operator==(const Panel& a, const Panel& b) { return a.node_ == b.node_; }

protected:
    Node* node_ = nullptr;
};

class Label : public Panel {
public:
    using Panel::Panel;
    const std::string& text() const;
    void SetText(std::string_view text) const;
    Color color() const;
    void SetColor(Color color) const;
};

class Image : public Panel {
public:
    using Panel::Panel;
    Color color() const;
    void SetColor(Color color) const;
    float fill() const;
    void SetFill(float fraction) const;
    Vec3 localPosition() const;
    void SetLocalPosition(Vec3 position) const;
};

class RawImage : public Panel {
public:
    using Panel::Panel;
    Vec3 localPosition() const;
    void SetLocalPosition(Vec3 position) const;
};

class Button : public Panel {
public:
    using Panel::Panel;
};

}  // namespace platform
