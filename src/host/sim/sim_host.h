#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/engine.h"
#include "host/common/build_facts.h"
#include "host/common/folder_lock.h"
#include "host/common/service.h"
#include "platform/ads.h"
#include "platform/analytics.h"
#include "platform/consent.h"
#include "platform/files.h"
#include "platform/gallery.h"
#include "platform/java.h"
#include "platform/registry.h"
#include "platform/services.h"

namespace sim {

class SimHost;
class ScenarioRunner;

// A scripted stand-in for one outside service. It records every call the
// scripts make, answers as the test or scenario says, and queues callbacks
// that the host delivers in the engine's service-callback phase.
class SimService : public host::Service {
public:
    bool Deliver(platform::EngineApi& /*engine*/, std::int64_t /*now*/) override { return false; }
    // Adds the service's scenario commands.
    virtual void AddCommands(ScenarioRunner& /*runner*/) {}
};

// Who delivers a service's answers: the host, in the order services were
// added, or another service that was handed it (the desktop's service set
// delivers the gallery it is given, after its stand-ins).
enum class Delivery { Host, Elsewhere };

struct SimOptions {
    std::filesystem::path content;   // holds scenes/<N>-<name>.json
    std::filesystem::path packaged;  // packaged-files folder; default <content>/packaged
    std::filesystem::path storage;   // app storage folder; default: a fresh temporary folder
    std::filesystem::path gallery;   // gallery root; default: a fresh temporary folder
    host::BuildFacts build;          // the package id the engine reports, the keys to mask
};

// The deterministic host: a manual clock stepping by an exact frame step,
// injected input, the debug log kept in memory, and a fake for every service.
class SimHost {
public:
    // Installs every service fake, or what `install` adds instead (the
    // desktop's stand-ins), once the engine exists.
    using Installer = std::function<void(SimHost&)>;
    SimHost(const platform::ScriptRegistry& registry, SimOptions options,
            const Installer& install = {});
    ~SimHost();
    SimHost(const SimHost&) = delete;
    SimHost& operator=(const SimHost&) = delete;

    engine::Engine& engine() { return *engine_; }
    const platform::ScriptRegistry& registry() const { return registry_; }
    const SimOptions& options() const { return options_; }

    // The frame steps and advances the host takes; anything else is refused
    // with std::out_of_range, as it would overflow the clock or never end.
    static constexpr std::int64_t kMaxStepTerm = 1'000'000;  // numerator and denominator
    static constexpr std::int64_t kMinStepPerSecond = 1000;  // at least 1 ms
    static constexpr double kMaxAdvanceSeconds = 3600;

    // Frame step as a fraction of a second (default 1/60), from 1 ms to 1 s.
    void SetStep(std::int64_t numerator, std::int64_t denominator);
    static bool StepInRange(std::int64_t numerator, std::int64_t denominator);
    // The first frame runs at time 0; each later one a step on.
    void RunFrame();
    void Frames(int count);
    // Runs frames until engine time has moved on by `seconds`, 0 to an hour
    // (the first frame of the process, at time 0, comes on top when none ran yet).
    void Advance(double seconds);

    bool Boot(int number) { return engine_->Boot(number); }
    bool BootFile(const std::string& path) { return engine_->BootFile(path); }

    // Keeps `service` for the host's life and provides it to the engine as
    // each service interface it implements, until the host goes.
    template <class T>
    T& Add(std::unique_ptr<T> service, Delivery delivery = Delivery::Host) {
        T& ref = *service;
        if (delivery == Delivery::Host) {
            delivered_.push_back(&ref);
        }
        services_.push_back(std::move(service));
        platform::ForEachService([this, &ref]<class Interface>() {
            if constexpr (std::is_base_of_v<Interface, T>) {
                scopes_.Add(engine_->services().ProvideAs<Interface>(ref));
            }
        });
        return ref;
    }
    const std::vector<std::unique_ptr<SimService>>& services() const { return services_; }

    std::vector<std::string> openedUrls;

private:
    std::optional<std::string> ScenePath(int number) const;

    const platform::ScriptRegistry& registry_;
    SimOptions options_;
    std::vector<std::unique_ptr<SimService>> services_;
    std::vector<SimService*> delivered_;  // in the order they were added
    std::unique_ptr<engine::Engine> engine_;
    platform::ServiceScopes scopes_;  // ends before the engine and the services
    std::int64_t stepNum_ = 1;
    std::int64_t stepDen_ = 60;
    std::int64_t stepFrames_ = 0;  // frames run at the current step
    std::int64_t baseNanos_ = 0;   // engine time when the step was set
    bool ranFirstFrame_ = false;

    // A fresh folder, "<tmp>/catalogue-TAG-PID-N", locked while this host lives.
    struct TemporaryFolder {
        std::filesystem::path path;
        host::FolderLock lock;
    };
    static TemporaryFolder MakeTemporaryFolder(const char* tag);
    std::vector<TemporaryFolder> temporaries_;
};

// Removes the temporary folders of sim runs that were killed, in `base`:
// only those named as a run names them, whose process is gone and that no
// run holds locked. Returns how many were removed.
int SweepTemporaryFolders(const std::filesystem::path& base);

// Installs every service fake into the host (one line per service).
void InstallFakes(SimHost& host);

}  // namespace sim
