/*
 * Turns an HTML-style hex colour into four floats between 0 and 1. The length of the text picks
 * the short or long form, then each channel is decoded and scaled in turn.
 */
#include "platform/color.h"

namespace platform {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    // Minus one lies outside 0 to 15, so callers can detect a bad character with a sign test.
    return -1;
}

}  // namespace

std::optional<Color> ParseHtmlColor(std::string_view text) {
    if (text.empty() || text.front() != '#') {
        return std::nullopt;
    }
    std::string_view digits = text.substr(1);
    const std::size_t n = digits.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) {
        return std::nullopt;
    }
    const bool shortForm = n <= 4;
    const std::size_t channels = shortForm ? n : n / 2;
    // Starting at 1 leaves alpha opaque when the text has only three channels.
    float value[4] = {1.0F, 1.0F, 1.0F, 1.0F};
    for (std::size_t i = 0; i < channels; ++i) {
        int v = 0;
        if (shortForm) {
            const int d = HexDigit(digits[i]);
            if (d < 0) {
                return std::nullopt;
            }
            // Repeats the digit, as 17 is 16 + 1: in "#F80" the 8 gives 136, the same as "88".
            v = d * 17;
        } else {
            const int hi = HexDigit(digits[2 * i]);
            const int lo = HexDigit(digits[2 * i + 1]);
            if (hi < 0 || lo < 0) {
                return std::nullopt;
            }
            v = hi * 16 + lo;
        }
        value[i] = static_cast<float>(v) / 255.0F;
    }
    return Color{value[0], value[1], value[2], value[3]};
}

}  // namespace platform
