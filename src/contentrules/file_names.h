// The file names a build can carry to every place a file goes: the build's
// own tools (CMake lists, Ninja), the archives, and the file systems of
// Windows and Android, where players and creators unpack them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace contentrules {

// The name with its control characters and the bytes that are not UTF-8
// written as \xNN, so a message can show it on one line.
std::string ShownName(std::string_view name);

// Why a file or folder name (one part of a path) cannot be carried, or
// nothing: not UTF-8, a control character, a character Windows or Android
// cannot store (: * ? " < > | \), ';' (the build's lists), a trailing dot or
// space, or a name Windows reserves (CON, NUL, COM1, ... with any extension).
std::optional<std::string> NameFault(std::string_view name);

// The same for each part of a '/'-separated path; the fault names the part.
std::optional<std::string> PathFault(std::string_view path);

// The pairs of paths that differ only in case: one of each pair would
// overwrite the other where names are compared without case.
std::vector<std::pair<std::string, std::string>> CaseCollisions(
    const std::vector<std::string>& paths);

}  // namespace contentrules
