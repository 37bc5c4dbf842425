#pragma once

#include "platform/registry.h"

// Moves a tall picture up and down by dragging on it, one fixed step per drag
// event whatever the movement's size, within fixed bounds; a second element
// follows at a larger step.
class ScrollImage : public platform::Script {
public:
    static void Describe(platform::ClassBuilder<ScrollImage>& b);

    void OnBeginDrag(const platform::PointerEvent& event) override;
    void OnDrag(const platform::PointerEvent& event) override;

    platform::RawImage image;
    platform::Image text;  // an image, despite its name; moved, never read for a bound

    static constexpr float kTop = 300.0F;
    static constexpr float kBottom = -250.0F;
    static constexpr float kImageStep = 7.0F;
    static constexpr float kTextStep = 20.0F;
};
