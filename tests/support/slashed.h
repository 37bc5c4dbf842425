#pragma once

#include <algorithm>
#include <filesystem>
#include <string>

namespace testsupport {

// Paths as the code under test writes them, on Windows with backslashes,
// turned to the slashes the expected texts are written with.
inline std::string Slashed(std::string text) {
    if constexpr (std::filesystem::path::preferred_separator == '\\') {
        std::replace(text.begin(), text.end(), '\\', '/');
    }
    return text;
}

}  // namespace testsupport
