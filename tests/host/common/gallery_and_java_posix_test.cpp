// Where the desktop's pictures folder is on Linux: the XDG user-dirs file
// under the environment's HOME and XDG_CONFIG_HOME (POSIX only; Windows takes
// its Pictures known folder).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "host/common/folder_gallery.h"
#include "support/temp_folder.h"

using testsupport::TempFolder;

namespace {

class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

struct PicturesCase {
    const char* userDirs;  // null: no user-dirs file
    const char* expected;  // "~" stands for the home folder
};

void PrintTo(const PicturesCase& c, std::ostream* os) {
    *os << (c.userDirs ? c.userDirs : "no user-dirs file");
}

class PicturesFolder : public testing::TestWithParam<PicturesCase> {};

TEST_P(PicturesFolder, ComesFromTheUserDirsFileOrIsPicturesInHome) {
    TempFolder home;
    const ScopedEnv h("HOME", home.path());
    const ScopedEnv c("XDG_CONFIG_HOME", home / "config");
    std::filesystem::create_directory(home / "config");
    if (GetParam().userDirs != nullptr) {
        home.Put("config/user-dirs.dirs", GetParam().userDirs);
    }
    std::string expected = GetParam().expected;
    if (expected.starts_with("~")) {
        expected = home.path() + expected.substr(1);
    }

    EXPECT_EQ(host::DesktopPicturesFolder(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PicturesFolder,
    testing::Values(PicturesCase{nullptr, "~/Pictures"},
                    PicturesCase{"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "~/Bilder"},
                    PicturesCase{"# c\nXDG_DESKTOP_DIR=\"$HOME/D\"\nXDG_PICTURES_DIR=\"/srv/p\"\n",
                                 "/srv/p"},
                    PicturesCase{"XDG_PICTURES_DIR=\"$HOME/\"\n", "~/Pictures"},
                    PicturesCase{"XDG_PICTURES_DIR=\"$HOME\"\n", "~/Pictures"},
                    PicturesCase{"XDG_PICTURES_DIR=relative\n", "~/Pictures"}));

}  // namespace
