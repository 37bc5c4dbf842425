/*
 * Converts text between UTF-8 and UTF-16 one code point at a time: malformed UTF-8 fails the whole
 * call, while a lone surrogate going the other way is replaced and the conversion goes on.
 */
#include "host/android/utf16.h"

#include "platform/utf8.h"

namespace android {

bool Utf8ToUtf16(std::string_view utf8, std::u16string& out) {
    out.clear();
    // Enough for any input: one to three bytes become one unit, four bytes become two.
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        std::size_t extra = 0;
        char32_t c = 0;
        char32_t least = 0;  // the smallest value this length may carry
        if (lead < 0x80) {
            c = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            c = lead & 0x1Fu;
            least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            c = lead & 0x0Fu;
            least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            c = lead & 0x07u;
            least = 0x10000;
        } else {
            return false;
        }
        // Must precede the loop below, which reads up to utf8[i + extra]; i is below the size, so
        // the subtraction cannot wrap.
        if (utf8.size() - i <= extra) {
            return false;
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            c = (c << 6) | (next & 0x3Fu);
        }
        // For example, C0 80 decodes to 0, below its least of 0x80, so it is refused.
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            return false;
        }
        if (c < 0x10000) {
            out.push_back(static_cast<char16_t>(c));
        } else {
            // U+1F600 leaves 0xF600, whose upper bits 0x3D give 0xD83D and low ten bits 0x200 give
            // 0xDE00.
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        }
        i += extra + 1;
    }
    return true;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char32_t unit = utf16[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            platform::AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (utf16[i + 1] - 0xDC00u));
            // The low half is used up; visited again, it would add a U+FFFD.
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            platform::AppendUtf8(out, 0xFFFD);
        } else {
            platform::AppendUtf8(out, unit);
        }
    }
    return out;
}

}  // namespace android
