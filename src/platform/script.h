#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine.h"
#include "platform/node.h"
#include "platform/sequence.h"
#include "platform/services.h"

namespace platform {

struct PointerEvent {
    float x = 0.0F;  // pointer position in layout units
    float y = 0.0F;
    float dx = 0.0F;  // movement since the previous event; dy > 0 is upward
    float dy = 0.0F;
};

// Base of every script. The engine calls the hooks; a script made with new by
// another script (no node) gets no hooks, only the calls its maker makes.
class Script {
public:
    Script() = default;
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;
    virtual ~Script();

    virtual void Start() {}
    virtual void OnEnable() {}
    virtual void Update() {}
    virtual void OnDestroy() {}
    virtual void OnBeginDrag(const PointerEvent& /*event*/) {}
    virtual void OnDrag(const PointerEvent& /*event*/) {}

    // Runs the sequence at once, inside this call, up to its first wait; the
    // engine resumes it at most once per frame until it ends or this script
    // goes. An error raised inside ends that sequence alone and is logged.
    void StartSequence(Sequence sequence);

    Node* node() const { return node_; }
    std::size_t runningSequences() const;

    // The engine running this script's scene, and its host's services; a
    // script made by another one reaches its maker's.
    EngineApi& engine() const;
    Services& services() const { return engine().services(); }

    // Engine side. Resumes the sequences whose wait is over; `halt` is asked
    // before each one, so nothing more runs once a scene load was requested.
    void StepSequences(std::int64_t frame, std::int64_t nowNanos,
                       const std::function<bool()>& halt);
    void StopAllSequences();
    // Read-only view of the sequences, for hosts that sleep until the next wait is due.
    void VisitSequences(const std::function<void(const Sequence&)>& visit) const;

protected:
    // A script this one makes for its own use, with no node and no hooks.
    template <class T>
    std::unique_ptr<T> MakeHelper() const {
        auto helper = std::make_unique<T>();
        static_cast<Script&>(*helper).maker_ = this;
        return helper;
    }

private:
    friend void Attach(Script& script, Node* node, EngineApi& engine);
    void RunGuarded(Sequence& sequence, std::int64_t frame, std::int64_t nowNanos);

    Node* node_ = nullptr;
    EngineApi* engine_ = nullptr;
    const Script* maker_ = nullptr;
    std::vector<std::unique_ptr<Sequence>> sequences_;
};

// Engine side: places `script` on `node` of a scene that `engine` runs.
void Attach(Script& script, Node* node, EngineApi& engine);

// Writes an error raised by a hook, handler, callback or sequence to the
// error log: "Exception in <where>: <what>".
void LogException(EngineApi& engine, std::string_view where, const std::exception_ptr& error);

}  // namespace platform
