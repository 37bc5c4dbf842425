#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/path_text.h"

namespace testsupport {

// A fresh folder for one test, removed with everything in it afterwards.
// Names and paths are UTF-8 text, as in the code under test (on Windows the
// plain path conversions would take the ANSI code page).
class TempFolder {
public:
    explicit TempFolder(const std::string& tag = "test") {
        const auto base = std::filesystem::temp_directory_path();
        std::random_device rd;
        // create_directory reports whether it made the folder, so two tests
        // never share one.
        do {
            path_ = base / ("catalogue-test-" + tag + "-" + std::to_string(rd()));
        } while (!std::filesystem::create_directories(path_));
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& dir() const { return path_; }
    std::string path() const { return platform::Utf8Path(path_); }
    std::string operator/(const std::string& name) const {
        return platform::Utf8Path(path_ / platform::PathFromUtf8(name));
    }

    void Put(const std::string& name, const std::string& text) const {
        std::ofstream(path_ / platform::PathFromUtf8(name), std::ios::binary) << text;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(path_ / platform::PathFromUtf8(name), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(path_)) {
            names.push_back(platform::Utf8Path(e.path().filename()));
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path path_;
};

}  // namespace testsupport
