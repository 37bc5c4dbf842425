#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "host/common/atomic_write.h"
#include "host/common/folder_gallery.h"
#include "host/common/home.h"
#include "host/common/posix_files.h"

namespace host {
namespace {

// The value of XDG_PICTURES_DIR in a user-dirs file: "$HOME/..." or an
// absolute path, in double quotes.
std::string PicturesEntry(const std::filesystem::path& file, const std::string& home) {
    std::ifstream in(file);
    std::string line;
    std::string found;
    while (std::getline(in, line)) {
        const auto start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') {
            continue;
        }
        const std::string key = "XDG_PICTURES_DIR=";
        if (line.compare(start, key.size(), key) != 0) {
            continue;
        }
        std::string value = line.substr(start + key.size());
        if (value.size() < 2 || value.front() != '"') {
            continue;
        }
        const auto close = value.find('"', 1);
        if (close == std::string::npos) {
            continue;
        }
        value = value.substr(1, close - 1);
        if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/')) {
            found = home + value.substr(5);
        } else if (!value.empty() && value.front() == '/') {
            found = value;
        }
    }
    return found;
}

std::string Normal(const std::string& path) {
    std::string p = std::filesystem::path(path).lexically_normal().string();
    while (p.size() > 1 && p.back() == '/') {
        p.pop_back();
    }
    return p;
}

}  // namespace

std::string DesktopStorageFolder(std::string_view app) {
    std::filesystem::path base;
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/') {
        base = data;
    } else {
        base = std::filesystem::path(HomeFolder()) / ".local" / "share";
    }
    const auto folder = base / std::string(app);
    try {
        MakeFolders(folder.string());
    } catch (const platform::FileError&) {
        // Writes into it fail later and say why.
    }
    return folder.string();
}

std::string DesktopPicturesFolder() {
    const std::string home = HomeFolder();
    std::filesystem::path config;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        config = xdg;
    } else {
        config = std::filesystem::path(home) / ".config";
    }
    std::string entry = PicturesEntry(config / "user-dirs.dirs", home);
    if (entry.empty() || Normal(entry) == Normal(home)) {
        return (std::filesystem::path(home) / "Pictures").string();
    }
    return entry;
}

bool DisplayAvailable() {
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

}  // namespace host
