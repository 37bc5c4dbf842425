#pragma once

#include <functional>
#include <string>

#include "platform/refs.h"
#include "platform/sequence.h"

// The fill that every install display runs: the bar steps from 0.01 by 0.01
// every 0.05 s while the fraction is below 1, then `atEnd` runs. The fraction
// is a 32-bit float added up in 32-bit arithmetic: that makes exactly 100
// passes (the last fraction is 0.9999993); in double it would stop at 99.
// `percent` may be unset for the displays without a percentage label.
platform::Sequence ProgressFill(platform::Image bar, platform::Label percent,
                                std::function<void()> atEnd);

// The percentage label for a fraction: fraction * 100 in float, rounded to
// the nearest whole number (most of the fractions lie just below one), then
// "%", as "{0:0}%" formats it.
std::string PercentText(float fraction);
