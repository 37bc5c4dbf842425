#include "host/sim/sim_host.h"

#include <random>
#include <system_error>

#include "engine/content_folder.h"

namespace sim {
namespace {

std::filesystem::path MakeTemporaryFolder(const char* tag) {
    std::random_device rd;
    std::error_code ec;
    const auto base = std::filesystem::temp_directory_path(ec);
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto p = base / ("catalogue-" + std::string(tag) + "-" + std::to_string(rd()));
        if (std::filesystem::create_directory(p, ec)) {
            return p;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

}  // namespace

SimHost::SimHost(const platform::ScriptRegistry& registry, SimOptions options, Installer install)
    : registry_(registry), options_(std::move(options)) {
    if (options_.packaged.empty()) {
        options_.packaged = options_.content / "packaged";
    }
    if (options_.storage.empty()) {
        options_.storage = MakeTemporaryFolder("storage");
        temporaries_.push_back(options_.storage);
    }
    if (options_.gallery.empty()) {
        options_.gallery = MakeTemporaryFolder("gallery");
        temporaries_.push_back(options_.gallery);
    }
    engine::HostHooks hooks;
    hooks.scenePath = [this](int n) { return ScenePath(n); };
    hooks.deliverCallbacks = [this] {
        for (auto& s : services_) {
            s->Deliver();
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
    engine_->Shutdown();
    engine_.reset();
    services_.clear();
    std::error_code ec;
    for (const auto& t : temporaries_) {
        std::filesystem::remove_all(t, ec);
    }
}

std::optional<std::string> SimHost::ScenePath(int number) const {
    return engine::FindScene(options_.content, number);
}

void SimHost::SetStep(std::int64_t numerator, std::int64_t denominator) {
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
    // Time is worked out from the frame count, so it never drifts.
    ++stepFrames_;
    const std::int64_t target = baseNanos_ + stepFrames_ * stepNum_ * 1'000'000'000 / stepDen_;
    engine_->Frame(target - engine_->timeNanos());
}

void SimHost::Frames(int count) {
    for (int i = 0; i < count; ++i) {
        RunFrame();
    }
}

void SimHost::Advance(double seconds) {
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
