#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/app_build_facts.h"
#include "app/content_check.h"
#include "app/register_scripts.h"
#include "host/sim/scenario.h"
#include "host/sim/sim_host.h"
#ifdef CATALOGUE_HAS_DESKTOP
#include "app/desktop/shot_command.h"
#include "app/desktop/stand_ins.h"
#include "host/common/posix_files.h"
#include "host/desktop/desktop_host.h"
#endif

namespace {

struct Options {
    bool headless = false;
    std::string script;
    std::string content;
    std::string screenshots;
    std::string language;
    std::string platformName;
    std::string checkContent;
    std::string packaged;
    std::string services;  // a scenario's services: "sim" (the fakes) or "desktop"
    // The desktop host's.
    std::string storage;
    std::string settings;
    std::string window;
    std::vector<std::pair<std::string, std::string>> serviceSettings;
    std::string logFile;
    bool exitAfterFirstFrame = false;
    bool stats = false;
    bool help = false;
};

// Flags that set one setting of the desktop's stand-in services.
constexpr std::pair<const char*, const char*> kServiceFlags[] = {
    {"--seed", "seed"},
    {"--consent-zone", "consentZone"},
    {"--consent-failure", "consentFailure"},
    {"--ad-fill", "adFill"},
    {"--ad-show-failure", "adShowFailure"},
    {"--load-seconds", "loadSeconds"},
    {"--close-after", "interstitialCloseAfter"},
    {"--video-seconds", "videoSeconds"},
};

void Usage(std::ostream& out) {
    out << "usage: catalogue [--headless --script FILE] [--content DIR] [--screenshots DIR]\n"
           "                 [--lang NAME] [--platform NAME] [--packaged DIR]\n"
           "                 [--services sim|desktop [--settings FILE] [--seed N] ...]\n"
           "       catalogue --check-content DIR [--packaged DIR]\n"
           "  window: [--packaged DIR] [--storage DIR] [--window WxH] [--settings FILE]\n"
           "          [--seed N] [--consent-zone none|gdpr|ccpa] [--consent-failure P]\n"
           "          [--ad-fill P] [--ad-show-failure P] [--load-seconds S]\n"
           "          [--close-after S] [--video-seconds S] [--stats]\n"
           "          [--log FILE] [--exit-after-first-frame]\n"
           "       catalogue --help\n";
}

const char* ServiceSetting(const std::string& flag) {
    for (const auto& [f, key] : kServiceFlags) {
        if (flag == f) {
            return key;
        }
    }
    return nullptr;
}

bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                std::cerr << "catalogue: " << a << " needs a value\n";
                return false;
            }
            out = argv[++i];
            return true;
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--script") {
            if (!value(o.script)) {
                return false;
            }
        } else if (a == "--content") {
            if (!value(o.content)) {
                return false;
            }
        } else if (a == "--screenshots") {
            if (!value(o.screenshots)) {
                return false;
            }
        } else if (a == "--check-content") {
            if (!value(o.checkContent)) {
                return false;
            }
        } else if (a == "--packaged") {
            if (!value(o.packaged)) {
                return false;
            }
        } else if (a == "--services") {
            if (!value(o.services)) {
                return false;
            }
        } else if (a == "--lang") {
            if (!value(o.language)) {
                return false;
            }
        } else if (a == "--platform") {
            if (!value(o.platformName)) {
                return false;
            }
        } else if (a == "--storage") {
            if (!value(o.storage)) {
                return false;
            }
        } else if (a == "--settings") {
            if (!value(o.settings)) {
                return false;
            }
        } else if (a == "--window") {
            if (!value(o.window)) {
                return false;
            }
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--log") {
            if (!value(o.logFile)) {
                return false;
            }
        } else if (a == "--exit-after-first-frame") {
            o.exitAfterFirstFrame = true;
        } else if (a == "--stats") {
            o.stats = true;
        } else if (const char* key = ServiceSetting(a)) {
            std::string v;
            if (!value(v)) {
                return false;
            }
            o.serviceSettings.emplace_back(key, v);
        } else {
            std::cerr << "catalogue: unknown option " << a << '\n';
            return false;
        }
    }
    return true;
}

std::filesystem::path ExeDir(const char* argv0) {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        self = std::filesystem::absolute(argv0);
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

std::optional<Common> ReadCommon(const Options& o, const std::filesystem::path& exeDir) {
    Common c;
    c.content = o.content.empty() ? std::filesystem::path(CATALOGUE_DEFAULT_CONTENT)
                                  : std::filesystem::path(o.content);
    if (!o.packaged.empty()) {
        c.packaged = o.packaged;
    } else {
        // The shipped content's files sit beside the app; another folder's in it.
        c.packaged = o.content.empty() ? exeDir / "packaged" : c.content / "packaged";
    }
    if (!o.language.empty()) {
        platform::SystemLanguage l{};
        if (!platform::ParseSystemLanguage(o.language, l)) {
            std::cerr << "catalogue: unknown language " << o.language << '\n';
            return std::nullopt;
        }
        c.language = l;
    }
    if (!o.platformName.empty()) {
        platform::RuntimePlatform p{};
        if (!platform::ParseRuntimePlatform(o.platformName, p)) {
            std::cerr << "catalogue: unknown platform " << o.platformName << '\n';
            return std::nullopt;
        }
        c.platform = p;
    }
    return c;
}

#ifdef CATALOGUE_HAS_DESKTOP
// The stand-ins' settings: the settings file (if any), then the flags over
// it. A scenario (`strict`) refuses a fault; the window says so and goes on,
// with the defaults for a faulty file and without a faulty flag.
std::optional<standins::ServiceSettings> ReadServiceSettings(const std::filesystem::path& file,
                                                             const Options& o, bool strict) {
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
#endif

const platform::ScriptRegistry& Registry() {
    static const platform::ScriptRegistry registry = [] {
        platform::ScriptRegistry r;
        RegisterScripts(r);
        return r;
    }();
    return registry;
}

int RunScenario(const Options& o, const std::filesystem::path& exeDir) {
    const std::optional<Common> common = ReadCommon(o, exeDir);
    if (!common) {
        return 2;
    }
    sim::SimOptions so;
    so.build = AppBuildFacts();
    so.content = common->content;
    so.packaged = common->packaged;
    sim::SimHost::Installer install;
    if (o.services == "desktop") {
#ifdef CATALOGUE_HAS_DESKTOP
        const std::optional<standins::ServiceSettings> settings =
            ReadServiceSettings(o.settings, o, true);
        if (!settings) {
            return 2;
        }
        install = [s = *settings](sim::SimHost& h) { app::InstallStandIns(h, s); };
#else
        std::cerr << "catalogue: this build has no desktop stand-ins\n";
        return 2;
#endif
    } else if (!o.services.empty() && o.services != "sim") {
        std::cerr << "catalogue: --services takes sim or desktop\n";
        return 2;
    } else if (!o.serviceSettings.empty() || !o.settings.empty()) {
        std::cerr << "catalogue: stand-in settings need --services desktop\n";
        return 2;
    }
    sim::SimHost host(Registry(), so, install);
    if (common->language) {
        host.engine().SetSystemLanguage(*common->language);
    }
    if (common->platform) {
        host.engine().SetPlatform(*common->platform);
    }
    sim::ScenarioRunner runner(host, std::cout);
#ifdef CATALOGUE_HAS_DESKTOP
    app::AddShotCommands(runner, o.screenshots, exeDir);
#endif
    return runner.RunFile(o.script);
}

#ifdef CATALOGUE_HAS_DESKTOP
int RunWindow(const Options& o, const std::filesystem::path& exeDir) {
    const std::optional<Common> common = ReadCommon(o, exeDir);
    if (!common) {
        return 2;
    }
    desktop::DesktopOptions d;
    d.build = AppBuildFacts();
    d.content = common->content;
    d.packaged = common->packaged;
    d.language = common->language;
    d.platform = common->platform;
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
    if (!o.window.empty()) {
        const auto x = o.window.find('x');
        try {
            if (x == std::string::npos) {
                throw std::invalid_argument("no x");
            }
            d.windowWidth = std::stoi(o.window.substr(0, x));
            d.windowHeight = std::stoi(o.window.substr(x + 1));
        } catch (const std::exception&) {
            std::cerr << "catalogue: --window takes WIDTHxHEIGHT, such as 450x800\n";
            return 2;
        }
    }
    return desktop::RunDesktop(Registry(), d);
}
#endif

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!Parse(argc, argv, o)) {
        Usage(std::cerr);
        return 2;
    }
    if (o.help) {
        Usage(std::cout);
        return 0;
    }
    const auto exeDir = ExeDir(argv[0]);
    if (!o.checkContent.empty()) {
        const int errors = CheckContent(o.checkContent, o.packaged, Registry(), std::cerr);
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
