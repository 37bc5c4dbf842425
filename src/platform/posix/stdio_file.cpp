#include "platform/path_text.h"

namespace platform {

std::FILE* OpenStdioFile(const std::filesystem::path& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}

}  // namespace platform
