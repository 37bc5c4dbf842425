#include "host/desktop/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

extern char** environ;

namespace desktop {

std::vector<std::string> OpenerArguments(std::string_view address) {
    return {"xdg-open", std::string(address)};
}

UrlOpener::UrlOpener(std::function<void()> wake, std::string program)
    : shared_(std::make_shared<Shared>()), program_(std::move(program)) {
    shared_->wake = std::move(wake);
}

UrlOpener::~UrlOpener() {
    // Waiting threads keep the shared state alive; they must not call back
    // into a host that is gone.
    std::lock_guard lock(shared_->mutex);
    shared_->wake = nullptr;
}

void UrlOpener::Open(std::string_view address) {
    std::vector<std::string> args = OpenerArguments(address);
    args[0] = program_;
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program_.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        std::lock_guard lock(shared_->mutex);
        shared_->errors.push_back("OpenURL: cannot start " + program_ + ": " + std::strerror(rc));
        return;
    }
    std::thread([shared = shared_, pid, program = program_, what = std::string(address)] {
        int status = 0;
        pid_t r = 0;
        do {
            r = waitpid(pid, &status, 0);
        } while (r < 0 && errno == EINTR);
        const bool ok = r == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (ok) {
            return;
        }
        std::string line = "OpenURL: " + program + " could not open " + what;
        if (r == pid && WIFEXITED(status)) {
            line += " (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
        }
        std::lock_guard lock(shared->mutex);
        shared->errors.push_back(std::move(line));
        if (shared->wake) {
            shared->wake();
        }
    }).detach();
}

std::vector<std::string> UrlOpener::TakeErrors() {
    std::lock_guard lock(shared_->mutex);
    return std::exchange(shared_->errors, {});
}

}  // namespace desktop
