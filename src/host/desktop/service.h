#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "host/desktop/layout.h"

namespace desktop {

class Canvas;

// The desktop host's clock in nanoseconds; the same origin as engine time.
using Clock = std::function<std::int64_t()>;

// A stand-in for an outside service. Its answers wait in a queue until the
// engine's service-callback phase; what it shows is drawn over the scene.
class Service {
public:
    virtual ~Service() = default;

    // Delivers the answers that are due; true when anything was delivered.
    virtual bool Deliver(std::int64_t now) = 0;
    // When the service next has something to deliver or to redraw, if ever.
    virtual std::optional<std::int64_t> NextDue() const = 0;

    virtual void Draw(Canvas& /*canvas*/, std::int64_t /*now*/) {}
    // A press at `p`; true when the service's overlay took it.
    virtual bool Press(Point /*p*/, std::int64_t /*now*/) { return false; }
    // The back key; true when the service's overlay took it.
    virtual bool Back(std::int64_t /*now*/) { return false; }
    // A number that changes whenever what Draw shows changes.
    virtual std::uint64_t Look(std::int64_t /*now*/) const { return 0; }
    // The pixel size of the window, for overlays placed in screen pixels.
    virtual void SetScreen(int /*width*/, int /*height*/) {}
};

// Answers queued by a service, each due at a time, delivered in order.
class AnswerQueue {
public:
    void Add(std::int64_t due, std::function<void()> answer);
    // Runs the answers due by `now` that were queued before this call.
    bool Deliver(std::int64_t now);
    std::optional<std::int64_t> NextDue() const;
    void Clear() { items_.clear(); }

private:
    struct Item {
        std::int64_t due;
        std::uint64_t order;
        std::function<void()> answer;
    };
    std::vector<Item> items_;
    std::uint64_t next_ = 0;
};

// Chance, repeatable from a seed.
class Chance {
public:
    explicit Chance(std::uint64_t seed) : engine_(seed) {}
    // True with probability `p`.
    bool Roll(double p);

private:
    std::mt19937_64 engine_;
};

inline std::int64_t Seconds(double s) {
    return static_cast<std::int64_t>(s * 1e9 + 0.5);
}

}  // namespace desktop
