#include <string>

#include "host/common/file_content.h"

namespace host {

std::string BaseName(const std::string& path) {
    // Both separators: a Windows path may hold either.
    const auto slash = path.find_last_of(kPathSeparators);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace host
