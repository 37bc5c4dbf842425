#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "app/register_scripts.h"
#include "host/sim/sim_host.h"

namespace startuptest {

// A sim host over the fixture content with every app script registered (plus
// any test scripts added before Boot), and scenes given as JSON text.
class SceneHost {
public:
    SceneHost() {
        RegisterScripts(registry);
        dir_ = std::filesystem::temp_directory_path() /
               ("startup-test-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir_);
    }
    ~SceneHost() {
        host_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    SceneHost(const SceneHost&) = delete;
    SceneHost& operator=(const SceneHost&) = delete;

    sim::SimHost& host() {
        if (!host_) {
            sim::SimOptions options;
            options.content = CATALOGUE_FIXTURES;
            host_ = std::make_unique<sim::SimHost>(registry, options);
        }
        return *host_;
    }
    engine::Engine& engine() { return host().engine(); }

    void Load(const std::string& sceneJson) {
        const auto path = dir_ / ("scene" + std::to_string(++scenes_) + ".json");
        std::ofstream(path) << sceneJson;
        ASSERT_TRUE(host().BootFile(path.string()));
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
    // The service fake of type T the host installed.
    template <class T>
    T& Service() {
        for (const auto& s : host().services()) {
            if (auto* t = dynamic_cast<T*>(s.get())) {
                return *t;
            }
        }
        throw std::logic_error("no such service fake");
    }

    platform::ScriptRegistry registry;

private:
    std::filesystem::path dir_;
    int scenes_ = 0;
    std::unique_ptr<sim::SimHost> host_;
};

}  // namespace startuptest
