#include "host/sim/call_record.h"

#include "host/sim/scenario.h"

namespace sim {

bool CallMatches(const std::string& call, const std::string& want) {
    if (!want.empty() && want.back() == '*') {
        return call.starts_with(std::string_view(want).substr(0, want.size() - 1));
    }
    return call == want;
}

std::string CallRecord::Since(std::size_t from) const {
    std::string s;
    for (std::size_t i = from; i < calls_.size(); ++i) {
        s += "\n    " + calls_[i];
    }
    return s.empty() ? " (none)" : s;
}

void CallRecord::ExpectLater(const std::string& want, const std::string& noun) {
    for (std::size_t i = cursor_; i < calls_.size(); ++i) {
        if (CallMatches(calls_[i], want)) {
            cursor_ = i + 1;
            return;
        }
    }
    throw ExpectationFailed("no " + noun + " call \"" + want +
                            "\" after the last one matched; calls since:" + Since(cursor_));
}

void CallRecord::ExpectNext(const std::string& want, const std::string& noun) {
    if (cursor_ < calls_.size() && CallMatches(calls_[cursor_], want)) {
        ++cursor_;
        return;
    }
    throw ExpectationFailed("the next " + noun + " call is not \"" + want +
                            "\"; calls since:" + Since(cursor_));
}

void CallRecord::ExpectNone(const std::string& want, const std::string& noun) const {
    for (std::size_t i = cursor_; i < calls_.size(); ++i) {
        if (CallMatches(calls_[i], want)) {
            throw ExpectationFailed(noun + " call \"" + calls_[i] + "\" was made");
        }
    }
}

void CallRecord::AddChecks(ScenarioRunner& runner, const std::string& noun) {
    const auto one = [noun](const ScenarioRunner::Args& a, const char* form) -> const std::string& {
        if (a.size() != 1) {
            throw ScenarioError("usage: expect " + std::string(form) +
                                " CALL (quote a call with blanks)");
        }
        return a[0];
    };
    runner.AddPrint(
        noun + "calls",
        [this](const ScenarioRunner::Args&) {
            std::string s;
            for (std::size_t i = from_; i < calls_.size(); ++i) {
                s += (s.empty() ? "" : "\n") + calls_[i];
            }
            return s;
        },
        0);
    const std::string later = noun + "call";
    const std::string next = noun + "next";
    const std::string none = "no" + noun + "call";
    runner.AddExpect(later, [this, noun, one, later](const ScenarioRunner::Args& a) {
        ExpectLater(one(a, later.c_str()), noun);
    });
    runner.AddExpect(next, [this, noun, one, next](const ScenarioRunner::Args& a) {
        ExpectNext(one(a, next.c_str()), noun);
    });
    runner.AddExpect(none, [this, noun, one, none](const ScenarioRunner::Args& a) {
        ExpectNone(one(a, none.c_str()), noun);
    });
}

}  // namespace sim
