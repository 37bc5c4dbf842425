#pragma once

#include <string>

#include "platform/files.h"

namespace host {

// The steps of an atomic write, for injecting a failure at one of them
// (Writeback: the early writeback of a large file's slices, none below 8 MiB;
// SyncParent is MakeFolders' flush of a new folder's entry).
enum class WriteStep { CreateTemp, Write, Writeback, Sync, Close, Rename, SyncFolder, SyncParent };

struct WriteFault {
    WriteStep step = WriteStep::Write;
    int error = 0;  // errno value the step fails with
};

// Replaces the file at `path` with `content`: writes a temporary file in the
// same folder, flushes it to disk, renames it over `path` and flushes the
// folder. File-backed content is copied in the kernel. A large file's
// writeback starts while it is written and its written pages leave the page
// cache, but for the last 16 MiB. On failure throws
// platform::FileError and leaves no temporary file; before the rename the
// destination is untouched, after it the destination holds all of `content`.
// The temporary is ".NAME.tmp-PID-RANDOM" (NAME cut to 200 bytes), locked
// with flock while it is written, so that only a killed write's is swept.
void WriteFileAtomically(const std::string& path, const platform::Content& content,
                         const WriteFault* fault = nullptr);

// Removes the temporaries that killed writes left in `folder`: files named
// exactly as WriteFileAtomically names them, whose writer's process is gone
// and that no one holds locked. Nothing else is touched; a missing folder is
// no error. Returns how many were removed.
int SweepTemporaries(const std::string& folder);

// Makes `folder` and its missing parents, flushing each new folder's entry
// in its parent to disk, so that a folder written into survives a crash.
// Throws platform::FileError.
void MakeFolders(const std::string& folder, const WriteFault* fault = nullptr);

// This process's id, as temporaries' names hold it.
long CurrentProcessId();

// True while the process `pid` may still be running (it exists, or it is
// someone else's).
bool ProcessAlive(long pid);

// A regular file (or a link to one) that this process can see.
bool FileExists(const std::string& path);

}  // namespace host
