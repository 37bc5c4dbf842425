#include "host/common/layout.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using host::Box;
using host::LayoutTransform;
using host::Point;

struct ScaleCase {
    int width;
    int height;
    float scale;
    // Where the canvas's top-left corner lands, in pixels.
    float left;
    float top;
};

class LayoutScaling : public testing::TestWithParam<ScaleCase> {};

TEST_P(LayoutScaling, FitsTheWholeCanvasCentred) {
    const ScaleCase c = GetParam();
    const LayoutTransform t(c.width, c.height);

    const host::PixelRect canvas = t.ToPixels(host::CanvasBox());

    EXPECT_FLOAT_EQ(t.scale(), c.scale);
    EXPECT_FLOAT_EQ(canvas.x, c.left);
    EXPECT_FLOAT_EQ(canvas.y, c.top);
    EXPECT_FLOAT_EQ(canvas.w, 1080.0F * c.scale);
    EXPECT_FLOAT_EQ(canvas.h, 1920.0F * c.scale);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, LayoutScaling,
    testing::Values(ScaleCase{1080, 1920, 1.0F, 0.0F, 0.0F},     // the phone's own size
                    ScaleCase{540, 960, 0.5F, 0.0F, 0.0F},       // half
                    ScaleCase{1540, 960, 0.5F, 500.0F, 0.0F},    // wide: bars left and right
                    ScaleCase{540, 1460, 0.5F, 0.0F, 250.0F}));  // tall: bars above and below

TEST(LayoutTransform, YGrowsUpInLayoutAndDownInPixels) {
    const LayoutTransform t(540, 960);

    const host::PixelRect r = t.ToPixels(Box{100.0F, 200.0F, 40.0F, 20.0F});
    const Point back = t.ToLayout(r.x + r.w / 2, r.y + r.h / 2);

    EXPECT_FLOAT_EQ(r.x, 270.0F + (100.0F - 20.0F) * 0.5F);
    EXPECT_FLOAT_EQ(r.y, 480.0F - (200.0F + 10.0F) * 0.5F);
    EXPECT_FLOAT_EQ(back.x, 100.0F);
    EXPECT_FLOAT_EQ(back.y, 200.0F);
}

TEST(SmallestWindow, IsTheLeastThatDrawsTheSmallestTextAtTwelvePixels) {
    const host::WindowSize least = host::SmallestWindow();
    const auto font = [](int w, int h) {
        return host::kSmallestText * LayoutTransform(w, h).scale();
    };

    EXPECT_EQ(least.width, 309);
    EXPECT_EQ(least.height, 549);
    EXPECT_GE(font(least.width, least.height), 12.0F);
    // A pixel less either way, even with the other side to spare, is too small.
    EXPECT_LT(font(least.width - 1, 4000), 12.0F);
    EXPECT_LT(font(4000, least.height - 1), 12.0F);
}

// A small tree of nodes, owned here.
class Tree {
public:
    platform::Node& Add(const std::string& id, platform::Node* parent, Box box) {
        nodes_.push_back(std::make_unique<platform::Node>(id));
        platform::Node& n = *nodes_.back();
        n.rect = platform::Rect{{box.cx, box.cy, 0.0F}, box.w, box.h};
        if (parent != nullptr) {
            parent->AddChild(n);
        } else {
            roots_.push_back(&n);
        }
        return n;
    }
    std::vector<host::Placed> Placed() const { return host::PlaceNodes(roots_); }
    const std::vector<platform::Node*>& roots() const { return roots_; }

private:
    std::vector<std::unique_ptr<platform::Node>> nodes_;
    std::vector<platform::Node*> roots_;
};

TEST(PlaceNodes, ChildRectsAreRelativeToTheParentCentreAndBareNodesCoverTheirParent) {
    Tree t;
    platform::Node& panel = t.Add("panel", nullptr, Box{100.0F, -50.0F, 400.0F, 300.0F});
    t.Add("child", &panel, Box{10.0F, 20.0F, 50.0F, 60.0F});
    auto bare = std::make_unique<platform::Node>("bare");
    panel.AddChild(*bare);

    const auto placed = t.Placed();

    ASSERT_EQ(placed.size(), 3U);
    EXPECT_FLOAT_EQ(placed[1].box.cx, 110.0F);
    EXPECT_FLOAT_EQ(placed[1].box.cy, -30.0F);
    EXPECT_FLOAT_EQ(placed[2].box.w, 400.0F);
    EXPECT_FLOAT_EQ(placed[2].box.cy, -50.0F);
}

TEST(ButtonAt, TakesTheTopmostShownButtonUnderThePointer) {
    Tree t;
    platform::Node& back = t.Add("back", nullptr, Box{0, 0, 600, 600});
    back.button = true;
    platform::Node& front = t.Add("front", nullptr, Box{100, 0, 200, 200});
    front.button = true;
    platform::Node& hidden = t.Add("hidden", nullptr, Box{100, 0, 100, 100});
    hidden.button = true;
    hidden.SetActive(false);

    EXPECT_EQ(host::ButtonAt(t.Placed(), Point{100, 0}), &front);
    EXPECT_EQ(host::ButtonAt(t.Placed(), Point{-200, 0}), &back);
    EXPECT_EQ(host::ButtonAt(t.Placed(), Point{400, 0}), nullptr);
}

TEST(ButtonAt, APressOnAButtonsPictureOrLabelIsAPressOnTheButton) {
    Tree t;
    platform::Node& button = t.Add("button", nullptr, Box{0, 0, 400, 100});
    button.button = true;
    platform::Node& icon = t.Add("icon", &button, Box{-150, 0, 80, 80});
    icon.image = platform::ImagePart{};
    platform::Node& caption = t.Add("caption", &button, Box{0, 0, 1000, 100});
    caption.label = platform::LabelPart{};

    EXPECT_EQ(host::ButtonAt(t.Placed(), Point{-150, 0}), &button);
    EXPECT_EQ(host::ButtonAt(t.Placed(), Point{50, 0}), &button);
    // The label reaches past the button, but labels catch no presses.
    EXPECT_EQ(host::ButtonAt(t.Placed(), Point{450, 0}), nullptr);
}

TEST(ButtonAt, APictureDrawnOverAButtonTakesThePressAway) {
    Tree t;
    platform::Node& button = t.Add("button", nullptr, Box{0, 0, 400, 100});
    button.button = true;
    platform::Node& cover = t.Add("cover", nullptr, Box{0, 0, 1080, 1920});
    cover.image = platform::ImagePart{};

    EXPECT_EQ(host::ButtonAt(t.Placed(), Point{0, 0}), nullptr);

    cover.SetActive(false);

    EXPECT_EQ(host::ButtonAt(t.Placed(), Point{0, 0}), &button);
}

TEST(ButtonAt, ButtonsUnderAHiddenPanelAreNotThere) {
    Tree t;
    platform::Node& panel = t.Add("panel", nullptr, Box{0, 0, 1080, 1920});
    platform::Node& button = t.Add("button", &panel, Box{0, 0, 200, 200});
    button.button = true;

    panel.SetActive(false);

    EXPECT_EQ(host::ButtonAt(t.Placed(), Point{0, 0}), nullptr);
}

TEST(DragTargetAt, GoesUpToTheNearestNodeWithAScript) {
    Tree t;
    platform::Node& scroller = t.Add("scroller", nullptr, Box{0, 0, 800, 800});
    platform::Node& strip = t.Add("strip", &scroller, Box{0, 0, 2000, 300});
    t.Add("skin", &strip, Box{0, 0, 200, 300});
    const auto hasScripts = [&](const platform::Node& n) { return &n == &scroller; };

    EXPECT_EQ(host::DragTargetAt(t.Placed(), Point{0, 0}, hasScripts), &scroller);
    EXPECT_EQ(host::DragTargetAt(t.Placed(), Point{0, 600}, hasScripts), nullptr);
}

}  // namespace

// A box holds its edges and corners and nothing past them, on every side.
TEST(Box, ContainsItsEdgesAndNothingBeyond) {
    const Box box{100.0F, -50.0F, 300.0F, 200.0F};  // x from -50 to 250, y from -150 to 50
    struct Case {
        Point p;
        bool inside;
    };
    const Case cases[] = {
        {{-50.0F, -50.0F}, true},   {{250.0F, -50.0F}, true},   {{100.0F, -150.0F}, true},
        {{100.0F, 50.0F}, true},    {{-50.0F, -150.0F}, true},  {{250.0F, 50.0F}, true},
        {{-50.25F, -50.0F}, false}, {{250.25F, -50.0F}, false}, {{100.0F, -150.25F}, false},
        {{100.0F, 50.25F}, false},  {{250.25F, 50.25F}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(box.Contains(c.p), c.inside) << c.p.x << ", " << c.p.y;
    }
}
