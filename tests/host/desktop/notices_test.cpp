#include "host/desktop/notices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"

namespace {

class Notices : public testing::Test {
protected:
    platform::ScriptRegistry registry_;
    engine::Engine engine_{registry_, engine::HostHooks{}};
    std::int64_t now_ = 0;
    desktop::HostNotices notices_{[this] { return now_; }};
    std::vector<std::string> done_;

    desktop::HostNotices::Notice Saved() {
        return {"No app here opens this file",
                "{} was saved in {}. Open it with Minecraft to import it.",
                {"a.mcpack", "/tmp"},
                {{"Show in folder", [this] { done_.push_back("folder"); }}, {"OK", {}}}};
    }
};

}  // namespace

TEST_F(Notices, AButtonRunsItsActionAndClosesTheNotice) {
    notices_.Show(Saved());
    const auto buttons = notices_.FocusTargets(now_);
    ASSERT_EQ(buttons.size(), 2U);
    EXPECT_TRUE(notices_.Covers(now_));
    const std::uint64_t look = notices_.Look(now_);

    // A press beside the buttons is taken and does nothing.
    EXPECT_TRUE(notices_.Press({0.0F, 500.0F}, now_));
    EXPECT_TRUE(notices_.showing());
    EXPECT_TRUE(notices_.Press({buttons[0].cx, buttons[0].cy}, now_));

    EXPECT_EQ(done_, std::vector<std::string>{"folder"});
    EXPECT_FALSE(notices_.showing());
    EXPECT_NE(notices_.Look(now_), look);
    EXPECT_FALSE(notices_.Press({buttons[0].cx, buttons[0].cy}, now_));
}

TEST_F(Notices, NoticesComeOneAfterAnotherAndTheBackKeyClosesEach) {
    notices_.Show(Saved());
    notices_.Show({"This address could not be opened", "{}", {"market://x"}, {}});

    EXPECT_TRUE(notices_.Back(now_));
    ASSERT_TRUE(notices_.showing());
    EXPECT_EQ(notices_.FocusTargets(now_).size(), 1U);  // an OK of its own
    EXPECT_TRUE(notices_.Back(now_));
    EXPECT_FALSE(notices_.showing());
    EXPECT_FALSE(notices_.Back(now_));
    EXPECT_TRUE(done_.empty());
}

TEST_F(Notices, AConfirmationGoesByItself) {
    notices_.Confirm("Link copied", 2.0);
    EXPECT_FALSE(notices_.Covers(now_));
    EXPECT_EQ(notices_.NextDue(), 2'000'000'000);
    const std::uint64_t look = notices_.Look(now_);

    now_ = 1'999'999'999;
    EXPECT_FALSE(notices_.Deliver(engine_, now_));
    now_ = 2'000'000'000;
    EXPECT_TRUE(notices_.Deliver(engine_, now_));

    EXPECT_NE(notices_.Look(now_), look);
    EXPECT_FALSE(notices_.NextDue());
}
