// The install hand-off of a large add-on against `cp` + `sync` of the same
// file between the same folders, in one run. The hand-off is the real one:
// down.OpenFile2 on the engine core, the desktop file service (read on its own
// thread, atomic durable write) and the desktop Java bridge with the opener
// stubbed. Frames run back to back, so the figure is the work, not the frame
// pacing. Runs alternate (the first one of each pair swaps every round), the
// destination is removed and the disk synced before each run.
//
//   handoff_bench [--runs N] [--size MiB] [--dir FOLDER]
//
// Exit status 0 when the hand-off's median is at most 1.1 times cp + sync's
// and the process's peak memory grew by less than 32 MiB.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/build_facts.h"
#include "app/register_scripts.h"
#include "config/build_settings.h"
#include "config/doduvezer.h"
#include "host/common/desktop_files.h"
#include "host/common/desktop_java.h"
#include "host/sim/sim_host.h"
#include "platform/files.h"
#include "platform/java.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kMaxRatio = 1.1;
constexpr double kMaxGrowthMiB = 32.0;

struct Options {
    int runs = 7;
    std::uint64_t sizeMiB = 256;
    fs::path dir;
};

bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) {
            return false;
        }
        const std::string v = argv[++i];
        if (a == "--runs") {
            o.runs = std::stoi(v);
        } else if (a == "--size") {
            o.sizeMiB = std::stoull(v);
        } else if (a == "--dir") {
            o.dir = v;
        } else {
            return false;
        }
    }
    return o.runs >= 1 && o.sizeMiB >= 1;
}

double PeakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Random bytes, so no file system can shortcut the copy.
void MakeSource(const fs::path& path, std::uint64_t sizeMiB) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::mt19937_64 random(42);
    std::vector<std::uint64_t> chunk((1U << 20U) / sizeof(std::uint64_t));
    for (std::uint64_t i = 0; i < sizeMiB; ++i) {
        for (auto& word : chunk) {
            word = random();
        }
        out.write(reinterpret_cast<const char*>(chunk.data()),
                  static_cast<std::streamsize>(chunk.size() * sizeof(std::uint64_t)));
    }
    if (!out) {
        throw std::runtime_error("cannot write the source file " + path.string());
    }
}

void Run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        throw std::runtime_error("cannot start " + args[0]);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error(args[0] + " failed");
    }
}

bool SameContent(const fs::path& a, const fs::path& b) {
    std::ifstream x(a, std::ios::binary);
    std::ifstream y(b, std::ios::binary);
    std::vector<char> bx(1U << 20U);
    std::vector<char> by(1U << 20U);
    while (x && y) {
        x.read(bx.data(), static_cast<std::streamsize>(bx.size()));
        y.read(by.data(), static_cast<std::streamsize>(by.size()));
        if (x.gcount() != y.gcount() ||
            std::memcmp(bx.data(), by.data(), static_cast<std::size_t>(x.gcount())) != 0) {
            return false;
        }
    }
    return x.eof() && y.eof();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

std::string List(const std::vector<double>& v) {
    std::string s;
    char buf[32];
    for (double x : v) {
        std::snprintf(buf, sizeof buf, "%s%.1f", s.empty() ? "" : " ", x);
        s += buf;
    }
    return s;
}

// The app's hand-off: a press of the install button for add-on 2, frames
// until the stored copy has been handed to the (stubbed) opener.
class HandOff {
public:
    HandOff(const fs::path& root, const fs::path& packaged, const fs::path& storage)
        : files_(packaged.string(), storage.string()),
          java_(std::string(settings::kContentOpenerClass),
                [this](const std::string& path) { opened_.push_back(path); }) {
        RegisterScripts(registry_);
        const fs::path scene = root / "install.json";
        std::ofstream(scene)
            << R"({"nodes": [{"id": "installer", "scripts": [{"type": "down"}]}]})";
        sim::SimOptions options;
        options.content = root;
        options.packaged = packaged;
        options.build = AppBuildFacts();
        host_ = std::make_unique<sim::SimHost>(registry_, options);
        // The desktop's services in place of the sim's fakes.
        platform::SetFiles(&files_);
        platform::SetJava(&java_);
        if (!host_->BootFile(scene.string())) {
            throw std::runtime_error("cannot load the hand-off scene");
        }
        host_->RunFrame();
    }
    ~HandOff() { host_.reset(); }

    double Once() {
        const std::size_t before = opened_.size();
        const auto start = Clock::now();
        host_->engine().Queue(engine::input::Call{"down", "OpenFile2", std::nullopt});
        host_->RunFrame();
        while (opened_.size() == before) {
            if (Clock::now() - start > std::chrono::seconds(120)) {
                throw std::runtime_error("the hand-off did not finish");
            }
            host_->RunFrame();
        }
        const auto end = Clock::now();
        for (const auto& line : host_->engine().log()) {
            if (line.error) {
                throw std::runtime_error("the hand-off failed: " + line.text);
            }
        }
        return std::chrono::duration<double, std::milli>(end - start).count();
    }

private:
    platform::ScriptRegistry registry_;
    host::DesktopFiles files_;
    host::DesktopJava java_;
    std::vector<std::string> opened_;
    std::unique_ptr<sim::SimHost> host_;
};

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!Parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: handoff_bench [--runs N] [--size MiB] [--dir FOLDER]\n");
        return 2;
    }
    const fs::path base = o.dir.empty() ? fs::temp_directory_path() : o.dir;
    const fs::path root = base / ("handoff-bench-" + std::to_string(getpid()));
    const fs::path packaged = root / "packaged";
    const fs::path storage = root / "storage";
    const fs::path cpStorage = root / "cp-storage";
    fs::create_directories(packaged);
    fs::create_directories(storage);
    fs::create_directories(cpStorage);
    const std::string name(doduvezer::FileName2);
    int status = 0;
    try {
        MakeSource(packaged / name, o.sizeMiB);
        ::sync();
        HandOff handOff(root, packaged, storage);
        const double baseline = PeakMiB();

        std::vector<double> copies;
        std::vector<double> handOffs;
        const auto copyOnce = [&] {
            fs::remove(cpStorage / name);
            ::sync();
            const auto start = Clock::now();
            Run({"cp", (packaged / name).string(), (cpStorage / name).string()});
            Run({"sync", (cpStorage / name).string()});
            copies.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        };
        const auto handOffOnce = [&] {
            fs::remove(storage / name);
            ::sync();
            handOffs.push_back(handOff.Once());
        };
        for (int i = 0; i < o.runs; ++i) {
            if (i % 2 == 0) {
                copyOnce();
                handOffOnce();
            } else {
                handOffOnce();
                copyOnce();
            }
        }
        const double growth = PeakMiB() - baseline;
        if (!SameContent(packaged / name, storage / name)) {
            throw std::runtime_error("the stored copy differs from the packaged file");
        }

        const double copyMedian = Median(copies);
        const double handOffMedian = Median(handOffs);
        const double ratio = handOffMedian / copyMedian;
        std::printf("hand-off of a %llu MiB add-on (\"%s\"), %d alternated runs each, in %s\n",
                    static_cast<unsigned long long>(o.sizeMiB), name.c_str(), o.runs,
                    base.string().c_str());
        std::printf("  cp + sync  median %7.1f ms   runs: %s\n", copyMedian, List(copies).c_str());
        std::printf("  hand-off   median %7.1f ms   runs: %s\n", handOffMedian,
                    List(handOffs).c_str());
        std::printf("  ratio %.3f (at most %.1f)\n", ratio, kMaxRatio);
        std::printf(
            "  peak memory growth %.1f MiB (less than %.0f MiB; peak %.1f MiB before the runs)\n",
            growth, kMaxGrowthMiB, baseline);
        const bool ok = ratio <= kMaxRatio && growth < kMaxGrowthMiB;
        std::printf("%s\n", ok ? "PASS" : "FAIL");
        status = ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "handoff_bench: %s\n", e.what());
        status = 2;
    }
    std::error_code ec;
    fs::remove_all(root, ec);
    return status;
}
