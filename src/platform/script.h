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
    // engine resumes it at most once per frame until it ends, is stopped
    // through the handle, or its scene ends. An error raised inside ends that
    // sequence alone and is logged as "Exception in <script>.<sequence>: ...".
    // A helper's sequences run on its maker; with no engine at all nobody
    // would resume one, so it runs up to its first wait and is stopped there.
    SequenceHandle StartSequence(Sequence sequence);

    Node* node() const { return node_; }
    std::size_t runningSequences() const;

    // The engine running this script's scene, and its host's services; a
    // script made by another one reaches its maker's.
    EngineApi& engine() const;
    Services& services() const { return engine().services(); }

protected:
    // A script this one makes for its own use, with no node and no hooks.
    template <class T>
    std::unique_ptr<T> MakeHelper() {
        auto helper = std::make_unique<T>();
        static_cast<Script&>(*helper).maker_ = this;
        return helper;
    }

private:
    friend void Attach(Script& script, Node* node, EngineApi& engine, SequenceSite& sequences);

    Node* node_ = nullptr;
    EngineApi* engine_ = nullptr;
    SequenceSite* sequences_ = nullptr;
    Script* maker_ = nullptr;
};

// Engine side: places `script` on `node` of a scene that `engine` runs, its
// sequences run at `sequences`.
void Attach(Script& script, Node* node, EngineApi& engine, SequenceSite& sequences);

// Writes an error raised by a hook, handler, callback or sequence to the
// error log: "Exception in <where>: <what>".
void LogException(EngineApi& engine, std::string_view where, const std::exception_ptr& error);

}  // namespace platform
