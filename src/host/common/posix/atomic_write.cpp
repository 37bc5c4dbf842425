#include "host/common/atomic_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "host/common/file_content.h"
#include "host/common/temp_names.h"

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
// `lock` is a second open of it that holds its flock from just after it was
// made until after the rename, so a sweep never takes a live write's file.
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
        if (lock >= 0) {
            ::close(lock);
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
    int lock = -1;
    bool renamed = false;
};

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

constexpr std::uint64_t kSlice = 8U << 20U;
constexpr std::uint64_t kKept = 2 * kSlice;

// A large file goes to the disk while it is still being written: each slice's
// writeback starts once it is written, and what lies more than kKept behind is
// waited for and dropped from the page cache. The disk then works while the
// copy goes on, and the copy holds a few slices of memory, not the whole file,
// so it neither waits for fresh pages nor pushes other files out of the cache.
// Durability is the fsync's, as before; this only does its work earlier.
class WriteBehind {
public:
    WriteBehind(const std::string& path, int fd, const WriteFault* fault)
        : path_(path), fd_(fd), fault_(fault) {}

    // The file now holds its first `end` bytes.
    void Wrote(std::uint64_t end) {
        if (!on_ || end - started_ < kSlice || !Range(started_, end, SYNC_FILE_RANGE_WRITE)) {
            return;
        }
        started_ = end;
        const std::uint64_t upTo = end - std::min(end, kKept);
        constexpr unsigned kWritten =
            SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
        if (upTo > dropped_ && Range(dropped_, upTo, kWritten)) {
            // Clean now, so the pages can go; a refusal only keeps them.
            static_cast<void>(::posix_fadvise(fd_, static_cast<off_t>(dropped_),
                                              static_cast<off_t>(upTo - dropped_),
                                              POSIX_FADV_DONTNEED));
            dropped_ = upTo;
        }
    }

private:
    // False where the system has no such call: the fsync then does it all. A
    // failed writeback must fail the write here: having reported it, the
    // kernel would not report it again to the fsync.
    bool Range(std::uint64_t from, std::uint64_t to, unsigned flags) {
        if (Injected(fault_, WriteStep::Writeback)) {
            Fail(path_, errno);
        }
        if (::sync_file_range(fd_, static_cast<off_t>(from), static_cast<off_t>(to - from),
                              flags) == 0) {
            return true;
        }
        if (errno == ENOSYS || errno == EINVAL || errno == ESPIPE || errno == EOPNOTSUPP) {
            on_ = false;
            return false;
        }
        Fail(path_, errno);
    }

    const std::string& path_;
    int fd_;
    const WriteFault* fault_;
    bool on_ = true;
    std::uint64_t started_ = 0;  // bytes whose writeback has started
    std::uint64_t dropped_ = 0;  // bytes written back and dropped from the cache
};

void WriteSliced(const std::string& path, int fd, std::span<const std::byte> bytes,
                 WriteBehind& behind) {
    for (std::uint64_t done = 0; done < bytes.size();) {
        const std::uint64_t n = std::min<std::uint64_t>(kSlice, bytes.size() - done);
        WriteBytes(path, fd, bytes.data() + done, n);
        done += n;
        behind.Wrote(done);
    }
}

// Plain reads and writes where the kernel cannot copy between the two files.
void CopyByReading(const std::string& path, int from, int to, std::uint64_t size,
                   WriteBehind& behind) {
    std::vector<std::byte> buffer(std::min<std::uint64_t>(size, 1U << 20U));
    std::uint64_t offset = 0;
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
        behind.Wrote(offset);
    }
}

void CopyFile(const std::string& path, int from, int to, std::uint64_t size, WriteBehind& behind) {
    // As cp does: a larger read-ahead where the source is not in the cache.
    static_cast<void>(::posix_fadvise(from, 0, 0, POSIX_FADV_SEQUENTIAL));
    loff_t in = 0;
    while (static_cast<std::uint64_t>(in) < size) {
        const std::uint64_t left = size - static_cast<std::uint64_t>(in);
        const ssize_t n =
            ::copy_file_range(from, &in, to, nullptr, std::min<std::uint64_t>(left, kSlice), 0);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (in == 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL ||
                            errno == EOPNOTSUPP || errno == EBADF)) {
                CopyByReading(path, from, to, size, behind);
                return;
            }
            Fail(path, errno);
        }
        if (n == 0) {
            throw platform::FileError("Cannot write " + BaseName(path) +
                                      ": the source became shorter while it was copied");
        }
        behind.Wrote(static_cast<std::uint64_t>(in));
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
        temp.path = folder + "/" + TempName(name, ::getpid());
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
    // Until the lock is held the process id in the name keeps sweeps away.
    temp.lock = ::open(temp.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (temp.lock < 0 || ::flock(temp.lock, LOCK_EX) != 0) {
        Fail(path, errno);
    }

    if (Injected(fault, WriteStep::Write)) {
        Fail(path, errno);
    }
    WriteBehind behind(path, temp.fd, fault);
    if (const auto* file = dynamic_cast<const FileContent*>(&content)) {
        CopyFile(path, file->fd(), temp.fd, file->size(), behind);
    } else {
        WriteSliced(path, temp.fd, content.bytes(), behind);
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

long CurrentProcessId() {
    return ::getpid();
}

bool ProcessAlive(long pid) {
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) {
        return false;
    }
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

int SweepTemporaries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return 0;
    }
    const int dirFd = ::dirfd(dir);
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        const long writer = TempWriter(name);
        // Our own process's are live writes of another thread.
        if (writer == 0 || writer == ::getpid() || ProcessAlive(writer)) {
            continue;
        }
        const int fd =
            ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        struct stat opened {};
        struct stat named {};
        // Only a regular file of this user's with no other name (a hard link
        // of a temporary's name may be anyone's file), nobody holds locked,
        // and still the one of that name.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid() &&
            opened.st_nlink == 1 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_ino == opened.st_ino && named.st_dev == opened.st_dev &&
            ::unlinkat(dirFd, entry->d_name, 0) == 0) {
            ++removed;
        }
        ::close(fd);
    }
    ::closedir(dir);
    return removed;
}

void MakeFolders(const std::string& folder, const WriteFault* fault) {
    namespace fs = std::filesystem;
    const fs::path target = fs::path(folder).lexically_normal();
    std::vector<fs::path> missing;
    std::error_code ec;
    for (fs::path p = target; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
        missing.push_back(p);
        if (p == p.parent_path()) {
            break;
        }
    }
    auto fail = [&](const fs::path& p, int error) {
        throw platform::FileError("Cannot make folder " + p.filename().string() + ": " +
                                  ErrorText(error));
    };
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), 0777) != 0 && errno != EEXIST) {
            fail(*it, errno);
        }
        // The new entry lives in the parent: flush it, or a crash may take the
        // folder and all that was written into it.
        const fs::path parent = it->has_parent_path() ? it->parent_path() : fs::path(".");
        const int dir = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (Injected(fault, WriteStep::SyncParent) || dir < 0 || ::fsync(dir) != 0) {
            const int error = errno;
            if (dir >= 0) {
                ::close(dir);
            }
            fail(*it, error);
        }
        ::close(dir);
    }
    if (!fs::is_directory(target, ec)) {
        fail(target, ENOTDIR);
    }
}

bool FileExists(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

}  // namespace host
