#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/scene.h"
#include "engine/sequence_runner.h"
#include "platform/engine.h"
#include "platform/registry.h"
#include "platform/services.h"

namespace engine {

struct LogLine {
    bool error = false;
    std::string text;
};

// Where scenes come from and what the host adds to a frame.
struct HostHooks {
    // Path of scene `number`, or nothing when the build has no such scene.
    std::function<std::optional<std::string>(int number)> scenePath;
    // Delivers queued service callbacks (ads, consent, analytics, gallery).
    std::function<void()> deliverCallbacks;
    std::function<void(std::string_view)> openUrl;
    // Every log line, as it is written (the desktop prints them).
    std::function<void(const LogLine&)> logSink;
    // The sim keeps every line for its checks; a long-running app need not.
    bool keepLog = true;
};

namespace input {
struct Tap {
    std::string node;  // id; the host hit-tests pointer clicks into ids
};
struct Call {
    std::string script;
    std::string handler;
    std::optional<std::string> arg;  // panel id, integer or true/false as text
};
struct Drag {
    std::string node;
    float dx = 0;
    float dy = 0;
    bool begin = true;  // deliver the drag start first
};
using Event = std::variant<Tap, Call, Drag>;
}  // namespace input

// The engine core: one scene at a time, the frame loop and the facts scripts
// read. Frame order: pending start hooks, input, per-frame hooks, timed
// sequences, service callbacks, then a requested scene load.
class Engine final : public platform::EngineApi {
public:
    Engine(const platform::ScriptRegistry& registry, HostHooks hooks);
    ~Engine() override;

    // Loads the first scene at once (no frame runs). Errors are logged; false
    // when the scene could not be loaded or a service is missing.
    bool Boot(int number);
    bool BootFile(const std::string& path);
    // Boots with scene `number` built already (by one that read its file for
    // its own checks too); false without a scene or when a service is missing.
    bool BootBuilt(int number, std::unique_ptr<Scene> scene);
    // Replaces the current scene at once with one already built.
    bool Install(std::unique_ptr<Scene> scene) { return Replace(std::move(scene)); }

    // Runs one frame after advancing engine time by `deltaNanos`.
    void Frame(std::int64_t deltaNanos);
    // End hooks of the current scene; the engine is idle afterwards.
    void Shutdown();

    void Queue(input::Event event) { inputs_.push_back(std::move(event)); }
    void SetBackKeyDown(bool down) { backKeyDown_ = down; }
    void SetPointerPressed(bool pressed) { pointerPressed_ = pressed; }
    void SetSystemLanguage(platform::SystemLanguage l) { language_ = l; }
    // The app's display-language rule; scenes are built in its answer for the
    // system language at the time (English without a rule).
    void SetDisplayLanguageRule(
        std::function<platform::SystemLanguage(platform::SystemLanguage)> rule) {
        displayRule_ = std::move(rule);
    }
    platform::SystemLanguage displayLanguage() const {
        return displayRule_ ? displayRule_(language_) : platform::SystemLanguage::English;
    }
    void SetPlatform(platform::RuntimePlatform p) { platform_ = p; }
    void SetScreen(platform::Resolution r) { screen_ = r; }
    void SetPackageIdentifier(std::string id) { packageId_ = std::move(id); }

    Scene* scene() const { return scene_.get(); }
    // The current scene's sequences, for hosts that sleep until the next wait
    // is due and for listings.
    const SequenceRunner& sequences() const { return sequences_; }
    bool quitRequested() const { return quit_; }
    // True once a quit was carried out: the scene has ended and frames do nothing.
    bool stopped() const { return stopped_; }
    bool loadPending() const { return pendingLoad_.has_value(); }
    const std::vector<LogLine>& log() const { return log_; }
    std::int64_t frameCount() const { return frame_; }

    // platform::EngineApi
    void Log(std::string_view line) override;
    void LogError(std::string_view line) override;
    std::int64_t timeNanos() const override { return now_; }
    std::int64_t frameIndex() const override { return frame_; }
    platform::SystemLanguage systemLanguage() const override { return language_; }
    platform::RuntimePlatform platform() const override { return platform_; }
    platform::Resolution screen() const override { return screen_; }
    std::string packageIdentifier() const override { return packageId_; }
    bool backKeyDown() const override { return backKeyDown_; }
    bool pointerPressed() const override { return pointerPressed_; }
    void LoadScene(int number) override;
    void Quit() override { quit_ = true; }
    void OpenURL(std::string_view address) override;
    // Filled by the host for the scope of each service, before Boot.
    platform::Services& services() override { return services_; }

private:
    struct PendingLoad {
        int number = -1;
        std::string path;  // found when the load was asked for
    };

    void RunStarts();
    void RunInput();
    void RunUpdates();
    void RunSequences();
    void Deliver(const input::Event& event);
    void Press(const platform::Node& node);
    void CarryOutLoad();
    void Write(LogLine line);
    bool Halted() const { return pendingLoad_.has_value() || quit_; }
    bool Replace(std::unique_ptr<Scene> next);
    // Scene `number`'s file, or nothing (and an error line) when the build lacks it.
    std::optional<std::string> PathOf(int number);
    // Reads, builds and puts in place at once the scene at `path`.
    bool LoadNow(int number, const std::string& path);
    void EndScene();
    std::unique_ptr<Scene> Read(const std::string& path);
    bool ServicesComplete();

    const platform::ScriptRegistry& registry_;
    HostHooks hooks_;
    // Declared before the scene, so that scripts never outlive the table.
    platform::Services services_;
    std::unique_ptr<Scene> scene_;
    SequenceRunner sequences_{*this};
    std::optional<PendingLoad> pendingLoad_;
    std::deque<input::Event> inputs_;
    std::vector<LogLine> log_;

    std::int64_t now_ = 0;
    std::int64_t frame_ = -1;
    bool backKeyDown_ = false;
    bool pointerPressed_ = false;
    bool quit_ = false;
    bool stopped_ = false;
    platform::SystemLanguage language_ = platform::SystemLanguage::English;
    std::function<platform::SystemLanguage(platform::SystemLanguage)> displayRule_;
    platform::RuntimePlatform platform_ = platform::RuntimePlatform::Android;
    platform::Resolution screen_{1080, 1920};
    std::string packageId_;
};

}  // namespace engine
