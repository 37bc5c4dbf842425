#include "host/desktop/url_opener.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

TEST(OpenerArguments, TheAddressIsOneArgumentAsItIs) {
    // Characters a shell would act on reach the opener untouched.
    const std::string tricky = "https://example.org/a b?x=1&y=$(reboot);`id`|cat 'q' \"r\"";

    EXPECT_THAT(desktop::OpenerArguments(tricky), ElementsAre("xdg-open", tricky));
    EXPECT_THAT(desktop::OpenerArguments(""), ElementsAre("xdg-open", ""));
}

// Waits for the opener's result, a second at most.
std::vector<std::string> ErrorsAfter(desktop::UrlOpener& opener, const std::atomic<int>& wakes,
                                     int wanted) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (wakes.load() < wanted && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return opener.TakeErrors();
}

TEST(UrlOpener, AnOpenerThatCannotStartIsReportedAtOnce) {
    desktop::UrlOpener opener([] {}, "/nonexistent/opener-for-tests");

    opener.Open("https://example.org");

    EXPECT_THAT(opener.TakeErrors(),
                ElementsAre(HasSubstr("OpenURL: cannot start /nonexistent/opener-for-tests")));
}

TEST(UrlOpener, AFailingOpenerIsReportedWithItsStatusAndWakesTheLoop) {
    std::atomic<int> wakes{0};
    desktop::UrlOpener opener([&] { ++wakes; }, "false");

    opener.Open("market://details?id=org.example");

    EXPECT_THAT(ErrorsAfter(opener, wakes, 1),
                ElementsAre("OpenURL: false could not open market://details?id=org.example "
                            "(exit status 1)"));
}

TEST(UrlOpener, AnOpenerThatSucceedsLeavesNoLine) {
    std::atomic<int> wakes{0};
    desktop::UrlOpener opener([&] { ++wakes; }, "true");

    opener.Open("https://example.org");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    EXPECT_TRUE(opener.TakeErrors().empty());
    EXPECT_EQ(wakes.load(), 0);
}

}  // namespace
