#include "engine/engine.h"

#include <charconv>

#include "engine/scene_loader.h"

namespace engine {

Engine::Engine(const platform::ScriptRegistry& registry, HostHooks hooks)
    : registry_(registry), hooks_(std::move(hooks)) {}

Engine::~Engine() {
    Shutdown();
}

void Engine::Log(std::string_view line) {
    Write(LogLine{false, std::string(line)});
}

void Engine::LogError(std::string_view line) {
    Write(LogLine{true, std::string(line)});
}

void Engine::Write(LogLine line) {
    if (hooks_.logSink) {
        hooks_.logSink(line);
    }
    if (hooks_.keepLog) {
        log_.push_back(std::move(line));
    }
}

void Engine::LoadScene(int number) {
    // A number the build lacks is refused now, so the rest of the frame runs
    // as if it had not been asked and a later request can still load.
    auto path = PathOf(number);
    if (!path) {
        return;
    }
    if (!pendingLoad_) {
        pendingLoad_ = PendingLoad{number, std::move(*path)};
    }
}

void Engine::OpenURL(std::string_view address) {
    if (hooks_.openUrl) {
        hooks_.openUrl(address);
    }
}

std::unique_ptr<Scene> Engine::Read(const std::string& path) {
    try {
        return LoadSceneFile(path, registry_, displayLanguage());
    } catch (const SceneError& e) {
        for (const auto& line : e.errors()) {
            LogError(line);
        }
    } catch (const std::exception& e) {
        LogError(path + ": " + e.what());
    }
    return nullptr;
}

bool Engine::Replace(std::unique_ptr<Scene> next) {
    if (!next) {
        return false;
    }
    EndScene();
    scene_ = std::move(next);
    scene_->AttachTo(*this, sequences_);
    scene_->EnableAtBuild();
    return true;
}

bool Engine::ServicesComplete() {
    const std::vector<std::string> missing = services_.Missing();
    for (const std::string& line : missing) {
        LogError(line);
    }
    return missing.empty();
}

std::optional<std::string> Engine::PathOf(int number) {
    auto path = hooks_.scenePath ? hooks_.scenePath(number) : std::nullopt;
    if (!path) {
        LogError("Scene " + std::to_string(number) + " is not in this build");
    }
    return path;
}

bool Engine::LoadNow(int number, const std::string& path) {
    // A scene that fails to load is refused with all its errors; the current one stays.
    auto next = Read(path);
    if (next) {
        next->number = number;
    }
    return Replace(std::move(next));
}

bool Engine::Boot(int number) {
    if (!ServicesComplete()) {
        return false;
    }
    const auto path = PathOf(number);
    return path && LoadNow(number, *path);
}

bool Engine::BootFile(const std::string& path) {
    return ServicesComplete() && LoadNow(-1, path);
}

bool Engine::BootBuilt(int number, std::unique_ptr<Scene> scene) {
    if (!scene || !ServicesComplete()) {
        return false;
    }
    scene->number = number;
    return Replace(std::move(scene));
}

void Engine::Frame(std::int64_t deltaNanos) {
    if (stopped_) {
        return;
    }
    ++frame_;
    now_ += deltaNanos;
    if (scene_) {
        RunStarts();
        RunInput();
        RunUpdates();
        RunSequences();
        if (!Halted() && hooks_.deliverCallbacks) {
            hooks_.deliverCallbacks();
        }
    }
    inputs_.clear();
    backKeyDown_ = false;
    pointerPressed_ = false;
    if (quit_) {
        // Quitting wins over a load asked for in the same frame; the end hooks
        // run now, and no further frame runs.
        pendingLoad_.reset();
        Shutdown();
        stopped_ = true;
        return;
    }
    CarryOutLoad();
}

void Engine::RunStarts() {
    // Start hooks may show more nodes; those start in this pass too when they
    // come later in the list, otherwise in the next frame.
    const auto& scripts = scene_->scripts();
    for (std::size_t i = 0; i < scripts.size() && !Halted(); ++i) {
        ScriptSlot& s = *scripts[i];
        if (!s.started && s.node->activeInHierarchy()) {
            s.started = true;
            Guarded(*this, s.type->name, "Start", [&] { s.script->Start(); });
        }
    }
}

void Engine::RunInput() {
    while (!inputs_.empty() && !Halted()) {
        input::Event e = std::move(inputs_.front());
        inputs_.pop_front();
        Deliver(e);
    }
}

void Engine::Press(const platform::Node& node) {
    const std::vector<Binding>* bindings = scene_->BindingsOf(node);
    if (bindings == nullptr) {
        return;
    }
    const std::vector<Binding> copy = *bindings;
    for (const Binding& b : copy) {
        if (Halted()) {
            break;
        }
        Guarded(*this, b.target->type->name, b.handler->name,
                [&] { b.handler->invoke(*b.target->script, b.arg); });
    }
}

void Engine::Deliver(const input::Event& event) {
    if (const auto* tap = std::get_if<input::Tap>(&event)) {
        platform::Node* n = scene_->Find(tap->node);
        if (n == nullptr) {
            LogError("tap: no node \"" + tap->node + "\"");
        } else if (n->activeInHierarchy()) {
            Press(*n);
        }
        return;
    }
    if (const auto* call = std::get_if<input::Call>(&event)) {
        ScriptSlot* slot = scene_->FindScript(call->script);
        const platform::HandlerInfo* h = slot ? slot->type->handler(call->handler) : nullptr;
        if (h == nullptr) {
            LogError("call: no handler " + call->script + "." + call->handler);
            return;
        }
        platform::HandlerArg arg;
        arg.kind = h->arg;
        const std::string a = call->arg.value_or("");
        switch (h->arg) {
            case platform::ArgKind::None: break;
            case platform::ArgKind::Panel: arg.panel = platform::Panel(scene_->Find(a)); break;
            case platform::ArgKind::Integer: {
                auto [p, ec] = std::from_chars(a.data(), a.data() + a.size(), arg.integer);
                if (ec != std::errc() || p != a.data() + a.size()) {
                    LogError("call: " + call->handler + " takes an integer");
                    return;
                }
                break;
            }
            case platform::ArgKind::Boolean: arg.boolean = a == "true"; break;
        }
        Guarded(*this, slot->type->name, h->name, [&] { h->invoke(*slot->script, arg); });
        return;
    }
    if (const auto* drag = std::get_if<input::Drag>(&event)) {
        platform::Node* n = scene_->Find(drag->node);
        if (n == nullptr || !n->activeInHierarchy()) {
            return;
        }
        platform::PointerEvent pe;
        pe.dx = drag->dx;
        pe.dy = drag->dy;
        for (const auto& s : scene_->scripts()) {
            if (s->node != n || !s->started) {
                continue;
            }
            if (drag->begin) {
                Guarded(*this, s->type->name, "OnBeginDrag", [&] { s->script->OnBeginDrag(pe); });
            }
            Guarded(*this, s->type->name, "OnDrag", [&] { s->script->OnDrag(pe); });
        }
    }
}

void Engine::RunUpdates() {
    // Only scripts active and started when the phase began: a panel shown by
    // one per-frame hook does not react to the same key press in this frame.
    std::vector<ScriptSlot*> due;
    for (const auto& s : scene_->scripts()) {
        if (s->started && s->node->activeInHierarchy()) {
            due.push_back(s.get());
        }
    }
    for (ScriptSlot* s : due) {
        if (Halted()) {
            break;
        }
        if (s->node->activeInHierarchy()) {
            Guarded(*this, s->type->name, "Update", [&] { s->script->Update(); });
        }
    }
}

void Engine::RunSequences() {
    sequences_.Step([this] { return Halted(); });
}

void Engine::CarryOutLoad() {
    if (!pendingLoad_) {
        return;
    }
    const PendingLoad load = *pendingLoad_;
    pendingLoad_.reset();
    LoadNow(load.number, load.path);
}

void Engine::Shutdown() {
    EndScene();
}

void Engine::EndScene() {
    // End hooks first, then the sequences, while every script is still there.
    if (scene_) {
        scene_->End();
        sequences_.StopAll();
        scene_.reset();
    }
}

}  // namespace engine
