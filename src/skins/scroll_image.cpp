#include "skins/scroll_image.h"

void ScrollImage::Describe(platform::ClassBuilder<ScrollImage>& b) {
    b.Field("image", &ScrollImage::image, platform::Need::Required)
        .Field("text", &ScrollImage::text, platform::Need::Required);
}

void ScrollImage::OnBeginDrag(const platform::PointerEvent& /*event*/) {}

// The bound is tested before the step, so the picture may pass it by less
// than one step. A purely sideways movement counts as downward.
void ScrollImage::OnDrag(const platform::PointerEvent& event) {
    platform::Vec3 at = image.localPosition();
    float imageStep = kImageStep;
    float textStep = kTextStep;
    if (event.dy > 0.0F) {
        if (!(at.y < kTop)) {
            return;
        }
    } else {
        if (!(at.y > kBottom)) {
            return;
        }
        imageStep = -kImageStep;
        textStep = -kTextStep;
    }
    at.y += imageStep;
    image.SetLocalPosition(at);
    platform::Vec3 follows = text.localPosition();
    follows.y += textStep;
    text.SetLocalPosition(follows);
}
