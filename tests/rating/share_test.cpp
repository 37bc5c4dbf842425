#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "config/doduvezer.h"
#include "platform/java.h"
#include "support/app_host.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testsupport::SceneHost;

namespace {

// A bridge that writes each call as text, hands out numbered handles, and
// can throw at the Nth call.
class RecordingJava final : public platform::Java {
public:
    // Serves the host's scripts in place of its bridge while it lives.
    explicit RecordingJava(platform::Services& services) : scope_(services.Provide(*this)) {}

    std::vector<std::string> calls;
    std::map<std::uint64_t, int> releases;  // handle -> times released
    std::uint64_t handed = 0;
    std::optional<std::size_t> throwAt;  // index into calls

    platform::JavaRef FindClass(std::string_view name) override {
        Note("FindClass " + std::string(name));
        return Next();
    }
    platform::JavaRef GetStaticObjectField(platform::JavaRef cls, std::string_view f) override {
        Note("GetStaticObjectField " + Ref(cls) + " " + std::string(f));
        return Next();
    }
    std::string GetStaticStringField(platform::JavaRef cls, std::string_view f) override {
        Note("GetStaticStringField " + Ref(cls) + " " + std::string(f));
        return f == "ACTION_SEND" ? "android.intent.action.SEND" : "android.intent.extra.TEXT";
    }
    platform::JavaRef NewObject(platform::JavaRef cls, const platform::JavaArgs& args) override {
        Note("NewObject " + Ref(cls) + Args(args));
        return Next();
    }
    void CallStatic(platform::JavaRef cls, std::string_view m,
                    const platform::JavaArgs& args) override {
        Note("CallStatic " + Ref(cls) + " " + std::string(m) + Args(args));
    }
    platform::JavaRef CallStaticObject(platform::JavaRef cls, std::string_view m,
                                       const platform::JavaArgs& args) override {
        Note("CallStaticObject " + Ref(cls) + " " + std::string(m) + Args(args));
        return Next();
    }
    void Call(platform::JavaRef obj, std::string_view m, const platform::JavaArgs& args) override {
        Note("Call " + Ref(obj) + " " + std::string(m) + Args(args));
    }
    platform::JavaRef CallObject(platform::JavaRef obj, std::string_view m,
                                 const platform::JavaArgs& args) override {
        Note("CallObject " + Ref(obj) + " " + std::string(m) + Args(args));
        return Next();
    }
    void Release(platform::JavaRef ref) noexcept override { ++releases[ref.id]; }

private:
    void Note(std::string call) {
        calls.push_back(std::move(call));
        if (throwAt && calls.size() - 1 == *throwAt) {
            throw platform::JavaError("no such method");
        }
    }
    platform::JavaRef Next() { return platform::JavaRef{++handed}; }
    static std::string Ref(platform::JavaRef r) { return "#" + std::to_string(r.id); }
    static std::string Args(const platform::JavaArgs& args) {
        std::string s = "(";
        for (const auto& a : args) {
            s += s.size() > 1 ? ", " : "";
            if (const auto* t = std::get_if<std::string>(&a)) {
                s += "\"" + *t + "\"";
            } else if (const auto* r = std::get_if<platform::JavaRef>(&a)) {
                s += Ref(*r);
            } else if (const auto* b = std::get_if<bool>(&a)) {
                s += *b ? "true" : "false";
            } else {
                s += std::to_string(std::get<int>(a));
            }
        }
        return s + ")";
    }

    platform::ServiceScope scope_;
};

const char* kShareScene = R"({"nodes": [
  {"id": "share", "scripts": [{"type": "Share"}, {"type": "OpenPolicy"}],
   "onClick": [{"script": "Share", "handler": "OnShareClicked"}]},
  {"id": "policy", "onClick": [{"script": "OpenPolicy", "handler": "Click"}]}
]})";

std::vector<std::string> ShareCalls(std::uint64_t base) {
    auto h = [base](std::uint64_t n) { return "#" + std::to_string(base + n); };
    return {
        "FindClass android.content.Intent",
        "FindClass org.catalogue.engine.Player",
        "NewObject " + h(1) + "()",
        "GetStaticStringField " + h(1) + " ACTION_SEND",
        "Call " + h(3) + " setAction(\"android.intent.action.SEND\")",
        "GetStaticStringField " + h(1) + " EXTRA_TEXT",
        "Call " + h(3) +
            " putExtra(\"android.intent.extra.TEXT\", "
            "\"market://details?id=org.example.catalogue\")",
        "Call " + h(3) + " setType(\"text/plain\")",
        "GetStaticObjectField " + h(2) + " foregroundActivity",
        "CallStaticObject " + h(1) + " createChooser(" + h(3) + ", \"Share\")",
        "Call " + h(4) + " startActivity(" + h(5) + ")",
    };
}

}  // namespace

TEST(Share, EveryPressMakesTheWholeCallChainAndReleasesEachHandleOnce) {
    SceneHost h;
    h.Load(kShareScene);
    h.host().RunFrame();
    RecordingJava java(h.engine().services());

    h.Tap("share");
    const auto first = java.calls;
    java.calls.clear();
    h.Tap("share");

    EXPECT_EQ(first, ShareCalls(0));
    EXPECT_EQ(java.calls, ShareCalls(5));
    EXPECT_EQ(java.handed, 10U);
    for (std::uint64_t id = 1; id <= 10; ++id) {
        EXPECT_EQ(java.releases[id], 1) << "handle #" << id;
    }
    EXPECT_THAT(h.engine().log(), IsEmpty());
}

// A bridge error at any step ends the press: nothing after it is called, every
// handle taken so far is released exactly once, and the error is logged.
class ShareFailure : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ShareFailure, EndsThePressAndReleasesWhatItTook) {
    SceneHost h;
    h.Load(kShareScene);
    h.host().RunFrame();
    RecordingJava java(h.engine().services());
    java.throwAt = GetParam();

    h.Tap("share");

    EXPECT_EQ(java.calls.size(), GetParam() + 1);
    for (std::uint64_t id = 1; id <= java.handed; ++id) {
        EXPECT_EQ(java.releases[id], 1) << "handle #" << id;
    }
    EXPECT_EQ(java.releases.size(), java.handed);
    ASSERT_EQ(h.engine().log().size(), 1U);
    EXPECT_TRUE(h.engine().log()[0].error);
    EXPECT_EQ(h.engine().log()[0].text, "Exception in Share.OnShareClicked: no such method");

    java.throwAt.reset();
    java.calls.clear();
    h.Tap("share");
    EXPECT_EQ(java.calls.size(), ShareCalls(0).size());
}

INSTANTIATE_TEST_SUITE_P(EachStep, ShareFailure, ::testing::Range<std::size_t>(0, 11));

TEST(OpenPolicy, OpensTheConfiguredAddressUnchanged) {
    SceneHost h;
    h.Load(kShareScene);
    h.host().RunFrame();

    h.Tap("policy");
    h.Tap("policy");

    EXPECT_THAT(h.host().openedUrls, ElementsAre(std::string(doduvezer::privacyPolicyURL),
                                                 std::string(doduvezer::privacyPolicyURL)));
}
