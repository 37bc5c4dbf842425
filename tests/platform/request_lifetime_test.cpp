#include <gtest/gtest.h>

#include "platform/files.h"
#include "support/recorder.h"

namespace {

struct Tally {
    const engine::Engine* engine = nullptr;
    int released = 0;
    bool finished = false;
    std::size_t logLinesAtRelease = 0;
};
Tally g_tally;

class CountingBackend final : public platform::RequestBackend {
public:
    ~CountingBackend() override {
        ++g_tally.released;
        g_tally.logLinesAtRelease = g_tally.engine->log().size();
    }
    bool done() const override { return g_tally.finished; }
    platform::RequestResult result() const override { return platform::RequestResult::Success; }
    const std::string& error() const override { return error_; }
    const platform::Content& content() const override { return content_; }

private:
    std::string error_;
    platform::BytesContent content_{"bytes"};
};

platform::FileRequest NewRequest() {
    return platform::FileRequest(std::make_unique<CountingBackend>());
}

class Reader : public platform::Script {
public:
    static void Describe(platform::ClassBuilder<Reader>& b) {
        b.Handler("Read", &Reader::Read).Handler("Load", &Reader::Load);
    }
    // 0: ends normally, 1: throws after the wait, 2: hands the request on, then ends.
    void Read(int how) { StartSequence(Sequence(how)); }
    void Load(int scene) { engine().LoadScene(scene); }

private:
    platform::Sequence Sequence(int how) {
        platform::FileRequest request = NewRequest();
        co_await platform::WaitFor(request);
        if (how == 1) {
            throw platform::FileError("Cannot write x: No space left on device");
        }
        if (how == 2) {
            platform::FileRequest moved = std::move(request);
            EXPECT_TRUE(moved.isDone());
            EXPECT_EQ(g_tally.released, 0);
        }
    }
};

const char* kReader = R"({"nodes": [{"id": "r", "scripts": [{"type": "Reader"}]}]})";
const char* kEmpty = R"({"nodes": [{"id": "empty"}]})";

class RequestLifetime : public testing::Test {
protected:
    RequestLifetime() : h({kReader, kEmpty}) {
        h.registry.Add<Reader>("Reader");
        g_tally = {};
        g_tally.engine = &h.engine();
    }
    void Call(int how) {
        h.engine().Queue(engine::input::Call{"Reader", "Read", std::to_string(how)});
        h.Frame();
    }

    testsupport::Harness h;
};

TEST_F(RequestLifetime, IsReleasedOnceWhenTheSequenceEnds) {
    h.Boot(0);
    h.Frame();
    Call(0);

    h.Frames(3);
    EXPECT_EQ(g_tally.released, 0);
    g_tally.finished = true;
    h.Frame();

    EXPECT_EQ(g_tally.released, 1);
    h.Frames(3);
    EXPECT_EQ(g_tally.released, 1);
}

TEST_F(RequestLifetime, IsReleasedOnceBeforeAnErrorGoesToTheLog) {
    h.Boot(0);
    h.Frame();
    Call(1);
    g_tally.finished = true;
    const std::size_t before = h.engine().log().size();

    h.Frame();

    EXPECT_EQ(g_tally.released, 1);
    EXPECT_EQ(g_tally.logLinesAtRelease, before);
    ASSERT_EQ(h.engine().log().size(), before + 1);
    EXPECT_EQ(h.engine().log().back().text,
              "Exception in Reader.Sequence: Cannot write x: No space left on device");
}

TEST_F(RequestLifetime, IsReleasedOnceWhenItsSceneGoesWhileItWaits) {
    h.Boot(0);
    h.Frame();
    Call(0);

    h.engine().Queue(engine::input::Call{"Reader", "Load", "1"});
    h.Frame();

    EXPECT_EQ(g_tally.released, 1);
    g_tally.finished = true;
    h.Frames(2);
    EXPECT_EQ(g_tally.released, 1);
}

TEST_F(RequestLifetime, IsReleasedOnceWhenMovedToAnotherOwner) {
    h.Boot(0);
    h.Frame();
    Call(2);
    g_tally.finished = true;

    h.Frame();

    EXPECT_EQ(g_tally.released, 1);
}

TEST(FileRequest, AnEmptyRequestCountsAsAFinishedFailure) {
    const platform::FileRequest empty;

    EXPECT_TRUE(empty.isDone());
    EXPECT_TRUE(empty.failed());
    EXPECT_EQ(empty.result(), platform::RequestResult::ConnectionError);
    EXPECT_THROW(static_cast<void>(empty.content()), std::logic_error);
}

}  // namespace
