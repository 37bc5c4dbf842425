#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/content_check.h"
#include "app/register_scripts.h"
#include "host/sim/scenario.h"
#include "host/sim/sim_host.h"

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
};

void Usage() {
    std::cerr << "usage: catalogue [--headless --script FILE] [--content DIR] [--screenshots DIR]\n"
                 "                 [--lang NAME] [--platform NAME]\n"
                 "       catalogue --check-content DIR [--packaged DIR]\n";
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
        } else if (a == "--lang") {
            if (!value(o.language)) {
                return false;
            }
        } else if (a == "--platform") {
            if (!value(o.platformName)) {
                return false;
            }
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

int RunScenario(const Options& o, const std::filesystem::path& exeDir) {
    platform::ScriptRegistry registry;
    RegisterScripts(registry);
    sim::SimOptions so;
    so.content = std::filesystem::path(o.content.empty() ? std::string(CATALOGUE_DEFAULT_CONTENT)
                                                         : o.content);
    so.packaged = o.content.empty() ? exeDir / "packaged" : so.content / "packaged";
    sim::SimHost host(registry, so);
    if (!o.language.empty()) {
        platform::SystemLanguage l{};
        if (!platform::ParseSystemLanguage(o.language, l)) {
            std::cerr << "catalogue: unknown language " << o.language << '\n';
            return 2;
        }
        host.engine().SetSystemLanguage(l);
    }
    if (!o.platformName.empty()) {
        platform::RuntimePlatform p{};
        if (!platform::ParseRuntimePlatform(o.platformName, p)) {
            std::cerr << "catalogue: unknown platform " << o.platformName << '\n';
            return 2;
        }
        host.engine().SetPlatform(p);
    }
    sim::ScenarioRunner runner(host, std::cout);
    return runner.RunFile(o.script);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!Parse(argc, argv, o)) {
        Usage();
        return 2;
    }
    const auto exeDir = ExeDir(argv[0]);
    if (!o.checkContent.empty()) {
        platform::ScriptRegistry registry;
        RegisterScripts(registry);
        const int errors = CheckContent(o.checkContent, o.packaged, registry, std::cerr);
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
    std::cerr << "catalogue: this build has no window yet; run with --headless --script FILE\n";
    return 2;
}
