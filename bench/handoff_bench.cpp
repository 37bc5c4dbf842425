// The install hand-off of a large add-on against `cp` + `sync` of the same
// file between the same folders, in one run. The hand-off is the real one:
// down.OpenFile2 on the engine core, the desktop file service (read on its own
// thread, atomic durable write) and the desktop Java bridge with the opener
// stubbed. While the read is out the loop sleeps until the file service says
// it finished, as the window does; otherwise frames run back to back, so the
// figure is the work, not the frame pacing. (A loop spinning on frames kept
// the reader's thread off the processor for up to a scheduler tick.) The
// reference syncs what the hand-off syncs: the file, then its folder for the
// rename (`sync FILE DIR`).
//
// Two kinds of run, in pairs of one hand-off and one cp + sync whose order
// swaps every round: warm (the source in the page cache, as after a recent
// download) and cold (the source evicted from it first, as after a reboot);
// and each hand-off both in this process, after the ones before it, and in a
// new process of its own (this program again, with --one-install), as the
// first install after the app starts. The destination is removed and the
// disk synced before each run. The first run of each is shown beside the
// median and the maximum: the first install is the one a user sees.
//
// All of it is measured in three passes (--passes): a ratio of medians counts
// only when it holds in every pass, as one pass of a shared disk can land
// either side of the limit.
//
//   handoff_bench [--runs N] [--size MiB] [--dir FOLDER] [--passes N]
//
// Exit status 0 when, in every pass, warm and cold, in this process and in
// new ones, the hand-off's median is at most 1.1 times cp + sync's, and the
// process's peak memory grew by less than 32 MiB; 1 past a limit, 2 when the
// benchmark itself cannot run.
#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/app_build_facts.h"
#include "app/register_scripts.h"
#include "config/build_settings.h"
#include "config/doduvezer.h"
#include "host/common/desktop_java.h"
#include "host/common/posix_files.h"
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
    int passes = 3;
    std::uint64_t sizeMiB = 256;
    fs::path dir;
    fs::path oneInstall;  // the child: one hand-off from this folder, its time printed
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
        } else if (a == "--passes") {
            o.passes = std::stoi(v);
        } else if (a == "--one-install") {
            o.oneInstall = v;
        } else {
            return false;
        }
    }
    return o.runs >= 1 && o.passes >= 1 && o.sizeMiB >= 1;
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

// Drops the file's pages from the page cache (it must be clean: synced) and
// returns the fraction still resident, which should be none.
double Evict(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        throw std::runtime_error("cannot open " + path.string());
    }
    const auto size = static_cast<std::size_t>(fs::file_size(path));
    const int advised = ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (advised != 0 || map == MAP_FAILED) {
        throw std::runtime_error("cannot evict " + path.string() + " from the page cache");
    }
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> resident((size + page - 1) / page);
    const int checked = ::mincore(map, size, resident.data());
    ::munmap(map, size);
    if (checked != 0) {
        throw std::runtime_error("cannot tell what of " + path.string() + " is in the page cache");
    }
    const auto kept = std::count_if(resident.begin(), resident.end(),
                                    [](unsigned char r) { return (r & 1U) != 0; });
    return static_cast<double>(kept) / static_cast<double>(resident.size());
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

struct Series {
    std::vector<double> copies;    // cp + sync, ms
    std::vector<double> handOffs;  // the app, ms
};

// One kind of run: median, first and maximum of each side, every run, and
// the ratios. Returns the ratio of the medians.
double Report(const char* kind, const Series& s) {
    const double copyMedian = Median(s.copies);
    const double handOffMedian = Median(s.handOffs);
    const auto max = [](const std::vector<double>& v) {
        return *std::max_element(v.begin(), v.end());
    };
    std::vector<double> pairs;
    for (std::size_t i = 0; i < s.copies.size(); ++i) {
        pairs.push_back(s.handOffs[i] / s.copies[i]);
    }
    std::printf("  %-17s %-10s median %7.1f ms  first %7.1f ms  max %7.1f ms   runs: %s\n", kind,
                "cp + sync", copyMedian, s.copies.front(), max(s.copies), List(s.copies).c_str());
    std::printf("  %-17s %-10s median %7.1f ms  first %7.1f ms  max %7.1f ms   runs: %s\n", "",
                "hand-off", handOffMedian, s.handOffs.front(), max(s.handOffs),
                List(s.handOffs).c_str());
    const double ratio = handOffMedian / copyMedian;
    std::printf(
        "  %-17s ratio of medians %.3f (at most %.1f); of the first runs %.3f, of the maxima %.3f, "
        "pair by pair median %.3f\n",
        "", ratio, kMaxRatio, s.handOffs.front() / s.copies.front(),
        max(s.handOffs) / max(s.copies), Median(pairs));
    return ratio;
}

// The app's hand-off: a press of the install button for add-on 2, frames
// until the stored copy has been handed to the (stubbed) opener.
class HandOff {
public:
    HandOff(const fs::path& root, const fs::path& packaged, const fs::path& storage)
        : files_(packaged.string(), storage.string(),
                 [this] {
                     const std::lock_guard lock(mutex_);
                     readFinished_ = true;
                     woken_.notify_one();
                 }),
          java_(std::string(settings::kContentOpenerClass),
                [this](const std::string& path) { opened_.push_back(path); }, {}) {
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
        scopes_.Add(host_->engine().services().Provide(files_));
        scopes_.Add(host_->engine().services().Provide(java_));
        if (!host_->BootFile(scene.string())) {
            throw std::runtime_error("cannot load the hand-off scene");
        }
        host_->RunFrame();
    }
    ~HandOff() {
        host_->engine().Shutdown();
        scopes_.clear();
        host_.reset();
    }

    double Once() {
        const std::size_t before = opened_.size();
        {
            const std::lock_guard lock(mutex_);
            readFinished_ = false;
        }
        const auto start = Clock::now();
        host_->engine().Queue(engine::input::Call{"down", "OpenFile2", std::nullopt});
        host_->RunFrame();
        while (opened_.size() == before) {
            if (Clock::now() - start > std::chrono::seconds(120)) {
                throw std::runtime_error("the hand-off did not finish");
            }
            {
                // The window sleeps until the read's thread wakes it.
                std::unique_lock lock(mutex_);
                woken_.wait_for(lock, std::chrono::milliseconds(10),
                                [this] { return readFinished_; });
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
    std::mutex mutex_;
    std::condition_variable woken_;
    bool readFinished_ = false;
    platform::ScriptRegistry registry_;
    host::PosixFiles files_;
    host::DesktopJava java_;
    std::vector<std::string> opened_;
    std::unique_ptr<sim::SimHost> host_;
    platform::ServiceScopes scopes_;  // over the sim's fakes, for the host's life
};

// One hand-off in a new process: this program with --one-install, which
// prints the time of its hand-off.
double HandOffInNewProcess(const fs::path& root) {
    const std::string self = fs::canonical("/proc/self/exe").string();
    int out[2];
    if (::pipe(out) != 0) {
        throw std::runtime_error("cannot make a pipe");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> args{self, "--one-install", root.string()};
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    char buf[256];
    for (ssize_t n = 0; spawned == 0 && (n = ::read(out[0], buf, sizeof buf)) > 0;) {
        text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        throw std::runtime_error("the hand-off in a new process failed");
    }
    return std::stod(text);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!Parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: handoff_bench [--runs N] [--size MiB] [--dir FOLDER] [--passes N]\n");
        return 2;
    }
    if (!o.oneInstall.empty()) {
        try {
            HandOff handOff(o.oneInstall, o.oneInstall / "packaged", o.oneInstall / "storage");
            std::printf("%.3f\n", handOff.Once());
            return 0;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "handoff_bench: %s\n", e.what());
            return 2;
        }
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

        double leftResident = 0;
        const auto copyOnce = [&](Series& into, bool cold) {
            fs::remove(cpStorage / name);
            ::sync();
            if (cold) {
                leftResident = std::max(leftResident, Evict(packaged / name));
            }
            const auto start = Clock::now();
            Run({"cp", (packaged / name).string(), (cpStorage / name).string()});
            Run({"sync", (cpStorage / name).string(), cpStorage.string()});
            into.copies.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        };
        const auto handOffOnce = [&](Series& into, bool cold, bool newProcess) {
            fs::remove(storage / name);
            ::sync();
            if (cold) {
                leftResident = std::max(leftResident, Evict(packaged / name));
            }
            into.handOffs.push_back(newProcess ? HandOffInNewProcess(root) : handOff.Once());
            if (!SameContent(packaged / name, storage / name)) {
                throw std::runtime_error("the stored copy differs from the packaged file");
            }
        };
        std::printf(
            "hand-off of a %llu MiB add-on (\"%s\"), %d alternated pairs of each kind, %d "
            "passes, in %s\n",
            static_cast<unsigned long long>(o.sizeMiB), name.c_str(), o.runs, o.passes,
            base.string().c_str());
        struct Kind {
            const char* name;
            bool cold;
            bool newProcess;
            int held = 0;  // passes within the limit
        };
        Kind kinds[] = {{"warm", false, false},
                        {"cold", true, false},
                        {"warm, new process", false, true},
                        {"cold, new process", true, true}};
        for (int pass = 1; pass <= o.passes; ++pass) {
            std::vector<Series> series(std::size(kinds));
            // A cold run reads the source back into the cache, so the warm
            // pair after it is warm again. The side that leads swaps every
            // round and differs between kinds, so each side has one of the
            // process's first runs (the first read from the disk is the
            // slowest of all).
            for (int i = 0; i < o.runs; ++i) {
                for (std::size_t k = 0; k < std::size(kinds); ++k) {
                    const Kind& kind = kinds[k];
                    if ((static_cast<std::size_t>(i) + k) % 2 == 0) {
                        copyOnce(series[k], kind.cold);
                        handOffOnce(series[k], kind.cold, kind.newProcess);
                    } else {
                        handOffOnce(series[k], kind.cold, kind.newProcess);
                        copyOnce(series[k], kind.cold);
                    }
                }
            }
            std::printf("pass %d of %d:\n", pass, o.passes);
            for (std::size_t k = 0; k < std::size(kinds); ++k) {
                kinds[k].held += Report(kinds[k].name, series[k]) <= kMaxRatio ? 1 : 0;
            }
        }
        const double growth = PeakMiB() - baseline;
        bool ok = growth < kMaxGrowthMiB;
        std::printf("ratio of medians within %.1f, passes of %d:", kMaxRatio, o.passes);
        for (const Kind& kind : kinds) {
            std::printf("%s %s %d", &kind == kinds ? "" : ",", kind.name, kind.held);
            ok = ok && kind.held == o.passes;
        }
        std::printf("\n  cold runs: at most %.1f %% of the source left in the page cache\n",
                    leftResident * 100.0);
        std::printf(
            "  peak memory growth %.1f MiB (less than %.0f MiB; peak %.1f MiB before the runs)\n",
            growth, kMaxGrowthMiB, baseline);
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
