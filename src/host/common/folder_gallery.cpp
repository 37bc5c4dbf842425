#include "host/common/folder_gallery.h"

#include <filesystem>

#include "host/common/atomic_write.h"
#include "platform/path_text.h"

namespace host {
namespace {

bool PlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

}  // namespace

FolderGallery::FolderGallery(std::string picturesFolder) : pictures_(std::move(picturesFolder)) {}

platform::GalleryAccess FolderGallery::SavePicture(const platform::Content& picture,
                                                   std::string_view album,
                                                   std::string_view fileName, Completion done) {
    bool saved = false;
    try {
        SaveIntoAlbum(pictures_, album, fileName, picture, &swept_);
        saved = true;
    } catch (const platform::FileError& e) {
        // The error's last part is the reason ("Read-only file system"); the
        // line names the folder and the file itself.
        const std::string_view what = e.what();
        const auto colon = what.rfind(": ");
        const std::string_view reason =
            colon == std::string_view::npos ? what : what.substr(colon + 2);
        const auto folder = platform::PathFromUtf8(pictures_) / platform::PathFromUtf8(album);
        errors_.push_back("SavePicture: \"" + std::string(fileName) +
                          "\" not saved in album folder " + platform::Utf8Path(folder) + ": " +
                          std::string(reason));
    }
    if (done) {
        queued_.Add(0, [done = std::move(done), saved] { done(saved); });
    }
    return platform::GalleryAccess::Granted;
}

bool FolderGallery::Deliver(platform::EngineApi& engine, std::int64_t now) {
    bool delivered = false;
    for (const std::string& line : TakeErrors()) {
        engine.LogError(line);
        delivered = true;
    }
    return queued_.Deliver(engine, now, "gallery callback") || delivered;
}

std::optional<std::int64_t> FolderGallery::NextDue() const {
    // An error line is due at once, with or without a completion.
    return errors_.empty() ? queued_.NextDue() : std::optional<std::int64_t>{0};
}

std::vector<std::string> FolderGallery::TakeErrors() {
    std::vector<std::string> lines;
    lines.swap(errors_);
    return lines;
}

void SaveIntoAlbum(const std::string& pictures, std::string_view album, std::string_view fileName,
                   const platform::Content& picture, std::set<std::string, std::less<>>* swept) {
    if (!PlainName(album) || !PlainName(fileName)) {
        throw platform::FileError("Cannot save \"" + std::string(fileName) + "\" into album \"" +
                                  std::string(album) + "\": not a plain name");
    }
    const auto folder = platform::PathFromUtf8(pictures) / platform::PathFromUtf8(album);
    try {
        MakeFolders(platform::Utf8Path(folder));
    } catch (const platform::FileError& e) {
        throw platform::FileError("Cannot make album \"" + std::string(album) + "\": " + e.what());
    }
    if (swept != nullptr && swept->insert(std::string(album)).second) {
        SweepTemporaries(platform::Utf8Path(folder));
    }
    WriteFileAtomically(platform::Utf8Path(folder / platform::PathFromUtf8(fileName)), picture);
}

}  // namespace host
