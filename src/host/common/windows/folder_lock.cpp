#include "host/common/folder_lock.h"

#include <windows.h>

#include <utility>

namespace host {
namespace {

// The holder reads the folder and lets others do anything, its removal
// included; a taker's test shares no reading, so it fails while any holder
// lives.
constexpr DWORD kHolderShares = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kTakerShares = FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE OpenFolder(const std::filesystem::path& folder, DWORD shares, DWORD flags) {
    return ::CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY, shares, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
}

}  // namespace

FolderLock::~FolderLock() {
    Release();
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : handle_(std::exchange(other.handle_, kNone)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        Release();
        handle_ = std::exchange(other.handle_, kNone);
    }
    return *this;
}

void FolderLock::Release() {
    if (handle_ != kNone) {
        ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
        handle_ = kNone;
    }
}

FolderLock FolderLock::Hold(const std::filesystem::path& folder) {
    const HANDLE h = OpenFolder(folder, kHolderShares, 0);
    if (h == INVALID_HANDLE_VALUE) {
        return {};
    }
    return FolderLock(reinterpret_cast<std::intptr_t>(h));
}

FolderLock FolderLock::TryHold(const std::filesystem::path& folder) {
    // The link itself, not what it points to: a link is never a run's folder.
    const HANDLE h = OpenFolder(folder, kTakerShares, FILE_FLAG_OPEN_REPARSE_POINT);
    if (h == INVALID_HANDLE_VALUE) {
        return {};
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool folderOfOurs = ::GetFileInformationByHandle(h, &info) &&
                              (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                              (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
    // The test's handle shares no reading: it must go before the hold's open.
    ::CloseHandle(h);
    if (!folderOfOurs) {
        return {};
    }
    // No one held it. Hold it as a holder does, so that the taker itself can
    // still list and remove what is in it; a dead run's folder gains no
    // holder meanwhile, since only a new run's fresh folder ever gets one.
    return Hold(folder);
}

}  // namespace host
