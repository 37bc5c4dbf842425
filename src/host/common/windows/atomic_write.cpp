#include "host/common/atomic_write.h"

#include <io.h>
#include <windows.h>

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
#include "platform/path_text.h"
#include "platform/windows/system_text.h"

namespace host {
namespace {

[[noreturn]] void Fail(const std::string& path, const std::string& reason) {
    throw platform::FileError("Cannot write " + BaseName(path) + ": " + reason);
}

[[noreturn]] void FailLast(const std::string& path) {
    Fail(path, platform::SystemErrorText(::GetLastError()));
}

// An injected fault carries an errno value, as on Linux.
bool Injected(const WriteFault* fault, WriteStep step) {
    return fault != nullptr && fault->step == step;
}

[[noreturn]] void FailInjected(const std::string& path, const WriteFault* fault) {
    Fail(path, ErrorText(fault->error));
}

void Check(const std::string& path, const WriteFault* fault, WriteStep step) {
    if (Injected(fault, step)) {
        FailInjected(path, fault);
    }
}

class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() { Close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return h_; }
    bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
    void Reset(HANDLE h) {
        Close();
        h_ = h;
    }
    HANDLE Release() { return std::exchange(h_, INVALID_HANDLE_VALUE); }
    void Close() {
        if (valid()) {
            ::CloseHandle(Release());
        }
    }

private:
    HANDLE h_ = INVALID_HANDLE_VALUE;
};

// The temporary file; removed when it goes unless it was renamed into place.
// `lock` is a second handle on it that reads and shares everything but a
// taker's exclusive open, from just after it was made until after the
// rename, so a sweep never takes a live write's file.
struct TempFile {
    TempFile() = default;
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile() {
        file.Close();
        lock.Close();
        if (!path.empty() && !renamed) {
            ::DeleteFileW(path.c_str());
        }
    }

    std::wstring path;
    Handle file;
    Handle lock;
    bool renamed = false;
};

constexpr std::uint64_t kSlice = 8U << 20U;

// Windows has no early writeback of a range: the flush does it all. The step
// stays, at the same slices as on Linux, so that a failure there is met alike.
class Slices {
public:
    Slices(const std::string& path, const WriteFault* fault) : path_(path), fault_(fault) {}
    void Wrote(std::uint64_t end) {
        if (end - started_ >= kSlice) {
            Check(path_, fault_, WriteStep::Writeback);
            started_ = end;
        }
    }

private:
    const std::string& path_;
    const WriteFault* fault_;
    std::uint64_t started_ = 0;
};

void WriteBytes(const std::string& path, HANDLE file, const std::byte* data, std::uint64_t size) {
    std::uint64_t done = 0;
    while (done < size) {
        const auto want = static_cast<DWORD>(std::min<std::uint64_t>(size - done, 1U << 30U));
        DWORD n = 0;
        if (!::WriteFile(file, data + done, want, &n, nullptr)) {
            FailLast(path);
        }
        done += n;
    }
}

void WriteSliced(const std::string& path, HANDLE file, std::span<const std::byte> bytes,
                 Slices& slices) {
    for (std::uint64_t done = 0; done < bytes.size();) {
        const std::uint64_t n = std::min<std::uint64_t>(kSlice, bytes.size() - done);
        WriteBytes(path, file, bytes.data() + done, n);
        done += n;
        slices.Wrote(done);
    }
}

void CopyFile(const std::string& path, int from, HANDLE to, std::uint64_t size, Slices& slices) {
    const auto source = reinterpret_cast<HANDLE>(::_get_osfhandle(from));
    std::vector<std::byte> buffer(std::min<std::uint64_t>(size, 1U << 20U));
    std::uint64_t offset = 0;
    while (offset < size) {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset & 0xffffffffU);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32U);
        const auto want = static_cast<DWORD>(std::min<std::uint64_t>(buffer.size(), size - offset));
        DWORD n = 0;
        if (!::ReadFile(source, buffer.data(), want, &n, &at) &&
            ::GetLastError() != ERROR_HANDLE_EOF) {
            FailLast(path);
        }
        if (n == 0) {
            Fail(path, "the source became shorter while it was copied");
        }
        WriteBytes(path, to, buffer.data(), n);
        offset += n;
        slices.Wrote(offset);
    }
}

}  // namespace

void WriteFileAtomically(const std::string& path, const platform::Content& content,
                         const WriteFault* fault) {
    const auto slash = path.find_last_of(kPathSeparators);
    const std::string folder = slash == std::string::npos
                                   ? std::string(".")
                                   : path.substr(0, std::max<std::size_t>(slash, 1));
    const std::string name = BaseName(path);
    if (name.empty() || name == "." || name == "..") {
        throw platform::FileError("Cannot write \"" + path + "\": not a file name");
    }

    TempFile temp;
    for (int attempt = 0; !temp.file.valid(); ++attempt) {
        Check(path, fault, WriteStep::CreateTemp);
        const std::wstring candidate =
            platform::Wide(folder + "/" + TempName(name, CurrentProcessId()));
        // Shares reading and removal only: the lock's handle, and a rename.
        temp.file.Reset(::CreateFileW(candidate.c_str(), GENERIC_WRITE | DELETE,
                                      FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!temp.file.valid()) {
            const DWORD error = ::GetLastError();
            if ((error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) || attempt > 100) {
                Fail(path, platform::SystemErrorText(error));
            }
            continue;
        }
        temp.path = candidate;
    }
    temp.lock.Reset(::CreateFileW(temp.path.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!temp.lock.valid()) {
        FailLast(path);
    }

    Check(path, fault, WriteStep::Write);
    Slices slices(path, fault);
    if (const auto* file = dynamic_cast<const FileContent*>(&content)) {
        CopyFile(path, file->fd(), temp.file.get(), file->size(), slices);
    } else {
        WriteSliced(path, temp.file.get(), content.bytes(), slices);
    }

    Check(path, fault, WriteStep::Sync);
    if (!::FlushFileBuffers(temp.file.get())) {
        FailLast(path);
    }
    const HANDLE file = temp.file.Release();
    if (Injected(fault, WriteStep::Close)) {
        ::CloseHandle(file);
        FailInjected(path, fault);
    }
    if (!::CloseHandle(file)) {
        FailLast(path);
    }
    Check(path, fault, WriteStep::Rename);
    // Write-through: the call returns once the new name is on the disk, which
    // is what the folder's flush does on Linux.
    if (!::MoveFileExW(temp.path.c_str(), platform::Wide(path).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        FailLast(path);
    }
    temp.renamed = true;
    Check(path, fault, WriteStep::SyncFolder);
}

long CurrentProcessId() {
    return static_cast<long>(::GetCurrentProcessId());
}

bool ProcessAlive(long pid) {
    if (pid <= 0 || static_cast<unsigned long>(pid) > std::numeric_limits<DWORD>::max()) {
        return false;
    }
    const HANDLE process =
        ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (process == nullptr) {
        // Someone else's process is still a process.
        return ::GetLastError() == ERROR_ACCESS_DENIED;
    }
    DWORD code = 0;
    const bool running = ::GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    ::CloseHandle(process);
    return running;
}

int SweepTemporaries(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    int removed = 0;
    for (fs::directory_iterator it(platform::PathFromUtf8(folder), ec), end; !ec && it != end;
         it.increment(ec)) {
        const long writer = TempWriter(platform::Utf8Path(it->path().filename()));
        // Our own process's are live writes of another thread.
        if (writer == 0 || writer == CurrentProcessId() || ProcessAlive(writer)) {
            continue;
        }
        // Shares nothing: fails while a live write holds its lock handle.
        const Handle file(::CreateFileW(it->path().c_str(), GENERIC_READ | DELETE, 0, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        if (!file.valid()) {
            continue;
        }
        // Only a regular file with no other name (a hard link of a
        // temporary's name may be anyone's file); removing it by its handle
        // takes exactly the file that was checked.
        BY_HANDLE_FILE_INFORMATION info{};
        FILE_DISPOSITION_INFO dispose{};
        dispose.DeleteFile = TRUE;
        if (::GetFileInformationByHandle(file.get(), &info) &&
            (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ==
                0 &&
            info.nNumberOfLinks == 1 &&
            ::SetFileInformationByHandle(file.get(), FileDispositionInfo, &dispose,
                                         sizeof dispose)) {
            ++removed;
        }
    }
    return removed;
}

void MakeFolders(const std::string& folder, const WriteFault* fault) {
    namespace fs = std::filesystem;
    const fs::path target = platform::PathFromUtf8(folder).lexically_normal();
    std::vector<fs::path> missing;
    std::error_code ec;
    for (fs::path p = target; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
        missing.push_back(p);
        if (p == p.parent_path()) {
            break;
        }
    }
    auto fail = [&](const fs::path& p, const std::string& reason) {
        throw platform::FileError("Cannot make folder " + platform::Utf8Path(p.filename()) + ": " +
                                  reason);
    };
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (!::CreateDirectoryW(it->c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
            fail(*it, platform::SystemErrorText(::GetLastError()));
        }
        // Windows has no call that flushes a folder's entries (NTFS journals
        // them); the step stays so that its failure is met as on Linux.
        if (Injected(fault, WriteStep::SyncParent)) {
            fail(*it, ErrorText(fault->error));
        }
    }
    if (!fs::is_directory(target, ec)) {
        fail(target, ErrorText(ENOTDIR));
    }
}

bool FileExists(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    const DWORD attributes = ::GetFileAttributesW(platform::Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace host
