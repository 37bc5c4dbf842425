#include "host/common/callback_queue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

struct Listener {
    virtual ~Listener() = default;
};

class CallbackQueueTest : public testing::Test {
protected:
    // Runs the answers due by `now`, returning what ran since the last call.
    std::vector<std::string> At(std::int64_t now) {
        queue.Deliver(platform::NoEngine(), now, "test");
        return std::exchange(ran, {});
    }
    std::function<void()> Note(std::string name) {
        return [this, name = std::move(name)] { ran.push_back(name); };
    }

    host::CallbackQueue queue;
    std::vector<std::string> ran;
};

TEST_F(CallbackQueueTest, RunsWhatIsDueInOrderOfTimeThenOfQueueing) {
    queue.Add(20, Note("b at 20"));
    queue.Add(10, Note("a at 10"));
    queue.Add(20, Note("c at 20"));
    queue.Add(30, Note("d at 30"));

    EXPECT_EQ(queue.NextDue(), 10);
    EXPECT_THAT(At(25), ElementsAre("a at 10", "b at 20", "c at 20"));
    EXPECT_EQ(queue.NextDue(), 30);
    EXPECT_THAT(At(30), ElementsAre("d at 30"));
    EXPECT_EQ(queue.NextDue(), std::nullopt);
}

TEST_F(CallbackQueueTest, AnswersQueuedDuringADeliveryWaitForTheNext) {
    queue.Add(0, [this] {
        ran.emplace_back("first");
        queue.Add(0, Note("queued by first"));
    });

    EXPECT_THAT(At(5), ElementsAre("first"));
    EXPECT_THAT(At(5), ElementsAre("queued by first"));
    EXPECT_THAT(At(5), IsEmpty());
}

TEST_F(CallbackQueueTest, AForgottenListenerGetsNothingEvenWhenForgottenDuringADelivery) {
    Listener kept;
    Listener gone;
    queue.Push(&kept, [this, &gone] {
        ran.emplace_back("kept");
        queue.Forget(&gone);
    });
    queue.Push(&gone, Note("gone, due now"));
    queue.Push(&gone, Note("gone, due later"), 50);

    EXPECT_THAT(At(0), ElementsAre("kept"));
    EXPECT_EQ(queue.NextDue(), std::nullopt);
}

TEST_F(CallbackQueueTest, AnErrorEndsThatAnswerAlone) {
    queue.Add(0, [] { throw std::runtime_error("broken"); });
    queue.Add(0, Note("after"));

    EXPECT_THAT(At(0), ElementsAre("after"));
}

}  // namespace
