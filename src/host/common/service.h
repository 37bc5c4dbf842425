#pragma once

#include <cstdint>
#include <optional>

#include "platform/engine.h"

namespace host {

// An outside service as a host runs it: a sim fake or a desktop stand-in. Its
// answers wait until the engine's service-callback phase, where the host
// delivers those that are due.
class Service {
public:
    virtual ~Service() = default;

    // Delivers the answers due by `now` (engine time in nanoseconds) to the
    // scripts of `engine`, whose log takes an error an answer raises; true
    // when anything was delivered.
    virtual bool Deliver(platform::EngineApi& engine, std::int64_t now) = 0;
    // When the service next has something to deliver or to redraw, if ever.
    virtual std::optional<std::int64_t> NextDue() const { return std::nullopt; }
};

}  // namespace host
