#include "platform/script.h"

#include <exception>
#include <string>

#include "platform/engine.h"

namespace platform {

Script::~Script() = default;

void Attach(Script& script, Node* node, EngineApi& engine, SequenceSite& sequences) {
    script.node_ = node;
    script.engine_ = &engine;
    script.sequences_ = &sequences;
}

EngineApi& Script::engine() const {
    if (engine_ != nullptr) {
        return *engine_;
    }
    return maker_ != nullptr ? maker_->engine() : NoEngine();
}

SequenceHandle Script::StartSequence(Sequence sequence) {
    if (sequences_ != nullptr) {
        return sequences_->Run(std::move(sequence));
    }
    if (maker_ != nullptr) {
        return maker_->StartSequence(std::move(sequence));
    }
    try {
        sequence.Resume(0, 0);
    } catch (...) {
        LogException(NoEngine(), sequence.name(), std::current_exception());
    }
    return {};
}

std::size_t Script::runningSequences() const {
    return sequences_ != nullptr ? sequences_->running() : 0;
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
