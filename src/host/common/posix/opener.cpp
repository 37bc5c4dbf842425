#include "host/common/opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

#include "host/common/file_content.h"

extern char** environ;

namespace host {
namespace {

pid_t Wait(pid_t pid, int& status) {
    pid_t r = 0;
    do {
        r = ::waitpid(pid, &status, 0);
    } while (r < 0 && errno == EINTR);
    return r;
}

// Openers no waiting thread could be started for; reaped, unreported, on
// later calls.
std::vector<pid_t>& Unwatched() {
    static std::vector<pid_t> pids;
    return pids;
}

void ReapEnded() {
    std::erase_if(Unwatched(), [](pid_t pid) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

}  // namespace

std::vector<std::string> OpenerArguments(std::string_view target) {
    return {"xdg-open", std::string(target)};
}

Opener::Opener(std::function<void()> wake, std::string program)
    : shared_(std::make_shared<Shared>()), program_(std::move(program)) {
    shared_->wake = std::move(wake);
}

Opener::~Opener() {
    // Waiting threads keep the shared state alive; they must not call back
    // into a host that is gone.
    std::lock_guard lock(shared_->mutex);
    shared_->wake = nullptr;
}

void Opener::Shared::Report(std::string line, Failure f) {
    std::lock_guard lock(mutex);
    errors.push_back(std::move(line));
    failures.push_back(std::move(f));
}

int Opener::Start(const std::string& target, const Failure& failure, pid_t& pid) {
    ReapEnded();
    std::vector<std::string> args = OpenerArguments(target);
    args[0] = program_;
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    const int error =
        ::posix_spawnp(&pid, program_.c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        return error;
    }
    try {
        const std::string what = failure.kind == Kind::File     ? "OpenContent"
                                 : failure.kind == Kind::Folder ? "ShowInFolder"
                                                                : "OpenURL";
        std::thread([shared = shared_, pid, failure,
                     line = what + ": " + program_ + " could not open " + target] {
            int status = 0;
            const pid_t r = Wait(pid, status);
            if (r == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
                return;
            }
            std::string text = line;
            if (r == pid && WIFEXITED(status)) {
                text += " (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
            } else if (r == pid && WIFSIGNALED(status)) {
                text += " (ended by signal " + std::to_string(WTERMSIG(status)) + ")";
            }
            shared->Report(std::move(text), failure);
            std::lock_guard lock(shared->mutex);
            if (shared->wake) {
                shared->wake();
            }
        }).detach();
    } catch (const std::system_error&) {
        Unwatched().push_back(pid);
    }
    return 0;
}

pid_t Opener::OpenFile(const std::string& path) {
    std::error_code ec;
    std::string target = std::filesystem::absolute(path, ec).string();
    if (ec) {
        target = path;
    }
    pid_t pid = 0;
    const Failure failure{Kind::File, target};
    if (const int error = Start(target, failure, pid)) {
        // The caller logs the error it is thrown; the window still tells the
        // user where the file was saved, as when an opener fails.
        std::lock_guard lock(shared_->mutex);
        shared_->failures.push_back(failure);
        throw std::runtime_error("Cannot start " + program_ + ": " + ErrorText(error));
    }
    return pid;
}

void Opener::OpenAddress(std::string_view address) {
    pid_t pid = 0;
    const Failure failure{Kind::Address, std::string(address)};
    if (const int error = Start(failure.target, failure, pid)) {
        shared_->Report("OpenURL: cannot start " + program_ + ": " + ErrorText(error), failure);
    }
}

void Opener::ShowInFolder(const std::string& file) {
    pid_t pid = 0;
    const Failure failure{Kind::Folder, file};
    const std::string folder = std::filesystem::path(file).parent_path().string();
    if (const int error = Start(folder, failure, pid)) {
        shared_->Report("ShowInFolder: cannot start " + program_ + ": " + ErrorText(error),
                        failure);
    }
}

std::vector<Opener::Failure> Opener::TakeFailures() {
    std::lock_guard lock(shared_->mutex);
    return std::exchange(shared_->failures, {});
}

std::vector<std::string> Opener::TakeErrors() {
    std::lock_guard lock(shared_->mutex);
    return std::exchange(shared_->errors, {});
}

}  // namespace host
