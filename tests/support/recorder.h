#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/scene_loader.h"
#include "platform/registry.h"
#include "platform/services.h"
#include "support/temp_folder.h"

// Test scripts that write each hook they get into one shared journal.
namespace testsupport {

inline std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

class Recorder : public platform::Script {
public:
    static void Describe(platform::ClassBuilder<Recorder>& b) {
        b.Field("target", &Recorder::target)
            .Handler("Show", &Recorder::Show)
            .Handler("Hide", &Recorder::Hide)
            .Handler("Note", &Recorder::Note)
            .Handler("Load", &Recorder::Load);
    }
    void Start() override { Journal().push_back(Name() + ".Start"); }
    void OnEnable() override { Journal().push_back(Name() + ".OnEnable"); }
    void Update() override { Journal().push_back(Name() + ".Update"); }
    void OnDestroy() override { Journal().push_back(Name() + ".OnDestroy"); }

    void Show(platform::Panel p) { p.SetActive(true); }
    void Hide(platform::Panel p) { p.SetActive(false); }
    void Note(int n) { Journal().push_back(Name() + ".Note" + std::to_string(n)); }
    void Load(int n) { engine().LoadScene(n); }

    std::string Name() const { return node() ? node()->id() : "?"; }
    platform::Panel target;
};

// Builds an engine over scenes given as JSON text, numbered by position.
class Harness {
public:
    explicit Harness(const std::vector<std::string>& scenes) {
        Journal().clear();
        registry.Add<Recorder>("Recorder");
        for (std::size_t i = 0; i < scenes.size(); ++i) {
            dir_.Put(std::to_string(i) + ".json", scenes[i]);
        }
        engine::HostHooks hooks;
        hooks.scenePath = [this, n = scenes.size()](int i) -> std::optional<std::string> {
            if (i < 0 || static_cast<std::size_t>(i) >= n) {
                return std::nullopt;
            }
            return dir_ / (std::to_string(i) + ".json");
        };
        engine_ = std::make_unique<engine::Engine>(registry, hooks);
        nulls_.emplace(engine_->services());
    }
    ~Harness() {
        engine_->Shutdown();
        nulls_.reset();
        engine_.reset();
    }

    void Boot(int n) { ASSERT_TRUE(engine_->Boot(n)); }
    engine::Engine& engine() { return *engine_; }
    engine::Scene& scene() { return *engine_->scene(); }
    platform::Node& node(const std::string& id) { return *engine_->scene()->Find(id); }

    // Exact 1/60 s frames, the first at time 0.
    void Frame() {
        const std::int64_t target = frames_ * 1'000'000'000 / 60;
        ++frames_;
        engine_->Frame(target - engine_->timeNanos());
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Frame();
        }
    }

    platform::ScriptRegistry registry;

private:
    testsupport::TempFolder dir_{"engine"};
    std::int64_t frames_ = 0;
    std::unique_ptr<engine::Engine> engine_;
    // The test scripts need none of the outside services.
    std::optional<platform::NullServices> nulls_;
};

}  // namespace testsupport
