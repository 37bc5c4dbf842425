#include "host/desktop/frame_watch.h"

#include <algorithm>

#include "host/desktop/layout.h"

namespace desktop {
namespace {

constexpr int kSettleFrames = 2;  // frames after a change, for per-frame hooks that react to it

}  // namespace

FrameWatch::FrameWatch(engine::Engine& engine, const std::vector<Service*>& services, Clock clock)
    : engine_(engine), services_(services), clock_(std::move(clock)), settle_(kSettleFrames) {}

void FrameWatch::SetPixelSize(int width, int height) {
    pixelWidth_ = width;
    pixelHeight_ = height;
}

std::uint64_t FrameWatch::Look() const {
    const engine::Scene* scene = engine_.scene();
    std::uint64_t h = scene != nullptr ? LookOf(scene->roots()) : 0;
    const std::int64_t now = clock_();
    for (const Service* s : services_) {
        h = (h ^ s->Look(now)) * 1099511628211ULL;
    }
    h = (h ^ static_cast<std::uint64_t>(pixelWidth_)) * 1099511628211ULL;
    h = (h ^ static_cast<std::uint64_t>(pixelHeight_)) * 1099511628211ULL;
    return h;
}

bool FrameWatch::RunFrame(bool wanted) {
    const std::int64_t now = clock_();
    delivered_ = false;
    const std::uint64_t before = Look();
    engine_.Frame(now - engine_.timeNanos());
    lastFrame_ = now;
    ++framesRun_;
    const bool sceneChanged = engine_.scene() != lastScene_;
    lastScene_ = engine_.scene();
    const std::uint64_t after = Look();
    // Per-frame hooks act on what the frame before set (an answer, a press),
    // so a change is followed by a few more frames before the loop sleeps.
    if (wanted || delivered_ || sceneChanged) {
        settle_ = kSettleFrames;
    } else if (after != before) {
        // A sequence changed something; a per-frame hook may act on it next.
        settle_ = std::max(settle_ - 1, 1);
    } else if (settle_ > 0) {
        --settle_;
    }
    return sceneChanged;
}

bool FrameWatch::DrawDue(bool wanted) const {
    return wanted || Look() != drawnLook_;
}

void FrameWatch::Drawn() {
    drawnLook_ = Look();
    ++framesDrawn_;
}

}  // namespace desktop
