#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/node.h"
#include "platform/sequence.h"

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

    // Engine side. Resumes the sequences whose wait is over; `halt` is asked
    // before each one, so nothing more runs once a scene load was requested.
    void StepSequences(std::int64_t frame, std::int64_t nowNanos,
                       const std::function<bool()>& halt);
    void StopAllSequences();
    // Read-only view of the sequences, for hosts that sleep until the next wait is due.
    void VisitSequences(const std::function<void(const Sequence&)>& visit) const;
    void AttachTo(Node* node) { node_ = node; }

private:
    static void RunGuarded(Sequence& sequence);

    Node* node_ = nullptr;
    std::vector<std::unique_ptr<Sequence>> sequences_;
};

// Writes an error raised by a hook, handler, callback or sequence to the
// error log: "<where>: <what>".
void LogException(std::string_view where, const std::exception_ptr& error);

}  // namespace platform
