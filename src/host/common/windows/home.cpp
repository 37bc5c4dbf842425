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

bool DisplayAvailable() {
    return true;
}

}  // namespace host
