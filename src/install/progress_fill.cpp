#include "install/progress_fill.h"

#include <cmath>

platform::Sequence ProgressFill(platform::Image bar, platform::Label percent,
                                std::function<void()> atEnd) {
    float fraction = 0.01F;
    do {
        co_await platform::WaitSeconds(0.05);
        bar.SetFill(fraction);
        if (percent) {
            percent.SetText(PercentText(fraction));
        }
        fraction += 0.01F;
    } while (fraction < 1.0F);
    if (atEnd) {
        atEnd();
    }
}

std::string PercentText(float fraction) {
    const float percent = fraction * 100.0F;
    return std::to_string(std::lround(percent)) + "%";
}
