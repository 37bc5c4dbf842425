#include "config/wait_indicator.h"

void WaitIndicator::Describe(platform::ClassBuilder<WaitIndicator>& b) {
    b.Field("bar", &WaitIndicator::bar, platform::Need::Required);
}

void WaitIndicator::OnEnable() {
    if (!sweeping_) {
        StartSequence(Sweep());
    }
}

platform::Sequence WaitIndicator::Sweep() {
    sweeping_ = true;
    // Stops once the panel is hidden, so an idle app has nothing to wake for.
    while (node() != nullptr && node()->activeInHierarchy()) {
        const float next = bar.fill() + 0.02F;
        bar.SetFill(next > 1.0F ? 0.0F : next);
        co_await platform::WaitSeconds(0.05);
    }
    sweeping_ = false;
}
