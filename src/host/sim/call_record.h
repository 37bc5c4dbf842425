#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace sim {

class ScenarioRunner;

// The ordered calls that scripts made to one service fake, in a text form
// such as "cache(interstitial)", with a cursor for ordered checks.
class CallRecord {
public:
    void Add(std::string call) { calls_.push_back(std::move(call)); }
    const std::vector<std::string>& calls() const { return calls_; }
    // Later checks look only at calls made from now on.
    void Clear() { cursor_ = from_ = calls_.size(); }

    // Adds, for noun "ad": `print adcalls`, `expect adcall CALL` (a later call
    // equals CALL), `expect adnext CALL` (the very next one does) and
    // `expect noadcall CALL` (none after the cursor does). A CALL ending in `*`
    // matches calls starting with the rest.
    void AddChecks(ScenarioRunner& runner, const std::string& noun);

private:
    void ExpectLater(const std::string& want, const std::string& noun);
    void ExpectNext(const std::string& want, const std::string& noun);
    void ExpectNone(const std::string& want, const std::string& noun) const;
    std::string Since(std::size_t from) const;

    std::vector<std::string> calls_;
    std::size_t cursor_ = 0;  // ordered checks go on after this call
    std::size_t from_ = 0;    // `print` shows the calls from here
};

// "abc" matches "abc"; "ab*" matches anything starting with "ab".
bool CallMatches(const std::string& call, const std::string& want);

}  // namespace sim
