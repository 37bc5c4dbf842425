#include "host/sim/sim_host.h"

#include <charconv>
#include <mutex>
#include <numeric>
#include <random>
#include <stdexcept>
#include <system_error>

#include "engine/content_folder.h"
#include "host/common/atomic_write.h"
#include "host/common/folder_lock.h"
#include "platform/path_text.h"

namespace sim {
namespace {

constexpr std::string_view kTags[] = {"storage", "gallery"};

// The process id in "catalogue-TAG-PID-NUMBER", the name of a sim run's
// temporary folder, else 0.
long FolderOwner(std::string_view name) {
    for (const std::string_view tag : kTags) {
        const std::string prefix = "catalogue-" + std::string(tag) + "-";
        if (!name.starts_with(prefix)) {
            continue;
        }
        const std::string_view rest = name.substr(prefix.size());
        const auto dash = rest.find('-');
        if (dash == std::string_view::npos || dash == 0 || dash + 1 == rest.size() ||
            rest[0] == '0') {
            return 0;
        }
        long pid = 0;
        unsigned long number = 0;
        auto [p, ec] = std::from_chars(rest.data(), rest.data() + dash, pid);
        auto [q, ec2] = std::from_chars(rest.data() + dash + 1, rest.data() + rest.size(), number);
        if (ec != std::errc() || p != rest.data() + dash || ec2 != std::errc() ||
            q != rest.data() + rest.size()) {
            return 0;
        }
        return pid;
    }
    return 0;
}

}  // namespace

int SweepTemporaryFolders(const std::filesystem::path& base) {
    int removed = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(base, ec)) {
        const long owner = FolderOwner(platform::Utf8Path(entry.path().filename()));
        if (owner == 0 || owner == host::CurrentProcessId() || host::ProcessAlive(owner)) {
            continue;
        }
        // A run holds its folder locked for its whole life.
        if (const host::FolderLock lock = host::FolderLock::TryHold(entry.path()); lock.held()) {
            std::error_code rec;
            if (std::filesystem::remove_all(entry.path(), rec) > 0 && !rec) {
                ++removed;
            }
        }
    }
    return removed;
}

SimHost::TemporaryFolder SimHost::MakeTemporaryFolder(const char* tag) {
    std::random_device rd;
    std::error_code ec;
    const auto base = std::filesystem::temp_directory_path(ec);
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto p = base / ("catalogue-" + std::string(tag) + "-" +
                         std::to_string(host::CurrentProcessId()) + "-" + std::to_string(rd()));
        if (std::filesystem::create_directory(p, ec)) {
            return {p, host::FolderLock::Hold(p)};
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

SimHost::SimHost(const platform::ScriptRegistry& registry, SimOptions options,
                 const Installer& install)
    : registry_(registry), options_(std::move(options)) {
    if (options_.packaged.empty()) {
        options_.packaged = options_.content / "packaged";
    }
    if (options_.storage.empty() || options_.gallery.empty()) {
        // What killed runs left; live runs hold theirs locked. Once a process
        // is enough: tests and audits build many hosts.
        static std::once_flag swept;
        std::call_once(swept, [] {
            std::error_code ec;
            SweepTemporaryFolders(std::filesystem::temp_directory_path(ec));
        });
    }
    if (options_.storage.empty()) {
        temporaries_.push_back(MakeTemporaryFolder("storage"));
        options_.storage = temporaries_.back().path;
    } else {
        host::SweepTemporaries(options_.storage.string());
    }
    if (options_.gallery.empty()) {
        temporaries_.push_back(MakeTemporaryFolder("gallery"));
        options_.gallery = temporaries_.back().path;
    }
    engine::HostHooks hooks;
    hooks.scenePath = [this](int n) { return ScenePath(n); };
    hooks.deliverCallbacks = [this] {
        for (SimService* s : delivered_) {
            s->Deliver(*engine_, engine_->timeNanos());
        }
    };
    hooks.openUrl = [this](std::string_view url) { openedUrls.emplace_back(url); };
    engine_ = std::make_unique<engine::Engine>(registry_, std::move(hooks));
    engine_->SetPackageIdentifier(options_.build.packageId);
    engine_->SetDisplayLanguageRule(options_.build.displayLanguage);
    if (install) {
        install(*this);
    } else {
        InstallFakes(*this);
    }
}

SimHost::~SimHost() {
    // Scripts end first, while every service they may call is still there.
    engine_->Shutdown();
    // Then the services, in reverse, while the engine's table they may have
    // provided themselves to is still there.
    scopes_.clear();
    delivered_.clear();
    while (!services_.empty()) {
        services_.pop_back();
    }
    engine_.reset();
    std::error_code ec;
    for (const auto& t : temporaries_) {
        std::filesystem::remove_all(t.path, ec);
    }
}

std::optional<std::string> SimHost::ScenePath(int number) const {
    return engine::FindScene(options_.content, number);
}

bool SimHost::StepInRange(std::int64_t numerator, std::int64_t denominator) {
    return numerator >= 1 && denominator >= 1 && numerator <= kMaxStepTerm &&
           denominator <= kMaxStepTerm && numerator <= denominator &&
           numerator * kMinStepPerSecond >= denominator;
}

void SimHost::SetStep(std::int64_t numerator, std::int64_t denominator) {
    if (!StepInRange(numerator, denominator)) {
        throw std::out_of_range("frame step " + std::to_string(numerator) + "/" +
                                std::to_string(denominator) + " is not from 1 ms to 1 s");
    }
    const std::int64_t common = std::gcd(numerator, denominator);
    numerator /= common;
    denominator /= common;
    baseNanos_ = engine_->timeNanos();
    stepFrames_ = 0;
    stepNum_ = numerator;
    stepDen_ = denominator;
}

void SimHost::RunFrame() {
    if (!ranFirstFrame_) {
        ranFirstFrame_ = true;
        engine_->Frame(0);
        return;
    }
    // Time is worked out from the frame count, so it never drifts; the step's
    // nanoseconds are split into whole and remainder so the product cannot overflow.
    ++stepFrames_;
    const std::int64_t nanos = stepNum_ * 1'000'000'000;
    const std::int64_t target =
        baseNanos_ + stepFrames_ * (nanos / stepDen_) + stepFrames_ * (nanos % stepDen_) / stepDen_;
    engine_->Frame(target - engine_->timeNanos());
}

void SimHost::Frames(int count) {
    for (int i = 0; i < count; ++i) {
        RunFrame();
    }
}

void SimHost::Advance(double seconds) {
    if (!(seconds >= 0 && seconds <= kMaxAdvanceSeconds)) {
        throw std::out_of_range("cannot advance by " + std::to_string(seconds) + " seconds");
    }
    if (!ranFirstFrame_) {
        RunFrame();
    }
    const auto target = engine_->timeNanos() + static_cast<std::int64_t>(seconds * 1e9 + 0.5);
    // After a quit no frame runs, so time stands still too.
    while (!engine_->stopped() && engine_->timeNanos() + 1000 < target) {
        RunFrame();
    }
}

}  // namespace sim
