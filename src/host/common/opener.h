#pragma once

#include <sys/types.h>

#include <string>

namespace host {

// Hands a file to the desktop's opener for its type (xdg-open on Linux): the
// program gets the absolute path as its one argument, through posix_spawn and
// never a shell, so no character of the path is interpreted. It runs on its
// own; its process is reaped when it ends.
class DesktopOpener {
public:
    explicit DesktopOpener(std::string program = "xdg-open");

    // Starts the opener and returns its process id without waiting for it.
    // Throws std::runtime_error when it cannot be started.
    pid_t Open(const std::string& path) const;

    const std::string& program() const { return program_; }

private:
    std::string program_;
};

}  // namespace host
