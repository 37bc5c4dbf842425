#include "host/common/opener.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "support/temp_folder.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testsupport::TempFolder;

TEST(OpenerArguments, TheTargetIsOneArgumentAsItIs) {
    // Characters a shell would act on reach the opener untouched.
    const std::string tricky = "https://example.org/a b?x=1&y=$(reboot);`id`|cat 'q' \"r\"";

    EXPECT_THAT(host::OpenerArguments(tricky), ElementsAre("xdg-open", tricky));
    EXPECT_THAT(host::OpenerArguments(""), ElementsAre("xdg-open", ""));
}

// A stand-in opener that writes each argument it got on a line of its own.
std::string ArgumentWriter(const TempFolder& dir) {
    const std::string script = dir / "opener.sh";
    dir.Put("opener.sh", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                             (dir / "args.txt") + ".part\"\nmv \"" + (dir / "args.txt") +
                             ".part\" \"" + (dir / "args.txt") + "\"\n");
    ::chmod(script.c_str(), 0755);
    return script;
}

bool WaitFor(const std::function<bool()>& condition) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > give_up) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(Opener, PassesThePathAsOneArgumentWithNoShellInBetween) {
    TempFolder dir;
    host::Opener opener({}, ArgumentWriter(dir));
    const std::string path = dir / "2PlayerRevive ADDON; $(touch pwned) `id` *.mcaddon";

    opener.OpenFile(path);

    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(dir / "args.txt"); }));
    EXPECT_EQ(dir.Read("args.txt"), path + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
}

TEST(Opener, HandsOverAnAbsolutePath) {
    TempFolder dir;
    host::Opener opener({}, ArgumentWriter(dir));

    opener.OpenFile("-relative.mcpack");

    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(dir / "args.txt"); }));
    const std::string got = dir.Read("args.txt");
    EXPECT_EQ(got.front(), '/');
    EXPECT_TRUE(got.ends_with("/-relative.mcpack\n"));
}

TEST(Opener, ReapsItsProcesses) {
    host::Opener opener({}, "true");

    const pid_t pid = opener.OpenFile("/nothing");

    // A zombie still answers kill(pid, 0); a reaped process is gone.
    EXPECT_TRUE(WaitFor([&] { return ::kill(pid, 0) != 0 && errno == ESRCH; }));
}

// qemu-user runs posix_spawn's vfork as a plain fork, so a failed exec never
// reaches the parent: there a missing program is only seen when it is reaped.
constexpr bool kUnderEmulator = CATALOGUE_UNDER_EMULATOR;
constexpr const char* kEmulatorReason = "under qemu-user posix_spawn cannot report a failed exec";

TEST(Opener, SaysSoWhenTheOpenerIsMissing) {
    if (kUnderEmulator) {
        GTEST_SKIP() << kEmulatorReason;
    }
    host::Opener opener({}, "no-such-opener-program");

    EXPECT_THROW(opener.OpenFile("/data/x.mcpack"), std::runtime_error);

    // Thrown to the caller, who logs it; the failure is there for the notice.
    EXPECT_TRUE(opener.TakeErrors().empty());
    const auto failures = opener.TakeFailures();
    ASSERT_EQ(failures.size(), 1U);
    EXPECT_EQ(failures[0].kind, host::Opener::Kind::File);
    EXPECT_EQ(failures[0].target, "/data/x.mcpack");
}

// The opener's error lines once it has woken the loop `wanted` times (five
// seconds at most).
std::vector<std::string> ErrorsAfter(host::Opener& opener, const std::atomic<int>& wakes,
                                     int wanted) {
    WaitFor([&] { return wakes.load() >= wanted; });
    return opener.TakeErrors();
}

TEST(Opener, AnAddressOpenerThatCannotStartIsReportedAtOnce) {
    if (kUnderEmulator) {
        GTEST_SKIP() << kEmulatorReason;
    }
    host::Opener opener([] {}, "/nonexistent/opener-for-tests");

    opener.OpenAddress("https://example.org");

    EXPECT_THAT(opener.TakeErrors(),
                ElementsAre(HasSubstr("OpenURL: cannot start /nonexistent/opener-for-tests")));
    const auto failures = opener.TakeFailures();
    ASSERT_EQ(failures.size(), 1U);
    EXPECT_EQ(failures[0].kind, host::Opener::Kind::Address);
    EXPECT_EQ(failures[0].target, "https://example.org");
}

// The content opener ends long after the copy sequence that started it: its
// failure comes back to the main thread, which takes the line and logs it.
struct FailureCase {
    const char* name;
    host::Opener::Kind kind;
    const char* target;  // what the failure names
    const char* line;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class OpenerFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(OpenerFailure, IsReportedWithItsExitStatusAndWakesTheLoop) {
    std::atomic<int> wakes{0};
    host::Opener opener([&] { ++wakes; }, "false");

    switch (GetParam().kind) {
        case host::Opener::Kind::File: opener.OpenFile(GetParam().target); break;
        case host::Opener::Kind::Address: opener.OpenAddress(GetParam().target); break;
        case host::Opener::Kind::Folder: opener.ShowInFolder(GetParam().target); break;
    }

    EXPECT_THAT(ErrorsAfter(opener, wakes, 1), ElementsAre(GetParam().line));
    EXPECT_EQ(wakes.load(), 1);
    // The same failure, for the notice the host shows.
    const auto failures = opener.TakeFailures();
    ASSERT_EQ(failures.size(), 1U);
    EXPECT_EQ(failures[0].kind, GetParam().kind);
    EXPECT_EQ(failures[0].target, GetParam().target);
    EXPECT_TRUE(opener.TakeFailures().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Targets, OpenerFailure,
    testing::Values(
        FailureCase{"File", host::Opener::Kind::File, "/data/3Kit-PvP.mcworld",
                    "OpenContent: false could not open /data/3Kit-PvP.mcworld (exit status 1)"},
        FailureCase{"Address", host::Opener::Kind::Address, "market://details?id=org.example",
                    "OpenURL: false could not open market://details?id=org.example (exit "
                    "status 1)"},
        // The folder is opened; the failure names the file, for the notice.
        FailureCase{"Folder", host::Opener::Kind::Folder, "/data/3Kit-PvP.mcworld",
                    "ShowInFolder: false could not open /data (exit status 1)"}),
    [](const testing::TestParamInfo<FailureCase>& i) { return std::string(i.param.name); });

TEST(Opener, AnOpenerThatSucceedsLeavesNoLine) {
    std::atomic<int> wakes{0};
    host::Opener opener([&] { ++wakes; }, "true");

    const pid_t pid = opener.OpenFile("/x");
    opener.OpenAddress("https://example.org");
    ASSERT_TRUE(WaitFor([&] { return ::kill(pid, 0) != 0 && errno == ESRCH; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    EXPECT_TRUE(opener.TakeErrors().empty());
    EXPECT_TRUE(opener.TakeFailures().empty());
    EXPECT_EQ(wakes.load(), 0);
}

TEST(Opener, AGoneOpenerIsNotWokenByALateExit) {
    TempFolder dir;
    dir.Put("late.sh", "#!/bin/sh\nsleep 0.2\nexit 3\n");
    ::chmod((dir / "late.sh").c_str(), 0755);
    std::atomic<int> wakes{0};
    pid_t pid = 0;
    {
        host::Opener opener([&] { ++wakes; }, dir / "late.sh");
        pid = opener.OpenFile("/x");
    }

    ASSERT_TRUE(WaitFor([&] { return ::kill(pid, 0) != 0 && errno == ESRCH; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(wakes.load(), 0);
}

}  // namespace
