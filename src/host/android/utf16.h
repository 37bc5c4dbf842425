#pragma once

#include <string>
#include <string_view>

namespace android {

// Java strings are UTF-16; JNI's own UTF form is modified UTF-8, which
// writes a NUL and every character outside the Basic Multilingual Plane
// differently from UTF-8. The bridge crosses in UTF-16 and converts here.

// False (and `out` unspecified) when `utf8` is not well-formed UTF-8:
// overlong forms, surrogates and values past U+10FFFF are refused.
bool Utf8ToUtf16(std::string_view utf8, std::u16string& out);
// An unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);

}  // namespace android
