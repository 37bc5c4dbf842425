// A pack folder of three entries for the pack folder's tests, and its
// listing's faults named relative to the temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "contentrules/pack_folder.h"
#include "support/temp_folder.h"

// Each test gets a fresh folder with a manifest, a language file and a recipe, which the listing
// shows as pack_icon.png.
class PackFolderFixture : public testing::Test {
protected:
    using path = std::filesystem::path;

    void SetUp() override {
        std::filesystem::create_directories(pack_ / "texts");
        Put("manifest.json", "{}");
        Put("texts/en_US.lang", "pack.name=A");
        Put("pack_icon.png.gen.json", "{}");
    }
    // The parent folders come first because a stream cannot create them. Binary mode keeps the
    // size on disk equal to the text's, which the byte totals rely on.
    void Put(const std::string& rel, const std::string& text) const {
        std::filesystem::create_directories((pack_ / rel).parent_path());
        std::ofstream(pack_ / rel, std::ios::binary) << text;
    }
    std::string Faults(const contentrules::FolderListing& l) const {
        std::string out;
        for (const auto& f : l.faults) {
            out += std::filesystem::path(f.where).lexically_relative(base_.dir()).string() + ": " +
                   f.what + "\n";
        }
        return out;
    }

    // Must stay declared before pack_, whose initialiser calls base_.dir(): members are
    // initialised in order of declaration.
    testsupport::TempFolder base_{"packfolder"};
    path pack_ = base_.dir() / "pack";
};
