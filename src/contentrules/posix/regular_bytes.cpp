/*
 * Opens a file without blocking, makes sure it is a regular one and reads it up to the size it had
 * then.
 */
#include "contentrules/regular_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace packcheck {

std::optional<std::string> read_regular_bytes(const std::filesystem::path& path,
                                              std::vector<std::uint8_t>& bytes) {
    // O_NONBLOCK: opening a FIFO would otherwise wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return "cannot be read";
    }
    // Asks the open descriptor, not the path, so the file checked is the one read.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return "is not a regular file";
    }
    bytes.assign(static_cast<std::size_t>(st.st_size), 0);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        // A signal interrupted the read before any byte came; try again.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // The file ended early or a read failed, so the tail is still zeros.
    if (done != bytes.size()) {
        return "cannot be read";
    }
    return std::nullopt;
}

}  // namespace packcheck
