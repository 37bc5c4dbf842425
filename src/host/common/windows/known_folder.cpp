/*
 * Asks the shell for a known folder's path and returns it as UTF-8, freeing the shell's buffer on
 * success and failure alike.
 */
#include "host/common/windows/known_folder.h"

#include <shlobj.h>
#include <windows.h>

#include "platform/windows/system_text.h"

namespace host {

std::string KnownFolder(const GUID& id) {
    wchar_t* path = nullptr;
    std::string out;
    if (::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path) == S_OK && path != nullptr) {
        out = platform::Narrow(path);
    }
    ::CoTaskMemFree(path);
    return out;
}

}  // namespace host
