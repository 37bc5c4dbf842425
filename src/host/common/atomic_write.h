#pragma once

#include <string>

#include "platform/files.h"

namespace host {

// The steps of an atomic write, for injecting a failure at one of them.
enum class WriteStep { CreateTemp, Write, Sync, Close, Rename, SyncFolder };

struct WriteFault {
    WriteStep step = WriteStep::Write;
    int error = 0;  // errno value the step fails with
};

// Replaces the file at `path` with `content`: writes a temporary file in the
// same folder, flushes it to disk, renames it over `path` and flushes the
// folder. File-backed content is copied in the kernel. On failure throws
// platform::FileError and leaves no temporary file; before the rename the
// destination is untouched, after it the destination holds all of `content`.
void WriteFileAtomically(const std::string& path, const platform::Content& content,
                         const WriteFault* fault = nullptr);

// A regular file (or a link to one) that this process can see.
bool FileExists(const std::string& path);

}  // namespace host
