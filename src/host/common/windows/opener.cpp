#include "host/common/opener.h"

#include <objbase.h>
#include <shellapi.h>
#include <windows.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

#include "host/common/file_content.h"
#include "platform/path_text.h"
#include "platform/windows/system_text.h"

namespace host {
namespace {

// What the shell's answer means for the user, in the words of the Linux line.
std::string ShellFailure(DWORD error) {
    if (error == ERROR_NO_ASSOCIATION) {
        return "no program is associated with it";
    }
    return platform::SystemErrorText(error);
}

// True for "scheme:..." with a scheme of two letters or more, so that a
// drive letter ("C:") or a bare program name is never taken for an address.
bool AddressWithScheme(std::string_view address) {
    const auto colon = address.find(':');
    if (colon == std::string_view::npos || colon < 2) {
        return false;
    }
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = address[i];
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
        if (!ok) {
            return false;
        }
    }
    std::string scheme(address.substr(0, colon));
    for (char& c : scheme) {
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    // A file address would run a program as readily as open a document.
    return scheme != "file";
}

}  // namespace

std::vector<std::string> OpenerArguments(std::string_view target) {
    return {"open", std::string(target)};
}

Opener::Opener(std::function<void()> wake, std::string program)
    : shared_(std::make_shared<Shared>()), program_(std::move(program)) {
    shared_->wake = std::move(wake);
}

Opener::~Opener() {
    // Shell threads keep the shared state alive; they must not call back
    // into a host that is gone.
    std::lock_guard lock(shared_->mutex);
    shared_->wake = nullptr;
}

void Opener::Shared::Report(std::string line, Failure f) {
    std::lock_guard lock(mutex);
    errors.push_back(std::move(line));
    failures.push_back(std::move(f));
}

// What a double-click does: the shell opens the target with the program its
// type is associated with (for an add-on file, the game, which imports it).
// The shell may take a while (it can start the program first), so it runs on
// a thread of its own, and a failure comes back as an error line, as an
// opener's failed exit does on Linux.
int Opener::Start(const std::string& target, const Failure& failure, pid_t& pid) {
    pid = 0;
    const std::string what = failure.kind == Kind::File     ? "OpenContent"
                             : failure.kind == Kind::Folder ? "ShowInFolder"
                                                            : "OpenURL";
    try {
        std::thread([shared = shared_, failure, target,
                     line = what + ": the shell could not open " + target] {
            const HRESULT com =
                ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
            const std::wstring file = platform::Wide(target);
            SHELLEXECUTEINFOW info{};
            info.cbSize = sizeof info;
            info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
            info.lpVerb = L"open";
            info.lpFile = file.c_str();
            info.nShow = SW_SHOWNORMAL;
            const bool opened = ::ShellExecuteExW(&info) != FALSE;
            const DWORD error = opened ? 0 : ::GetLastError();
            if (SUCCEEDED(com)) {
                ::CoUninitialize();
            }
            if (opened) {
                return;
            }
            shared->Report(line + " (" + ShellFailure(error) + ")", failure);
            std::lock_guard lock(shared->mutex);
            if (shared->wake) {
                shared->wake();
            }
        }).detach();
    } catch (const std::system_error& e) {
        return e.code().value() != 0 ? e.code().value() : EAGAIN;
    }
    return 0;
}

pid_t Opener::OpenFile(const std::string& path) {
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(platform::PathFromUtf8(path), ec);
    const std::string target = ec ? path : platform::Utf8Path(absolute.lexically_normal());
    pid_t pid = 0;
    if (const int error = Start(target, Failure{Kind::File, target}, pid)) {
        throw std::runtime_error("Cannot start the shell: " + ErrorText(error));
    }
    return pid;
}

void Opener::OpenAddress(std::string_view address) {
    pid_t pid = 0;
    const Failure failure{Kind::Address, std::string(address)};
    if (!AddressWithScheme(address)) {
        shared_->Report("OpenURL: not an address: " + failure.target, failure);
        return;
    }
    if (const int error = Start(failure.target, failure, pid)) {
        shared_->Report("OpenURL: cannot start the shell: " + ErrorText(error), failure);
    }
}

void Opener::ShowInFolder(const std::string& file) {
    pid_t pid = 0;
    const Failure failure{Kind::Folder, file};
    const std::string folder =
        platform::Utf8Path(platform::PathFromUtf8(file).parent_path().make_preferred());
    if (const int error = Start(folder, failure, pid)) {
        shared_->Report("ShowInFolder: cannot start the shell: " + ErrorText(error), failure);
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
