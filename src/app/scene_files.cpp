#include "app/scene_files.h"

#include <algorithm>

#include "engine/content_folder.h"
#include "platform/regular_file.h"

void OrderSceneFiles(SceneFiles& files) {
    std::sort(files.begin(), files.end(), [](const SceneFile& a, const SceneFile& b) {
        return a.number != b.number ? a.number < b.number : a.file < b.file;
    });
    const auto twin =
        std::unique(files.begin(), files.end(),
                    [](const SceneFile& a, const SceneFile& b) { return a.number == b.number; });
    files.erase(twin, files.end());
}

SceneFiles ReadSceneFiles(const std::filesystem::path& content,
                          const platform::ScriptRegistry& registry) {
    SceneFiles files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(content / "scenes", ec)) {
        const auto number = engine::SceneNumberOf(entry.path().filename().string());
        if (!number) {
            continue;
        }
        SceneFile& f = files.emplace_back();
        f.number = *number;
        f.file = entry.path().string();
        std::string text;
        if (!platform::ReadRegularFile(entry.path(), engine::kMaxSceneFile, text)) {
            f.scene = engine::ReadSceneText(text, f.file, registry).scene;
        }
    }
    OrderSceneFiles(files);
    return files;
}
