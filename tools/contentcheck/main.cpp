// contentcheck CONTENT_DIR [STAMP]: the build's check of a content folder
// from its sources. Prints every fault and exits 1 if any; touches STAMP
// when the folder is sound.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "contentrules/source_check.h"
#include "engine/scene_loader.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::cerr << "usage: contentcheck CONTENT_DIR [STAMP]\n";
        return 2;
    }
    const auto report = contentcheck::CheckSources(argv[1], [](const std::filesystem::path& scene) {
        return engine::OutlineSceneFile(scene.string());
    });
    for (const auto& f : report.findings) {
        std::cerr << contentcheck::Format(f) << "\n";
    }
    for (const auto& w : report.warnings) {
        std::cerr << "warning: " << contentcheck::Format(w) << "\n";
    }
    if (!report.findings.empty()) {
        // No stamp of an earlier pass may outlive a failed check.
        if (argc == 3) {
            std::error_code ec;
            std::filesystem::remove(argv[2], ec);
        }
        std::cerr << "contentcheck: " << report.findings.size()
                  << " fault(s) in the content folder; run catalogue --check-content " << argv[1]
                  << " for the scenes too\n";
        return 1;
    }
    if (argc == 3) {
        std::ofstream(argv[2]) << "sound\n";
    }
    return 0;
}
