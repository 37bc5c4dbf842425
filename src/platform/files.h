#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sequence.h"

namespace platform {

// The whole content of a finished read. A host may keep it in memory or as a
// view of the file it came from, so that a write can copy it in the kernel.
class Content {
public:
    virtual ~Content() = default;
    virtual std::uint64_t size() const = 0;
    // The bytes in memory; a file-backed content reads them in on first use.
    // Main thread only.
    virtual std::span<const std::byte> bytes() const = 0;
};

enum class RequestResult {
    InProgress,
    Success,
    ConnectionError,  // the request was not carried out
    ProtocolError,    // an answer with an error status
};

std::string_view Name(RequestResult result);

// The host's side of one read. Destroying it releases the request; a read
// that is still running is cancelled and its late result dropped.
class RequestBackend {
public:
    virtual ~RequestBackend() = default;
    virtual bool done() const = 0;
    // The following are valid once done() is true.
    virtual RequestResult result() const = 0;
    virtual const std::string& error() const = 0;
    virtual const Content& content() const = 0;
};

// A read of a packaged file or of a web address. Wait for it with
//   co_await platform::WaitFor(request);
// It is released exactly once, when its owner goes (normal end, error, or the
// sequence destroyed with its scene). Move-only.
class FileRequest final : public AsyncOperation {
public:
    FileRequest() = default;
    explicit FileRequest(std::unique_ptr<RequestBackend> backend);
    FileRequest(FileRequest&&) noexcept = default;
    FileRequest& operator=(FileRequest&&) noexcept = default;
    FileRequest(const FileRequest&) = delete;
    FileRequest& operator=(const FileRequest&) = delete;
    ~FileRequest() = default;

    // An empty (moved-from) request counts as finished with a connection error.
    bool isDone() const override;
    RequestResult result() const;
    // Either failure kind.
    bool failed() const;
    // Short text of a failure; empty on success or while running.
    std::string_view error() const;
    // The whole content; throws std::logic_error unless the read succeeded.
    const Content& content() const;

private:
    std::unique_ptr<RequestBackend> backend_;
};

// A write that did not happen: no space, no permission, no such folder.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Packaged files, the app storage folder and the file system.
class Files {
public:
    virtual ~Files() = default;

    // Starts reading `address`: a file path, or an http:// or https:// address.
    virtual FileRequest Get(std::string_view address) = 0;

    // The read-only folder of files shipped with the app.
    virtual std::string packagedFolder() const = 0;
    // The app's private writable folder.
    virtual std::string storageFolder() const = 0;

    // Creates or replaces the file at `path` with `content`, atomically and
    // durably: afterwards the file holds either all of it or, on failure, what
    // it held before. Throws FileError on failure.
    virtual void WriteAllBytes(std::string_view path, const Content& content) = 0;

    // False for an empty path, a missing file, a folder, or a file the app may
    // not see.
    virtual bool Exists(std::string_view path) const = 0;
};

// `folder` and `name` with exactly one separator between them.
std::string Join(std::string_view folder, std::string_view name);

// Content held in memory, for writing bytes made in code.
class BytesContent final : public Content {
public:
    BytesContent() = default;
    explicit BytesContent(std::string_view bytes);
    std::uint64_t size() const override { return bytes_.size(); }
    std::span<const std::byte> bytes() const override { return bytes_; }

private:
    std::vector<std::byte> bytes_;
};

}  // namespace platform
