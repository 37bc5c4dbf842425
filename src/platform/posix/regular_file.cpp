#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace platform {
namespace {

std::string CannotRead(int error) {
    return "cannot be read: " + std::system_category().message(error);
}

std::string TooLarge(std::uint64_t limit) {
    if (limit >= kMiB && limit % kMiB == 0) {
        return "is larger than " + std::to_string(limit / kMiB) + " MiB";
    }
    return "is larger than " + std::to_string(limit) + " bytes";
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, std::uint64_t limit,
                                           std::string& text) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        return CannotRead(errno);
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        return CannotRead(errno);
    }
    if (S_ISDIR(st.st_mode)) {
        return std::string("is a folder, not a file");
    }
    if (!S_ISREG(st.st_mode)) {
        return std::string("is not a regular file");
    }
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size > limit) {
        return TooLarge(limit);
    }
    std::string out;
    // One byte more than the size found, to see a file that grew meanwhile.
    out.resize(static_cast<std::size_t>(size) + 1);
    std::size_t done = 0;
    for (;;) {
        if (done == out.size()) {
            if (out.size() > limit) {
                return TooLarge(limit);
            }
            out.resize(std::min<std::uint64_t>(limit + 1, out.size() * 2));
        }
        const ssize_t n = ::read(fd.get(), out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return CannotRead(errno);
        }
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (done > limit) {
        return TooLarge(limit);
    }
    out.resize(done);
    text = std::move(out);
    return std::nullopt;
}

}  // namespace platform
