#include "host/common/opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "host/common/file_content.h"

extern char** environ;

namespace host {
namespace {

void Reap(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// Children no thread could be started for; reaped without waiting on later calls.
std::vector<pid_t>& Unreaped() {
    static std::vector<pid_t> pids;
    return pids;
}

void ReapEnded() {
    std::erase_if(Unreaped(), [](pid_t pid) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

}  // namespace

DesktopOpener::DesktopOpener(std::string program) : program_(std::move(program)) {}

pid_t DesktopOpener::Open(const std::string& path) const {
    ReapEnded();
    // An absolute path can never be taken for one of the opener's options.
    std::error_code ec;
    std::string target = std::filesystem::absolute(path, ec).string();
    if (ec) {
        target = path;
    }
    std::vector<char*> argv{const_cast<char*>(program_.c_str()), target.data(), nullptr};
    pid_t pid = 0;
    const int error =
        ::posix_spawnp(&pid, program_.c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        throw std::runtime_error("Cannot start " + program_ + ": " + ErrorText(error));
    }
    try {
        // The opener may run for as long as the app it starts; a thread of
        // its own waits for it so that no zombie is left behind.
        std::thread(Reap, pid).detach();
    } catch (const std::system_error&) {
        Unreaped().push_back(pid);
    }
    return pid;
}

}  // namespace host
