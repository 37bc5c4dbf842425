// Any text as a colour: what parses formats as #RRGGBBAA and parses back to
// the same colour.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/sim/scenario.h"
#include "platform/color.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto color = platform::ParseHtmlColor(text);
    if (!color) {
        return 0;
    }
    for (const float channel : {color->r, color->g, color->b, color->a}) {
        if (!(channel >= 0.0F && channel <= 1.0F)) {
            __builtin_trap();
        }
    }
    const std::string formatted = sim::FormatColor(*color);
    const auto again = platform::ParseHtmlColor(formatted);
    if (formatted.size() != 9 || !again || !(*again == *color) ||
        sim::FormatColor(*again) != formatted) {
        __builtin_trap();
    }
    return 0;
}
