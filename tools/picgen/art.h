// The catalogue's pictures, each drawn from a recipe:
//   {"kind": "icon", "motif": "swords", "size": 1024}
// Kinds: skin, icon, screenshot, logo, star, button, bar, glyph, background.
#pragma once

#include <nlohmann/json.hpp>

#include "image.h"
#include "skin.h"

namespace picgen {

Canvas make_picture(const nlohmann::json& recipe, const Theme& theme);

}  // namespace picgen
