#pragma once

#include <string>
#include <string_view>

namespace platform {

// UTF-8, as our code holds text, to and from the UTF-16 of Windows' calls.
// Bytes that are not UTF-8 become U+FFFD.
std::wstring Wide(std::string_view utf8);
std::string Narrow(std::wstring_view wide);

// The errno value that stands for a Windows error, or 0 where none does.
int ErrnoFromSystemError(unsigned long error);

// The text for a Windows error: the C library's for the errno value it
// stands for (so messages read as on Linux: "No such file or directory"),
// else the system's own.
std::string SystemErrorText(unsigned long error);

}  // namespace platform
