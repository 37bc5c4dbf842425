#include <shlobj.h>
#include <windows.h>

#include <filesystem>

#include "host/common/atomic_write.h"
#include "host/common/folder_gallery.h"
#include "host/common/home.h"
#include "host/common/posix_files.h"
#include "host/common/windows/known_folder.h"
#include "platform/path_text.h"

namespace host {

std::string DesktopStorageFolder(std::string_view app) {
    std::string base = KnownFolder(FOLDERID_LocalAppData);
    if (base.empty()) {
        base = platform::Utf8Path(platform::PathFromUtf8(HomeFolder()) / "AppData" / "Local");
    }
    const std::string folder =
        platform::Utf8Path(platform::PathFromUtf8(base) / platform::PathFromUtf8(app));
    try {
        MakeFolders(folder);
    } catch (const platform::FileError&) {
        // Writes into it fail later and say why.
    }
    return folder;
}

std::string DesktopPicturesFolder() {
    std::string pictures = KnownFolder(FOLDERID_Pictures);
    if (pictures.empty()) {
        pictures = platform::Utf8Path(platform::PathFromUtf8(HomeFolder()) / "Pictures");
    }
    return pictures;
}

}  // namespace host
