#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/app_build_facts.h"
#include "app/command_line.h"
#include "app/content_check.h"
#include "app/record_words.h"
#include "app/register_scripts.h"
#include "host/common/home.h"
#include "host/sim/scenario.h"
#include "host/sim/sim_host.h"
#include "platform/path_text.h"

#ifdef CATALOGUE_HAS_DESKTOP
#include "app/desktop/caption_fit.h"
#include "app/desktop/shot_command.h"
#include "app/desktop/stand_ins.h"
#include "host/common/posix_files.h"
#include "host/desktop/desktop_host.h"
#include "host/standins/phrases.h"
#endif

namespace {

std::filesystem::path ExeDir(const char* argv0) {
    auto self = host::ExecutablePath();
    if (self.empty()) {
        std::error_code ec;
        self = std::filesystem::absolute(platform::PathFromUtf8(argv0), ec);
    }
    return self.parent_path();
}

// What a scenario and the window both take from the options, read once.
struct Common {
    std::filesystem::path content;
    std::filesystem::path packaged;
    std::optional<platform::SystemLanguage> language;
    std::optional<platform::RuntimePlatform> platform;
};

Common ReadCommon(const app::Options& o, const std::filesystem::path& exeDir) {
    Common c;
    if (!o.content.empty()) {
        c.content = platform::PathFromUtf8(o.content);
    } else {
        // A package unpacked elsewhere carries its content folder beside the
        // app; a build runs from the source tree's.
        std::error_code ec;
        const auto beside = exeDir / "content";
        c.content = !std::filesystem::exists(CATALOGUE_DEFAULT_CONTENT, ec) &&
                            std::filesystem::exists(beside / "catalogue.json", ec)
                        ? beside
                        : std::filesystem::path(CATALOGUE_DEFAULT_CONTENT);
    }
    if (!o.packaged.empty()) {
        c.packaged = platform::PathFromUtf8(o.packaged);
    } else {
        // The shipped content's files sit beside the app; another folder's in it.
        c.packaged = o.content.empty() ? exeDir / "packaged" : c.content / "packaged";
    }
    c.language = o.language;
    c.platform = o.platform;
    return c;
}

#ifdef CATALOGUE_HAS_DESKTOP
// The stand-ins' settings: the settings file (if any), then the flags over
// it (checked with the command line). A scenario (`strict`) refuses a faulty
// file; the window says so and goes on with the defaults.
std::optional<standins::ServiceSettings> ReadServiceSettings(const std::filesystem::path& file,
                                                             const app::Options& o, bool strict) {
    standins::ServiceSettings settings;
    if (!file.empty()) {
        if (auto err = standins::ReadSettingsFile(file, settings)) {
            if (strict) {
                std::cerr << "catalogue: " << *err << '\n';
                return std::nullopt;
            }
            std::cerr << "catalogue: " << *err << " (the defaults are used)\n";
        }
    }
    for (const auto& [key, v] : o.serviceSettings) {
        if (auto err = standins::SetSetting(key, v, settings)) {
            std::cerr << "catalogue: " << *err << '\n';
            if (strict) {
                return std::nullopt;
            }
        }
    }
    return settings;
}

// The stand-ins' phrases come with the content, read once at start.
bool UseContentPhrases(const std::filesystem::path& content) {
    standins::Phrasebook book;
    if (auto err = standins::ReadPhrasesFile(content / standins::kPhrasesFile, book)) {
        std::cerr << "catalogue: " << *err << '\n';
        return false;
    }
    standins::UsePhrasebook(std::move(book));
    return true;
}
#endif

const platform::ScriptRegistry& Registry() {
    static const platform::ScriptRegistry registry = [] {
        platform::ScriptRegistry r;
        RegisterScripts(r);
        return r;
    }();
    return registry;
}

int RunScenario(const app::Options& o, const std::filesystem::path& exeDir) {
    const Common common = ReadCommon(o, exeDir);
    sim::SimOptions so;
    so.build = AppBuildFacts();
    so.content = common.content;
    so.packaged = common.packaged;
    sim::SimHost::Installer install;
    if (o.services == "desktop") {
#ifdef CATALOGUE_HAS_DESKTOP
        const std::optional<standins::ServiceSettings> settings =
            ReadServiceSettings(o.settings, o, true);
        if (!settings || !UseContentPhrases(common.content)) {
            return 2;
        }
        install = [s = *settings](sim::SimHost& h) { app::InstallStandIns(h, s); };
#else
        std::cerr << "catalogue: this build has no desktop stand-ins\n";
        return 2;
#endif
    } else if (!o.serviceSettings.empty() || !o.settings.empty()) {
        std::cerr << "catalogue: stand-in settings need --services desktop\n";
        return 2;
    }
    sim::SimHost host(Registry(), so, install);
    if (common.language) {
        host.engine().SetSystemLanguage(*common.language);
    }
    if (common.platform) {
        host.engine().SetPlatform(*common.platform);
    }
    sim::ScenarioRunner runner(host, std::cout);
    app::DefineRecordWords(runner);
#ifdef CATALOGUE_HAS_DESKTOP
    app::AddShotCommands(runner, o.screenshots, exeDir);
#endif
    return runner.RunFile(o.script);
}

#ifdef CATALOGUE_HAS_DESKTOP
int RunWindow(const app::Options& o, const std::filesystem::path& exeDir) {
    const Common common = ReadCommon(o, exeDir);
    if (!UseContentPhrases(common.content)) {
        return 2;
    }
    desktop::DesktopOptions d;
    d.build = AppBuildFacts();
    d.content = common.content;
    d.packaged = common.packaged;
    d.language = common.language;
    d.platform = common.platform;
    d.storage = o.storage.empty()
                    ? std::filesystem::path(host::DesktopStorageFolder(d.build.packageId))
                    : std::filesystem::path(o.storage);
    d.exeDir = exeDir;
    d.screenshots = o.screenshots;
    // Without --settings, the storage folder's settings file, when there is one.
    std::filesystem::path settingsFile = o.settings;
    std::error_code ec;
    if (settingsFile.empty() && std::filesystem::exists(d.storage / "desktop-settings.json", ec)) {
        settingsFile = d.storage / "desktop-settings.json";
    }
    d.settings = *ReadServiceSettings(settingsFile, o, false);
    d.exitAfterFirstFrame = o.exitAfterFirstFrame;
    d.logFile = o.logFile;
    d.stats = o.stats;
    d.windowWidth = o.windowWidth;
    d.windowHeight = o.windowHeight;
    return desktop::RunDesktop(Registry(), d);
}
#endif

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    auto parsed = app::ParseCommandLine(args);
    const auto* options = std::get_if<app::Options>(&parsed);
    if (options == nullptr) {
        std::cerr << "catalogue: " << std::get_if<app::CommandLineError>(&parsed)->message << '\n';
        return 2;
    }
    const app::Options& o = *options;
    if (o.help) {
        app::PrintUsage(std::cout);
        return 0;
    }
    const auto exeDir = ExeDir(argv[0]);
    if (!o.checkContent.empty()) {
        if (!o.packaged.empty()) {
            std::cerr << "note: --packaged is not read: the check reads the content folder's "
                         "sources, never a build's output\n";
        }
        CaptionMeasure captions;
#ifdef CATALOGUE_HAS_DESKTOP
        captions = [&exeDir](const SceneFiles& scenes) { return MeasureCaptions(scenes, exeDir); };
#endif
        const int errors = CheckContent(o.checkContent, Registry(), std::cerr, captions);
        if (errors == 0) {
            std::cout << o.checkContent << ": content is sound\n";
        }
        return errors == 0 ? 0 : 1;
    }
    if (o.headless || !o.script.empty()) {
        if (o.script.empty()) {
            std::cerr << "catalogue: --headless needs --script FILE\n";
            return 2;
        }
        return RunScenario(o, exeDir);
    }
#ifdef CATALOGUE_HAS_DESKTOP
    return RunWindow(o, exeDir);
#else
    std::cerr << "catalogue: this build has no window; run with --headless --script FILE\n";
    return 2;
#endif
}
