#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// Paths are UTF-8 text everywhere in our code. These two convert at the edge:
// a path for the standard library, and the text of one for a C library that
// takes UTF-8 (SDL, libzip) and for our own messages. On Linux both keep the bytes
// as they are; on Windows they convert to and from the system's UTF-16,
// where the plain string() would go through the ANSI code page.
std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string Utf8Path(const std::filesystem::path& path);

// std::fopen for any path, for the C libraries that read or write through a
// FILE (libpng): fopen itself would take the ANSI code page on Windows.
std::FILE* OpenStdioFile(const std::filesystem::path& path, const char* mode);

}  // namespace platform
