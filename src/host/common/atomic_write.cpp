#include "host/common/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "host/common/file_content.h"

namespace host {
namespace {

[[noreturn]] void Fail(const std::string& path, int error) {
    throw platform::FileError("Cannot write " + BaseName(path) + ": " + ErrorText(error));
}

bool Injected(const WriteFault* fault, WriteStep step) {
    if (fault != nullptr && fault->step == step) {
        errno = fault->error;
        return true;
    }
    return false;
}

// The temporary file; removed when it goes unless it was renamed into place.
class TempFile {
public:
    TempFile() = default;
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile() {
        CloseQuietly();
        if (!path.empty() && !renamed) {
            ::unlink(path.c_str());
        }
    }
    void CloseQuietly() {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }

    std::string path;
    int fd = -1;
    bool renamed = false;
};

std::string TempName(const std::string& name) {
    thread_local std::mt19937_64 random{std::random_device{}()};
    // Keep the name well inside NAME_MAX whatever the destination's length.
    const std::string stem = name.substr(0, std::min<std::size_t>(name.size(), 200));
    const char* digits = "0123456789abcdef";
    std::string suffix;
    std::uint64_t r = random();
    for (int i = 0; i < 12; ++i) {
        suffix += digits[r & 15U];
        r >>= 4U;
    }
    return "." + stem + ".tmp-" + suffix;
}

void WriteBytes(const std::string& path, int fd, const std::byte* data, std::uint64_t size) {
    std::uint64_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail(path, errno);
        }
        done += static_cast<std::uint64_t>(n);
    }
}

// Plain reads and writes where the kernel cannot copy between the two files.
void CopyByReading(const std::string& path, int from, int to, std::uint64_t offset,
                   std::uint64_t size) {
    std::vector<std::byte> buffer(std::min<std::uint64_t>(size - offset, 1U << 20U));
    while (offset < size) {
        const std::uint64_t want = std::min<std::uint64_t>(buffer.size(), size - offset);
        const ssize_t n = ::pread(from, buffer.data(), want, static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail(path, errno);
        }
        if (n == 0) {
            throw platform::FileError("Cannot write " + BaseName(path) +
                                      ": the source became shorter while it was copied");
        }
        WriteBytes(path, to, buffer.data(), static_cast<std::uint64_t>(n));
        offset += static_cast<std::uint64_t>(n);
    }
}

void CopyFile(const std::string& path, int from, int to, std::uint64_t size) {
    loff_t in = 0;
    while (static_cast<std::uint64_t>(in) < size) {
        const std::uint64_t left = size - static_cast<std::uint64_t>(in);
        const ssize_t n =
            ::copy_file_range(from, &in, to, nullptr, std::min<std::uint64_t>(left, 1U << 30U), 0);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (in == 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL ||
                            errno == EOPNOTSUPP || errno == EBADF)) {
                CopyByReading(path, from, to, 0, size);
                return;
            }
            Fail(path, errno);
        }
        if (n == 0) {
            throw platform::FileError("Cannot write " + BaseName(path) +
                                      ": the source became shorter while it was copied");
        }
    }
}

}  // namespace

void WriteFileAtomically(const std::string& path, const platform::Content& content,
                         const WriteFault* fault) {
    const auto slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos
                                   ? std::string(".")
                                   : path.substr(0, std::max<std::size_t>(slash, 1));
    const std::string name = BaseName(path);
    if (name.empty() || name == "." || name == "..") {
        throw platform::FileError("Cannot write \"" + path + "\": not a file name");
    }

    TempFile temp;
    for (int attempt = 0; temp.fd < 0; ++attempt) {
        temp.path = folder + "/" + TempName(name);
        if (Injected(fault, WriteStep::CreateTemp)) {
            const int error = errno;
            temp.path.clear();
            Fail(path, error);
        }
        temp.fd = ::open(temp.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (temp.fd < 0) {
            const int error = errno;
            temp.path.clear();  // not ours to remove
            if (error != EEXIST || attempt > 100) {
                Fail(path, error);
            }
        }
    }

    if (Injected(fault, WriteStep::Write)) {
        Fail(path, errno);
    }
    if (const auto* file = dynamic_cast<const FileContent*>(&content)) {
        CopyFile(path, file->fd(), temp.fd, file->size());
    } else {
        const auto bytes = content.bytes();
        WriteBytes(path, temp.fd, bytes.data(), bytes.size());
    }

    if (Injected(fault, WriteStep::Sync) || ::fsync(temp.fd) != 0) {
        Fail(path, errno);
    }
    const int fd = std::exchange(temp.fd, -1);
    if (Injected(fault, WriteStep::Close)) {
        const int error = errno;
        ::close(fd);
        Fail(path, error);
    }
    if (::close(fd) != 0) {
        Fail(path, errno);
    }
    if (Injected(fault, WriteStep::Rename) || ::rename(temp.path.c_str(), path.c_str()) != 0) {
        Fail(path, errno);
    }
    temp.renamed = true;

    // The new name must reach the disk too, or a crash could bring the old file back.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Injected(fault, WriteStep::SyncFolder) || dir < 0 || ::fsync(dir) != 0) {
        const int error = errno;
        if (dir >= 0) {
            ::close(dir);
        }
        Fail(path, error);
    }
    ::close(dir);
}

bool FileExists(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

}  // namespace host
