// The cases of tests/tools/untrusted_content*_test.cpp: a copy of the
// shipped content with one untrusted thing planted in it, and the check of
// the sources' finding for it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "platform/path_text.h"
#include "support/slashed.h"
#include "support/source_findings.h"
#include "support/temp_folder.h"

namespace untrusted {

namespace fs = std::filesystem;
using nlohmann::json;

inline void Edit(const fs::path& file, const std::function<void(json&)>& change) {
    testsupport::EditJson(file, change);
}

inline void Put(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

inline std::string Findings(const fs::path& content) {
    return testsupport::SourceFindings(content);
}

struct Untrusted {
    const char* label;
    std::function<void(const fs::path& content, const fs::path& outside)> make;
    std::string finding;  // after the content folder's path; "{outside}" stands for that folder
};

// The finding is there, after the content folder's path (the paths written
// with '/' whatever the system).
inline void ExpectRefused(const Untrusted& c) {
    testsupport::TempFolder dir("untrusted");
    const fs::path content = dir.dir() / "content";
    const fs::path outside = dir.dir() / "outside";
    fs::copy(CATALOGUE_CONTENT, content, fs::copy_options::recursive);
    fs::create_directories(outside);
    Put(outside / "secret.txt", "from the creator's machine");

    c.make(content, outside);

    std::string want = c.finding;
    if (const auto at = want.find("{outside}"); at != std::string::npos) {
        want.replace(at, 9, testsupport::Slashed(platform::Utf8Path(outside)));
    }
    // Each line's path turned to slashes, its message left as it is (it may
    // hold escapes such as \x0A).
    std::string found;
    std::istringstream lines(Findings(content));
    for (std::string line; std::getline(lines, line);) {
        const std::size_t colon = line.find(": ", 2);
        found += testsupport::Slashed(line.substr(0, colon)) +
                 (colon == std::string::npos ? "" : line.substr(colon)) + "\n";
    }
    EXPECT_NE(found.find(testsupport::Slashed(platform::Utf8Path(content)) + "/" + want),
              std::string::npos)
        << found;
}

}  // namespace untrusted
