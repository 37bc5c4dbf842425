#include "platform/services.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/ads.h"
#include "platform/analytics.h"
#include "platform/consent.h"
#include "platform/files.h"
#include "platform/gallery.h"
#include "platform/java.h"
#include "platform/registration.h"
#include "support/recorder.h"

namespace {

// A gallery that answers with its own name, to tell which one serves.
class NamedGallery final : public platform::Gallery {
public:
    explicit NamedGallery(std::string name) : name_(std::move(name)) {}
    platform::GalleryAccess SavePicture(const platform::Content&, std::string_view,
                                        std::string_view, Completion done) override {
        saved.push_back(name_);
        if (done) {
            done(true);
        }
        return platform::GalleryAccess::Granted;
    }
    static std::vector<std::string> saved;

private:
    std::string name_;
};
std::vector<std::string> NamedGallery::saved;

std::string Serving(const platform::Services& services) {
    NamedGallery::saved.clear();
    const platform::BytesContent picture("p");
    const auto access = services.gallery().SavePicture(picture, "album", "p.png", {});
    return access == platform::GalleryAccess::Denied ? "null" : NamedGallery::saved.at(0);
}

}  // namespace

TEST(ServiceScope, TheLatestLiveScopeServesWhateverOrderTheyEndIn) {
    platform::Services services;
    NamedGallery first("first");
    NamedGallery second("second");
    NamedGallery third("third");

    auto a = services.Provide(first);
    auto b = services.Provide(second);
    std::optional<platform::ServiceScope> c(services.Provide(third));
    EXPECT_EQ(Serving(services), "third");

    b.reset();  // out of order: the latest still serves
    EXPECT_EQ(Serving(services), "third");
    c.reset();
    EXPECT_EQ(Serving(services), "first");
    platform::ServiceScope moved = std::move(a);
    EXPECT_EQ(Serving(services), "first");
    moved.reset();
    EXPECT_EQ(Serving(services), "null");
}

TEST(ServiceScope, ScopesEndInReverseOrderAndTheTableNamesWhatIsMissing) {
    platform::Services services;
    NamedGallery gallery("g");
    {
        platform::ServiceScopes scopes;
        scopes.Add(services.Provide(gallery));
        EXPECT_EQ(services.Missing().size(), 5U);
    }

    EXPECT_EQ(services.Missing(), (std::vector<std::string>{
                                      "no advertising service installed",
                                      "no consent service installed",
                                      "no file service installed",
                                      "no Java bridge installed",
                                      "no gallery saver installed",
                                      "no analytics service installed",
                                  }));
}

// Each null service fails as the real one fails when it is unavailable.
TEST(NullServices, FailEveryOperationAndNeverSucceedQuietly) {
    const platform::Services none;

    platform::FileRequest read = none.files().Get("pictures/a.png");
    EXPECT_TRUE(read.isDone());
    EXPECT_TRUE(read.failed());
    EXPECT_EQ(read.error(), "no file service");
    EXPECT_THROW(none.files().WriteAllBytes("a", platform::BytesContent("x")), platform::FileError);
    EXPECT_FALSE(none.files().Exists("a"));

    EXPECT_THROW(none.java().FindClass("a.B"), platform::JavaError);
    EXPECT_THROW(none.java().CallStatic({}, "m", {}), platform::JavaError);

    bool called = false;
    bool savedFlag = true;
    EXPECT_EQ(none.gallery().SavePicture(platform::BytesContent("p"), "album", "p.png",
                                         [&](bool saved) {
                                             called = true;
                                             savedFlag = saved;
                                         }),
              platform::GalleryAccess::Denied);
    EXPECT_TRUE(called);
    EXPECT_FALSE(savedFlag);

    EXPECT_FALSE(none.ads().canShow(platform::AdType::Interstitial));
    EXPECT_FALSE(none.ads().show(platform::AdType::RewardedVideo, "p"));

    EXPECT_EQ(none.analytics().recordEvent("e"), platform::RecordStatus::AnalyticsDisabled);

    struct Listener : platform::ConsentInfoListener {
        void onConsentInfoUpdated(const platform::ConsentRecord&) override { answer = "updated"; }
        void onFailedToUpdateConsentInfo(const platform::ConsentError* e) override {
            answer = e == nullptr ? "failed" : "failed with a record";
        }
        std::string answer;
    } listener;
    none.consentManager().requestConsentInfoUpdate("key", &listener);
    EXPECT_EQ(listener.answer, "failed");
    EXPECT_EQ(none.consentManager().buildForm(nullptr), nullptr);
}

// A host that leaves a service out hears of it when it starts its first scene.
TEST(EngineServices, BootRefusesWhileAServiceIsMissingAndNamesEach) {
    platform::ScriptRegistry registry;
    engine::HostHooks hooks;
    testsupport::TempFolder dir("services");
    dir.Put("0.json", R"({"nodes": [{"id": "n"}]})");
    hooks.scenePath = [&](int) -> std::optional<std::string> { return dir / "0.json"; };
    engine::Engine engine(registry, hooks);
    NamedGallery gallery("g");
    const platform::ServiceScope scope = engine.services().Provide(gallery);

    EXPECT_FALSE(engine.Boot(0));
    EXPECT_EQ(engine.scene(), nullptr);
    ASSERT_EQ(engine.log().size(), 5U);
    EXPECT_TRUE(engine.log()[0].error);
    EXPECT_EQ(engine.log()[0].text, "no advertising service installed");
    EXPECT_EQ(engine.log()[4].text, "no analytics service installed");

    const platform::NullServices nulls(engine.services());
    EXPECT_TRUE(engine.Boot(0));
}

// A registration ends exactly once: when it goes, on reset, or when another
// is moved over it; a moved-from one ends nothing.
TEST(Registration, EndsOnceWhereverItGoes) {
    int ended = 0;
    const auto make = [&ended] { return platform::Registration([&ended] { ++ended; }); };

    {
        platform::Registration a = make();
        platform::Registration b = std::move(a);
        EXPECT_FALSE(a);  // NOLINT(bugprone-use-after-move): moved-from is empty
        EXPECT_EQ(ended, 0);
    }
    EXPECT_EQ(ended, 1);

    platform::Registration c = make();
    c = make();
    EXPECT_EQ(ended, 2);
    c.reset();
    c.reset();
    EXPECT_EQ(ended, 3);
}
