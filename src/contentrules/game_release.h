// The game's newest release, pinned here and nowhere else: a pack that asks
// for a later engine than this cannot be imported by anyone yet.
#pragma once

#include <array>

namespace packcheck {

// Release 26.40 (the game shows its version as YEAR.DROP; manifests carry
// the engine version 1.YEAR.DROP). Pinned on 2026-12-25; move it on with
// each release the catalogue targets.
inline constexpr std::array<int, 3> kNewestEngine{1, 26, 40};
inline constexpr const char* kNewestEnginePinned = "2026-12-25";

}  // namespace packcheck
