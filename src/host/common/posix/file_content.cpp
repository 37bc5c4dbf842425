#include "host/common/file_content.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace host {

const char kPathSeparators[] = "/";

std::string ErrorText(int error) {
    return std::system_category().message(error);
}

FileContent::FileContent(int fd, std::uint64_t size) : fd_(fd), size_(size) {}

FileContent::~FileContent() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

std::span<const std::byte> FileContent::bytes() const {
    if (!bytes_) {
        std::vector<std::byte> data(size_);
        std::uint64_t done = 0;
        while (done < size_) {
            const ssize_t n =
                ::pread(fd_, data.data() + done, size_ - done, static_cast<off_t>(done));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                throw platform::FileError("Cannot read file: " + ErrorText(errno));
            }
            if (n == 0) {
                throw platform::FileError("Cannot read file: it became shorter while it was read");
            }
            done += static_cast<std::uint64_t>(n);
        }
        bytes_ = std::move(data);
    }
    return *bytes_;
}

OpenedFile OpenFileContent(const std::string& path) {
    OpenedFile out;
    const std::string name = BaseName(path);
    // O_NONBLOCK: a FIFO in place of a packaged file must not hang the reader.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        out.error = "Cannot open " + name + ": " + ErrorText(errno);
        return out;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        out.error = "Cannot open " + name + ": " + ErrorText(errno);
        ::close(fd);
        return out;
    }
    if (!S_ISREG(st.st_mode)) {
        out.error = "Cannot open " + name + ": " + ErrorText(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
        ::close(fd);
        return out;
    }
    out.content = std::make_unique<FileContent>(fd, static_cast<std::uint64_t>(st.st_size));
    return out;
}

}  // namespace host
