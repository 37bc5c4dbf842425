#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/files.h"

namespace host {

// The folder separators of this system's paths ("/", or "/\\" on Windows).
extern const char kPathSeparators[];

// A view of an open file: the write copies it in the kernel, and its bytes
// are read into memory only when asked for.
class FileContent final : public platform::Content {
public:
    // Takes ownership of `fd` (on Windows a C runtime descriptor).
    FileContent(int fd, std::uint64_t size);
    ~FileContent() override;
    FileContent(const FileContent&) = delete;
    FileContent& operator=(const FileContent&) = delete;

    std::uint64_t size() const override { return size_; }
    std::span<const std::byte> bytes() const override;
    int fd() const { return fd_; }

private:
    int fd_;
    std::uint64_t size_;
    mutable std::optional<std::vector<std::byte>> bytes_;
};

// Content downloaded into memory.
class MemoryContent final : public platform::Content {
public:
    explicit MemoryContent(std::vector<std::byte> bytes) : bytes_(std::move(bytes)) {}
    std::uint64_t size() const override { return bytes_.size(); }
    std::span<const std::byte> bytes() const override { return bytes_; }

private:
    std::vector<std::byte> bytes_;
};

struct OpenedFile {
    std::unique_ptr<FileContent> content;  // null on failure
    std::string error;                     // "Cannot open NAME: reason"
};

// Opens a regular file for reading, without blocking on special files.
OpenedFile OpenFileContent(const std::string& path);

// The file name of `path`, for error texts that hold no folders.
std::string BaseName(const std::string& path);
// The system's text for an error number; safe on any thread.
std::string ErrorText(int error);

}  // namespace host
