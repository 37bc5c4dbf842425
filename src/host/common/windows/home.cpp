#include "host/common/home.h"

#include <shlobj.h>
#include <windows.h>

#include <cstdlib>

#include "host/common/windows/known_folder.h"
#include "platform/windows/system_text.h"

namespace host {

std::string HomeFolder() {
    std::string profile = KnownFolder(FOLDERID_Profile);
    if (!profile.empty()) {
        return profile;
    }
    const wchar_t* env = ::_wgetenv(L"USERPROFILE");
    return env != nullptr ? platform::Narrow(env) : std::string("C:\\");
}

std::filesystem::path ExecutablePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) {
            return {};
        }
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        // Cut to the buffer: try a larger one.
        path.resize(path.size() * 2);
    }
}

bool DisplayAvailable() {
    return true;
}

}  // namespace host
