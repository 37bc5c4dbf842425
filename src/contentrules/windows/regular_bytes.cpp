#include "contentrules/regular_bytes.h"

#include <windows.h>

#include <algorithm>

namespace packcheck {

std::optional<std::string> read_regular_bytes(const std::filesystem::path& path,
                                              std::vector<std::uint8_t>& bytes) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return "is not a regular file";
    }
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return "cannot be read";
    }
    // A device (NUL, CON) or a pipe is no archive.
    LARGE_INTEGER size{};
    if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileSizeEx(file, &size)) {
        ::CloseHandle(file);
        return "is not a regular file";
    }
    bytes.assign(static_cast<std::size_t>(size.QuadPart), 0);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const auto want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1U << 30U));
        DWORD n = 0;
        if (!::ReadFile(file, bytes.data() + done, want, &n, nullptr) || n == 0) {
            break;
        }
        done += n;
    }
    ::CloseHandle(file);
    if (done != bytes.size()) {
        return "cannot be read";
    }
    return std::nullopt;
}

}  // namespace packcheck
