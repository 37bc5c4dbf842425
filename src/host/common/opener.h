#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// The argument list that opens `target` with the desktop's opener. The target
// is one argument of its own and never passes through a shell.
std::vector<std::string> OpenerArguments(std::string_view target);

// Hands files and addresses to the desktop's opener for their type (xdg-open
// on Linux), started by posix_spawn with an argument list, never a shell; on
// Windows the shell's own open, as a double-click does (`program` is unused). A
// thread of its own waits for each opener, so none is left a zombie; a failed
// exit comes back as an error line that the main thread takes and logs, since
// the opener ends long after the call that started it.
class Opener {
public:
    // `wake` is called from the waiting thread when an error line is waiting.
    explicit Opener(std::function<void()> wake = {}, std::string program = "xdg-open");
    ~Opener();
    Opener(const Opener&) = delete;
    Opener& operator=(const Opener&) = delete;

    // Opens a file by its absolute path, which can never be taken for one of
    // the opener's options, and returns the opener's process id. Throws
    // std::runtime_error when the opener cannot be started, which is then a
    // failure (TakeFailures) with no error line of its own.
    pid_t OpenFile(const std::string& path);
    // Opens an address as it is given; a failure to start is an error line too.
    void OpenAddress(std::string_view address);
    // Shows the folder that holds `file` (an absolute path) in the file
    // manager; a failure to start is an error line too.
    void ShowInFolder(const std::string& file);
    // Error lines gathered since the last call.
    std::vector<std::string> TakeErrors();

    // What could not be opened, for the host to tell the user as the phone's
    // system would: a file, an address, or the folder of a file (`target` is
    // then the file, not the folder).
    enum class Kind { File, Address, Folder };
    struct Failure {
        Kind kind = Kind::Address;
        std::string target;
    };
    // Failures gathered since the last call, each also an error line.
    std::vector<Failure> TakeFailures();

    const std::string& program() const { return program_; }

private:
    struct Shared {
        std::mutex mutex;
        std::vector<std::string> errors;
        std::vector<Failure> failures;
        std::function<void()> wake;

        // Keeps an error line and the failure it tells of, for the main thread.
        void Report(std::string line, Failure f);
    };
    // Starts the opener for `target`, whose failed exit is reported as
    // `failure`; returns posix_spawn's error, 0 when it started.
    int Start(const std::string& target, const Failure& failure, pid_t& pid);

    std::shared_ptr<Shared> shared_;
    std::string program_;
};

}  // namespace host
