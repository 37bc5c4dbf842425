// The files of a pack's source folder as the build may zip them: regular
// files and folders only, names every target can carry, within the limits.
// A link to a file of the same folder counts as that file; a link to
// anything else, or anything that is neither a file nor a folder, is refused,
// so nothing from outside the folder ever reaches an archive.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "contentrules/pack_limits.h"

namespace contentrules {

struct FolderFile {
    std::filesystem::path path;  // in the folder (a link's own path)
    std::string entry;           // the archive entry it makes ("a/b.json")
    std::uintmax_t size = 0;
};

struct FolderFault {
    std::string where;  // the source file or folder
    std::string what;
};

struct FolderListing {
    std::vector<FolderFile> files;  // sorted by entry
    std::vector<FolderFault> faults;
    std::uintmax_t bytes = 0;
};

// `folder` must exist. Stops reading once it holds more files than allowed.
FolderListing ListPackFolder(const std::filesystem::path& folder,
                             const PackLimits& limits = kPackLimits);

}  // namespace contentrules
