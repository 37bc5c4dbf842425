#pragma once

#include <cstdint>
#include <filesystem>

namespace host {

// A hold on a folder of ours, released when it goes: while one lives, a
// TryHold of the same folder from any process fails. It keeps a sweep off a
// live run's temporary folder even when the run's process id was reused.
class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock();
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Holds `folder` for as long as the lock lives; an empty lock when the
    // folder cannot be opened.
    static FolderLock Hold(const std::filesystem::path& folder);
    // Holds `folder` when it is a folder of this user's (not a link) that no
    // one else holds; else an empty lock.
    static FolderLock TryHold(const std::filesystem::path& folder);

    bool held() const { return handle_ != kNone; }

private:
    static constexpr std::intptr_t kNone = -1;
    explicit FolderLock(std::intptr_t handle) : handle_(handle) {}
    void Release();

    std::intptr_t handle_ = kNone;
};

}  // namespace host
