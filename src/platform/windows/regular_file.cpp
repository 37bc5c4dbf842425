#include "platform/regular_file.h"

#include <windows.h>

#include <algorithm>

#include "platform/windows/system_text.h"

namespace platform {
namespace {

std::string CannotRead(unsigned long error) {
    return "cannot be read: " + SystemErrorText(error);
}

std::string TooLarge(std::uint64_t limit) {
    if (limit >= kMiB && limit % kMiB == 0) {
        return "is larger than " + std::to_string(limit / kMiB) + " MiB";
    }
    return "is larger than " + std::to_string(limit) + " bytes";
}

class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() {
        if (h_ != INVALID_HANDLE_VALUE) {
            ::CloseHandle(h_);
        }
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return h_; }

private:
    HANDLE h_;
};

}  // namespace

std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, std::uint64_t limit,
                                           std::string& text) {
    // A folder does not open as a file here at all: say what it is first.
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return std::string("is a folder, not a file");
    }
    const Handle file(::CreateFileW(path.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        return CannotRead(::GetLastError());
    }
    // Devices (NUL, CON, a pipe) are not files of ours.
    if (::GetFileType(file.get()) != FILE_TYPE_DISK) {
        return std::string("is not a regular file");
    }
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size)) {
        return CannotRead(::GetLastError());
    }
    if (static_cast<std::uint64_t>(size.QuadPart) > limit) {
        return TooLarge(limit);
    }
    std::string out;
    // One byte more than the size found, to see a file that grew meanwhile.
    out.resize(static_cast<std::size_t>(size.QuadPart) + 1);
    std::size_t done = 0;
    for (;;) {
        if (done == out.size()) {
            if (out.size() > limit) {
                return TooLarge(limit);
            }
            out.resize(std::min<std::uint64_t>(limit + 1, out.size() * 2));
        }
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(out.size() - done, 1U << 30U));
        DWORD n = 0;
        if (!::ReadFile(file.get(), out.data() + done, want, &n, nullptr)) {
            return CannotRead(::GetLastError());
        }
        if (n == 0) {
            break;
        }
        done += n;
    }
    if (done > limit) {
        return TooLarge(limit);
    }
    out.resize(done);
    text = std::move(out);
    return std::nullopt;
}

}  // namespace platform
