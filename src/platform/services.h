#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/registration.h"

namespace platform {

class Ads;
class Analytics;
class ConsentManager;
class Files;
class Gallery;
class Java;

// One service provided to a services table; it serves until this goes.
// Scopes may be nested and may end in any order: the latest one still alive
// serves.
using ServiceScope = Registration;

// Scopes that end in reverse order of their making, when this goes or on clear().
class ServiceScopes {
public:
    ServiceScopes() = default;
    ServiceScopes(const ServiceScopes&) = delete;
    ServiceScopes& operator=(const ServiceScopes&) = delete;
    ~ServiceScopes() { clear(); }

    void Add(ServiceScope scope) { scopes_.push_back(std::move(scope)); }
    void clear() noexcept {
        while (!scopes_.empty()) {
            scopes_.pop_back();
        }
    }

private:
    std::vector<ServiceScope> scopes_;
};

// The outside services of one engine, filled by the host that runs it. A
// slot nobody provides answers with the null service of its kind, which fails
// every operation the way the real one fails when it is unavailable; the
// engine refuses to start a scene while a slot is empty, so that is only ever
// reached by a script that runs under no engine.
class Services {
public:
    Services() = default;
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;
    ~Services() = default;

    Ads& ads() const;
    ConsentManager& consentManager() const;
    Files& files() const;
    Java& java() const;
    Gallery& gallery() const;
    Analytics& analytics() const;

    // The host's side.
    ServiceScope Provide(Ads& service) { return Push(kAds, &service); }
    ServiceScope Provide(ConsentManager& service) { return Push(kConsent, &service); }
    ServiceScope Provide(Files& service) { return Push(kFiles, &service); }
    ServiceScope Provide(Java& service) { return Push(kJava, &service); }
    ServiceScope Provide(Gallery& service) { return Push(kGallery, &service); }
    ServiceScope Provide(Analytics& service) { return Push(kAnalytics, &service); }

    // "no advertising service installed", one line per slot nobody provides.
    std::vector<std::string> Missing() const;

private:
    enum Slot : std::size_t { kAds, kConsent, kFiles, kJava, kGallery, kAnalytics, kSlots };
    struct Entry {
        std::uint64_t id = 0;
        void* service = nullptr;
    };

    ServiceScope Push(Slot slot, void* service);
    void Remove(std::size_t slot, std::uint64_t id) noexcept;
    void* Top(Slot slot) const;

    std::array<std::vector<Entry>, kSlots> slots_;
    std::uint64_t nextId_ = 1;
};

// Every null service, for a host that runs scenes needing none of the
// services (the engine's own tests, benchmarks).
class NullServices {
public:
    explicit NullServices(Services& table);

private:
    ServiceScopes scopes_;
};

}  // namespace platform
