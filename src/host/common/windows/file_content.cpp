#include "host/common/file_content.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <system_error>

#include "platform/windows/system_text.h"

namespace host {

const char kPathSeparators[] = "/\\";

std::string ErrorText(int error) {
    return std::generic_category().message(error);
}

FileContent::FileContent(int fd, std::uint64_t size) : fd_(fd), size_(size) {}

FileContent::~FileContent() {
    if (fd_ >= 0) {
        ::_close(fd_);
    }
}

std::span<const std::byte> FileContent::bytes() const {
    if (!bytes_) {
        std::vector<std::byte> data(size_);
        const auto file = reinterpret_cast<HANDLE>(::_get_osfhandle(fd_));
        std::uint64_t done = 0;
        while (done < size_) {
            // At an offset of its own, as pread: the write may read the same file.
            OVERLAPPED at{};
            at.Offset = static_cast<DWORD>(done & 0xffffffffU);
            at.OffsetHigh = static_cast<DWORD>(done >> 32U);
            const DWORD want = static_cast<DWORD>(std::min<std::uint64_t>(size_ - done, 1U << 30U));
            DWORD n = 0;
            if (!::ReadFile(file, data.data() + done, want, &n, &at)) {
                const DWORD error = ::GetLastError();
                if (error != ERROR_HANDLE_EOF) {
                    throw platform::FileError("Cannot read file: " +
                                              platform::SystemErrorText(error));
                }
            }
            if (n == 0) {
                throw platform::FileError("Cannot read file: it became shorter while it was read");
            }
            done += n;
        }
        bytes_ = std::move(data);
    }
    return *bytes_;
}

OpenedFile OpenFileContent(const std::string& path) {
    OpenedFile out;
    const std::string name = BaseName(path);
    const std::wstring wide = platform::Wide(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        out.error = "Cannot open " + name + ": " + ErrorText(EISDIR);
        return out;
    }
    // Others may read, replace or remove the file meanwhile, as on Linux.
    const HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        out.error = "Cannot open " + name + ": " + platform::SystemErrorText(::GetLastError());
        return out;
    }
    LARGE_INTEGER size{};
    if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileSizeEx(file, &size)) {
        out.error = "Cannot open " + name + ": " + ErrorText(EINVAL);
        ::CloseHandle(file);
        return out;
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        out.error = "Cannot open " + name + ": " + ErrorText(EMFILE);
        ::CloseHandle(file);
        return out;
    }
    out.content = std::make_unique<FileContent>(fd, static_cast<std::uint64_t>(size.QuadPart));
    return out;
}

}  // namespace host
