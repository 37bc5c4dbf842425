#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "app/app_build_facts.h"
#include "app/register_scripts.h"
#include "host/sim/sim_host.h"
#include "support/app_registry.h"
#include "support/temp_folder.h"

namespace testsupport {

// The sim host's options over the fixture content.
inline sim::SimOptions FixtureOptions() {
    sim::SimOptions o;
    o.content = CATALOGUE_FIXTURES;
    o.build = AppBuildFacts();
    return o;
}

// The service of type T the host installed.
template <class T>
T& Fake(const sim::SimHost& host) {
    for (const auto& s : host.services()) {
        if (auto* t = dynamic_cast<T*>(s.get())) {
            return *t;
        }
    }
    throw std::logic_error("the host has no such service");
}

// A sim host over the fixture content with every app script registered (plus
// any test scripts added before the host is first used), and scenes given as
// JSON text.
class SceneHost {
public:
    SceneHost() { RegisterScripts(registry); }
    ~SceneHost() { host_.reset(); }
    SceneHost(const SceneHost&) = delete;
    SceneHost& operator=(const SceneHost&) = delete;

    sim::SimHost& host() {
        if (!host_) {
            host_ = std::make_unique<sim::SimHost>(registry, FixtureOptions());
        }
        return *host_;
    }
    engine::Engine& engine() { return host().engine(); }

    void Load(const std::string& sceneJson) {
        const auto name = "scene" + std::to_string(++scenes_) + ".json";
        dir_.Put(name, sceneJson);
        ASSERT_TRUE(host().BootFile(dir_ / name));
    }
    void Tap(const std::string& node) {
        engine().Queue(engine::input::Tap{node});
        host().RunFrame();
    }
    void Call(const std::string& script, const std::string& handler) {
        engine().Queue(engine::input::Call{script, handler, std::nullopt});
        host().RunFrame();
    }
    bool Shown(const std::string& id) {
        const platform::Node* n = engine().scene()->Find(id);
        EXPECT_NE(n, nullptr) << id;
        return n != nullptr && n->activeInHierarchy();
    }
    template <class T>
    T& Service() {
        return Fake<T>(host());
    }

    platform::ScriptRegistry registry;

private:
    TempFolder dir_{"scenes"};
    int scenes_ = 0;
    std::unique_ptr<sim::SimHost> host_;
};

}  // namespace testsupport
