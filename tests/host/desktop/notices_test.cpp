#include "host/desktop/notices.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "host/desktop/offscreen.h"
#include "host/standins/overlay_kit.h"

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

namespace {

// Pixels of a frame drawn at the layout's own size, one pixel a unit.
struct Frame {
    int x0 = 0;
    int y0 = 0;
    int w = 0;
    int h = 0;
    std::vector<platform::Color> pixels;

    const platform::Color& At(int x, int y) const {
        return pixels[static_cast<std::size_t>(y * w + x)];
    }
};

bool Same(const platform::Color& a, const platform::Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

Frame Read(const desktop::OffscreenRenderer& r, int x0, int y0, int w, int h) {
    Frame f{x0, y0, w, h, {}};
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            f.pixels.push_back(r.PixelAt(x, y).value_or(platform::Color{}));
        }
    }
    return f;
}

// The smallest part of `f` holding every pixel unlike `ground`.
Frame Inked(const Frame& f, const platform::Color& ground) {
    int left = f.w;
    int right = -1;
    int top = f.h;
    int bottom = -1;
    for (int y = 0; y < f.h; ++y) {
        for (int x = 0; x < f.w; ++x) {
            if (!Same(f.At(x, y), ground)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    Frame out{f.x0 + left, f.y0 + top, right - left + 1, bottom - top + 1, {}};
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            out.pixels.push_back(f.At(x, y));
        }
    }
    return out;
}

// Where `part` is found in `f` pixel for pixel.
bool Holds(const Frame& f, const Frame& part) {
    for (int y = 0; y + part.h <= f.h; ++y) {
        for (int x = 0; x + part.w <= f.w; ++x) {
            bool all = true;
            for (int py = 0; all && py < part.h; ++py) {
                for (int px = 0; all && px < part.w; ++px) {
                    all = Same(f.At(x + px, y + py), part.At(px, py));
                }
            }
            if (all) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

// The folder a file was saved in is what the notice is for: in a
// right-to-left notice it is still drawn whole, its "/" first and the full
// stop after it outside it, just as it is drawn alone.
TEST_F(Notices, DrawsThePathWholeAndInOrderInEveryDirection) {
    const std::string folder = "/srv/data/org.example.catalogue";
    desktop::OffscreenRenderer renderer(CATALOGUE_FIXTURES, desktop::FindFonts(CATALOGUE_BUILD_DIR),
                                        [](const std::string&) {});
    // The notice's body box (860 x 400 at y 230) in pixels of a 1080 x 1920 frame.
    const host::Box body{0.0F, 230.0F, 860.0F, 400.0F};
    const int x0 = 540 - 430;
    const int y0 = 960 - 230 - 200;
    ASSERT_TRUE(renderer.Render({}, 1080, 1920, [&](desktop::Canvas& c) {
        c.Fill(body, standins::kit::kCard);
        c.Text(body, folder, 42.0F, standins::kit::kInk, platform::TextAlign::Center, false);
    }));
    const Frame alone = Inked(Read(renderer, x0, y0, 860, 400), renderer.PixelAt(x0, y0).value());

    for (const platform::SystemLanguage language :
         {platform::SystemLanguage::English, platform::SystemLanguage::Arabic}) {
        notices_.Show({"No app here opens this file",
                       "{} was saved in {}. Open it with Minecraft to import it.",
                       {"a.mcpack", folder},
                       {}});
        ASSERT_TRUE(renderer.Render({}, 1080, 1920, [&](desktop::Canvas& c) {
            c.SetLanguage(language);
            notices_.Draw(c, now_);
        }));

        EXPECT_TRUE(Holds(Read(renderer, x0, y0, 860, 400), alone)) << platform::Name(language);
        // The marks that set the path apart are the drawing's alone.
        for (const desktop::DrawnText& t : renderer.texts()) {
            EXPECT_EQ(t.text.find("\u2068"), std::string::npos) << t.text;
            EXPECT_EQ(t.text.find("\u2069"), std::string::npos) << t.text;
        }
        notices_.Back(now_);
    }
}
