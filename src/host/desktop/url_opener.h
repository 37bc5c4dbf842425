#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace desktop {

// The argument list that opens `address` with the desktop's handler. The
// address is one argument of its own and never passes through a shell.
std::vector<std::string> OpenerArguments(std::string_view address);

// Opens addresses with xdg-open, started by posix_spawn. The opener's exit
// status is collected off the main thread; failures come back as log lines
// for the main thread to write.
class UrlOpener {
public:
    // `wake` is called from another thread when a result is waiting.
    explicit UrlOpener(std::function<void()> wake, std::string program = "xdg-open");
    ~UrlOpener();
    UrlOpener(const UrlOpener&) = delete;
    UrlOpener& operator=(const UrlOpener&) = delete;

    // Starts the opener; a failure to start is reported at once in the result.
    void Open(std::string_view address);
    // Error lines gathered since the last call.
    std::vector<std::string> TakeErrors();

private:
    struct Shared {
        std::mutex mutex;
        std::vector<std::string> errors;
        std::function<void()> wake;
    };
    std::shared_ptr<Shared> shared_;
    std::string program_;
};

}  // namespace desktop
