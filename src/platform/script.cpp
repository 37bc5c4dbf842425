#include "platform/script.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/engine.h"

namespace platform {

Script::~Script() = default;

void Attach(Script& script, Node* node, EngineApi& engine) {
    script.node_ = node;
    script.engine_ = &engine;
}

EngineApi& Script::engine() const {
    if (engine_ != nullptr) {
        return *engine_;
    }
    return maker_ != nullptr ? maker_->engine() : NoEngine();
}

void Script::RunGuarded(Sequence& sequence, std::int64_t frame, std::int64_t nowNanos) {
    try {
        sequence.Resume(frame, nowNanos);
    } catch (...) {
        LogException(engine(), "sequence", std::current_exception());
    }
}

void Script::StartSequence(Sequence sequence) {
    if (!sequence.valid()) {
        return;
    }
    auto owned = std::make_unique<Sequence>(std::move(sequence));
    Sequence* raw = owned.get();
    sequences_.push_back(std::move(owned));
    const EngineApi& e = engine();
    RunGuarded(*raw, e.frameIndex(), e.timeNanos());
}

std::size_t Script::runningSequences() const {
    return static_cast<std::size_t>(std::count_if(sequences_.begin(), sequences_.end(),
                                                  [](const auto& s) { return !s->done(); }));
}

void Script::StepSequences(std::int64_t frame, std::int64_t nowNanos,
                           const std::function<bool()>& halt) {
    // Sequences started during this pass begin waiting in this frame, so they
    // are not tested before the next one.
    const std::size_t count = sequences_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (halt && halt()) {
            break;
        }
        Sequence* s = sequences_[i].get();
        if (s->ReadyToResume(frame, nowNanos)) {
            RunGuarded(*s, frame, nowNanos);
        }
    }
    std::erase_if(sequences_, [](const auto& s) { return s->done(); });
}

void Script::StopAllSequences() {
    sequences_.clear();
}

void Script::VisitSequences(const std::function<void(const Sequence&)>& visit) const {
    for (const auto& s : sequences_) {
        visit(*s);
    }
}

void LogException(EngineApi& engine, std::string_view where, const std::exception_ptr& error) {
    std::string line = "Exception in ";
    line += where;
    line += ": ";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        line += e.what();
    } catch (...) {
        line += "unknown error";
    }
    engine.LogError(line);
}

}  // namespace platform
