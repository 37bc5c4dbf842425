#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "host/sim/call_record.h"
#include "host/sim/sim_host.h"
#include "platform/java.h"

namespace sim {

// The Java bridge of the simulated host. Every call is recorded in order, as
// "FindClass(a.b.C) -> #1" or "CallStatic(#1, OpenContent, #3, $storage/x)".
// Every class exists and every object field holds an object unless the
// scenario makes it fail; string fields answer what the scenario sets (the
// send intent's two constants are there from the start).
class FakeJava final : public SimService, public platform::Java {
public:
    // Paths in call arguments are written short when `services` has the sim's files.
    explicit FakeJava(const platform::Services& services);
    ~FakeJava() override;

    void AddCommands(ScenarioRunner& runner) override;

    void SetString(std::string cls, std::string field, std::string value);
    // The next `times` uses (-1: every use) of `member` of class `cls` throw
    // JavaError. The member "class" is the class lookup itself.
    void Fail(std::string cls, std::string member, int times);

    CallRecord& record() { return record_; }
    // Handles handed out and not yet released.
    std::size_t liveHandles() const { return classes_.size() + objects_.size(); }

    // platform::Java
    platform::JavaRef FindClass(std::string_view qualifiedName) override;
    platform::JavaRef GetStaticObjectField(platform::JavaRef cls, std::string_view field) override;
    std::string GetStaticStringField(platform::JavaRef cls, std::string_view field) override;
    platform::JavaRef NewObject(platform::JavaRef cls, const platform::JavaArgs& args) override;
    void CallStatic(platform::JavaRef cls, std::string_view method,
                    const platform::JavaArgs& args) override;
    platform::JavaRef CallStaticObject(platform::JavaRef cls, std::string_view method,
                                       const platform::JavaArgs& args) override;
    void Call(platform::JavaRef object, std::string_view method,
              const platform::JavaArgs& args) override;
    platform::JavaRef CallObject(platform::JavaRef object, std::string_view method,
                                 const platform::JavaArgs& args) override;
    void Release(platform::JavaRef ref) noexcept override;

private:
    const platform::Services& services_;
    platform::JavaRef New();
    // The class name behind a class handle; throws for anything else.
    const std::string& ClassOf(platform::JavaRef cls) const;
    void Check(const std::string& cls, std::string_view member, const std::string& call,
               const char* exception);
    std::string Args(const platform::JavaArgs& args) const;

    CallRecord record_;
    std::uint64_t next_ = 1;
    std::map<std::uint64_t, std::string> classes_;  // handle -> class name
    std::set<std::uint64_t> objects_;
    std::map<std::pair<std::string, std::string>, std::string> strings_;
    std::map<std::pair<std::string, std::string>, int> failures_;
};

}  // namespace sim
