/*
 * Feeds hand-made SDL events to a WindowInput and checks what comes out at the far end: taps noted
 * by a script, drags, focus moves and the flags handed back to the host. The fixture installs a
 * small scene in a real engine and puts one overlay, steered by the test, above it. Notes() and
 * TakeDrags() run a frame before they read, so that what was sent has been carried out. The
 * scripts write to two lists that outlive a test, the journal and Drags(), which SetUp() therefore
 * clears. The last two tests drive a KeyRouter without a WindowInput.
 */
#include "host/desktop/window_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/scene_loader.h"
#include "host/desktop/key_router.h"
#include "host/desktop/notices.h"
#include "support/recorder.h"

namespace {

// Drags as the script on the list gets them.
std::vector<std::string>& Drags() {
    // The engine makes the DragNote from the scene text, so a test holds no pointer to it and
    // reads its drags from this list outside the script. It lives as long as the process, so a
    // test that did not clear it would see the drags of the one before.
    static std::vector<std::string> d;
    return d;
}

// Turns drag events into lines a test can compare: "begin" when a drag starts, then one "dx dy"
// line for a move. A drag that moves once thus reads {"begin", "8 9"}.
class DragNote : public platform::Script {
public:
    static void Describe(platform::ClassBuilder<DragNote>& /*b*/) {}
    void OnBeginDrag(const platform::PointerEvent& /*e*/) override { Drags().push_back("begin"); }
    // The casts cut the fraction off, so the expected lines hold whole numbers. A positive dy is a
    // move up the screen, against the direction of SDL's y.
    void OnDrag(const platform::PointerEvent& e) override {
        Drags().push_back(std::to_string(static_cast<int>(e.dx)) + " " +
                          std::to_string(static_cast<int>(e.dy)));
    }
};

// On the 1080 x 1920 pixel canvas, layout (0, 0) is pixel (540, 960). Two
// buttons in a row at the top, a list with a script below them; the script
// that takes the buttons' presses sits in a corner, so that the buttons are
// no drag target.
constexpr const char* kScene = R"({"nodes": [
    {"id": "left", "rect": {"x": -200, "y": 500, "w": 300, "h": 150}, "image": {"color": "#FFF"},
     "onClick": [{"script": "Recorder", "handler": "Note", "arg": 1}]},
    {"id": "right", "rect": {"x": 200, "y": 500, "w": 300, "h": 150}, "image": {"color": "#FFF"},
     "onClick": [{"script": "Recorder", "handler": "Note", "arg": 2}]},
    {"id": "list", "rect": {"x": 0, "y": -300, "w": 800, "h": 600}, "image": {"color": "#000"},
     "scripts": [{"type": "DragNote"}]},
    {"id": "host", "rect": {"x": -500, "y": -900, "w": 10, "h": 10},
     "scripts": [{"type": "Recorder"}]}]})";

// Another page: "first" comes first in reading order, though built second.
constexpr const char* kPage = R"({"nodes": [
    {"id": "second", "rect": {"x": 0, "y": 0, "w": 300, "h": 150}, "image": {"color": "#FFF"},
     "onClick": [{"script": "Recorder", "handler": "Note", "arg": 4}]},
    {"id": "first", "rect": {"x": 0, "y": 400, "w": 300, "h": 150}, "image": {"color": "#FFF"},
     "onClick": [{"script": "Recorder", "handler": "Note", "arg": 3}]},
    {"id": "host", "rect": {"x": -500, "y": -900, "w": 10, "h": 10},
     "scripts": [{"type": "Recorder"}]}]})";

// Layout y grows upwards and pixel y downwards, so the left button's centre (-200, 500) is 540 -
// 200 = 340 and 960 - 500 = 460. It reaches 150 pixels to the sides and 75 up and down: x from 190
// to 490, y from 385 to 535. The right button has the same height and runs from x 590 to 890.
constexpr float kLeftX = 340;  // pixels of the left button's centre
constexpr float kRightX = 740;
constexpr float kTopY = 460;
// The list's centre (0, -300) is 960 + 300 = 1260 pixels down. It covers x from 140 to 940 and y
// from 960 to 1560, clear of both buttons.
constexpr float kListX = 540;  // and of the list's
constexpr float kListY = 1260;

// An overlay with buttons of its own, that says what it was asked.
class Sheet : public standins::StandIn {
public:
    // Decides two things at once: what Covers() says, and whether Press() claims the press it is
    // given. A test that sets it must also fill boxes if the focus is to find something on the
    // sheet.
    bool covers = false;
    bool takesBack = false;
    // A box is a centre and a size in layout units: {0, 885, 1080, 150} reaches up to 885 + 75 =
    // 960, the top edge of the canvas.
    std::vector<host::Box> boxes;
    // An index into boxes, not a position. Nothing here checks it against the size of boxes; one
    // test makes use of that.
    std::optional<std::size_t> defaultFocus;
    // The calls in the order they came, so a test can tell a press that was not offered to the
    // sheet from one it was offered and let through.
    std::vector<std::string> asked;

    // The sheet has no work of its own and no time at which it falls due; it changes when a test
    // writes its fields.
    bool Deliver(platform::EngineApi& /*engine*/, std::int64_t /*now*/) override { return false; }
    std::optional<std::int64_t> NextDue() const override { return std::nullopt; }
    // The point comes in layout units, not pixels: a click at pixel (340, 460) is noted as "press
    // -200 500".
    bool Press(host::Point p, std::int64_t /*now*/) override {
        asked.push_back("press " + std::to_string(static_cast<int>(p.x)) + " " +
                        std::to_string(static_cast<int>(p.y)));
        // False lets the press go on to the scene below; the press has been noted either way.
        return covers;
    }
    bool Back(std::int64_t /*now*/) override {
        asked.emplace_back("back");
        return takesBack;
    }
    // The boxes are handed out in the order the test listed them. While the sheet covers the
    // scene, Tab follows that order, even where it runs from right to left.
    std::vector<host::Box> FocusTargets(std::int64_t /*now*/) const override { return boxes; }
    std::optional<std::size_t> DefaultFocus(std::int64_t /*now*/) const override {
        return defaultFocus;
    }
    bool Covers(std::int64_t /*now*/) const override { return covers; }
};

// SDL marks the key-down events of a held key with a nonzero repeat, so repeat = 1 stands for a
// key kept down and not for a second press.
SDL_Event Key(SDL_Keycode key, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    return e;
}

// SDL's mouse events carry whole window points, so fractions are cut. Coordinates halved for a
// scaled case must come out whole, as 740 / 2 = 370 does, or the click lands a little off.
SDL_Event Button(Uint32 type, float x, float y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = static_cast<Sint32>(x);
    e.button.y = static_cast<Sint32>(y);
    return e;
}

// The state holds the mouse buttons that are down during the move. The default is a move with the
// left button held; 0 is plain hovering.
SDL_Event Motion(float x, float y, Uint32 state = SDL_BUTTON_LMASK) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.state = state;
    e.motion.x = static_cast<Sint32>(x);
    e.motion.y = static_cast<Sint32>(y);
    return e;
}

SDL_Event Window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

SDL_Event OfType(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

class WindowInputTest : public testing::Test {
protected:
    // The script types are registered before the scene is loaded, because kScene names them. The
    // journal and the drags are cleared first, so that lines of an earlier test are not counted in
    // this one.
    void SetUp() override {
        testsupport::Journal().clear();
        Drags().clear();
        registry_.Add<testsupport::Recorder>("Recorder");
        registry_.Add<DragNote>("DragNote");
        engine_.Install(engine::LoadSceneText(kScene, "input.json", registry_));
        engine_.Frame(0);  // the start hooks
        overlays_ = {&sheet_};
    }

    // Another page comes, and the frame draws it.
    void OpenPage() {
        engine_.Install(engine::LoadSceneText(kPage, "page.json", registry_));
        engine_.Frame(16'666'667);
        // No host loop runs in a test, so the focus is placed by hand, after the frame that shows
        // the new page.
        keys_.PlaceFocus();
    }
    // With the default scale a window point is one pixel, so the pixel constants above can be sent
    // as they are.
    desktop::EventResult Send(const SDL_Event& e, desktop::PixelScale scale = {}) {
        return input_.Handle(e, scale);
    }
    void Click(float x, float y) {
        Send(Button(SDL_MOUSEBUTTONDOWN, x, y));
        Send(Button(SDL_MOUSEBUTTONUP, x, y));
    }
    // The notes the buttons' handler took in the next frame.
    std::vector<std::string> Notes() {
        // Emptied before the frame, not after, so that the list returned holds what this one frame
        // brought and a second call does not report a tap twice.
        testsupport::Journal().clear();
        engine_.Frame(16'666'667);
        std::vector<std::string> notes;
        for (const std::string& line : testsupport::Journal()) {
            // The journal can hold other lines than those of the handler; a handler's line names
            // node, handler and argument, as in "host.Note1".
            if (line.find(".Note") != std::string::npos) {
                notes.push_back(line);
            }
        }
        return notes;
    }
    std::vector<std::string> TakeDrags() {
        engine_.Frame(16'666'667);
        // Copied before the clearing, since Drags() hands out a reference to the list itself.
        std::vector<std::string> d = Drags();
        Drags().clear();
        return d;
    }

    platform::ScriptRegistry registry_;
    // The members are built in the order they are declared, and these need one another: the engine
    // takes the registry, keys_ takes the engine, and input_ takes keys_. Moving one up would hand
    // out an object that is not built yet.
    engine::Engine engine_{registry_, engine::HostHooks{}};
    std::int64_t now_ = 0;
    Sheet sheet_;
    // Still empty when keys_ and input_ are built; SetUp() puts the sheet in later. The tests
    // expect the sheet to be asked, so both must look at this vector and not at a copy made at the
    // start.
    std::vector<standins::StandIn*> overlays_;
    desktop::KeyRouter keys_{engine_, overlays_, [this] { return now_; }};
    desktop::WindowInput input_{engine_, overlays_, keys_, [this] { return now_; }};
};

}  // namespace

TEST_F(WindowInputTest, AClickTapsTheButtonItBeganAndEndedOn) {
    struct Case {
        const char* what;
        float downX, downY, upX, upY;
        Uint8 button;
        desktop::PixelScale scale;
        std::vector<std::string> notes;
    };
    // A click needs its down and its up on the same button. The second row lets go 100 pixels
    // right and 50 down, at (840, 510), still on the right button. With scale {2, 2} the window
    // point (370, 230) is pixel (740, 460), the right button's centre; unscaled it stays at y 230,
    // above the button's top edge at 385.
    const Case cases[] = {
        {"on one button", kLeftX, kTopY, kLeftX, kTopY, SDL_BUTTON_LEFT, {}, {"host.Note1"}},
        {"the other",
         kRightX,
         kTopY,
         kRightX + 100,
         kTopY + 50,
         SDL_BUTTON_LEFT,
         {},
         {"host.Note2"}},
        {"let go on another button", kLeftX, kTopY, kRightX, kTopY, SDL_BUTTON_LEFT, {}, {}},
        {"let go beside it", kLeftX, kTopY, kLeftX, kTopY + 200, SDL_BUTTON_LEFT, {}, {}},
        {"the right mouse button", kLeftX, kTopY, kLeftX, kTopY, SDL_BUTTON_RIGHT, {}, {}},
        // Window points at half the renderer's pixels.
        {"scaled",
         kRightX / 2,
         kTopY / 2,
         kRightX / 2,
         kTopY / 2,
         SDL_BUTTON_LEFT,
         {2, 2},
         {"host.Note2"}},
        {"scaled in x only",
         kLeftX / 2,
         kTopY,
         kLeftX / 2,
         kTopY,
         SDL_BUTTON_LEFT,
         {2, 1},
         {"host.Note1"}},
        {"not scaled", kRightX / 2, kTopY / 2, kRightX / 2, kTopY / 2, SDL_BUTTON_LEFT, {}, {}},
    };
    // The rows share one fixture. An up closes the press of its row, and Notes() starts from an
    // empty journal, so a row does not see the taps of the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);

        Send(Button(SDL_MOUSEBUTTONDOWN, c.downX, c.downY, c.button), c.scale);
        Send(Button(SDL_MOUSEBUTTONUP, c.upX, c.upY, c.button), c.scale);

        EXPECT_EQ(Notes(), c.notes);
    }
}

TEST_F(WindowInputTest, APressTellsThePointerIsDownAndAClickFromAGoneSceneTapsNothing) {
    Send(Button(SDL_MOUSEBUTTONDOWN, kLeftX, kTopY));
    EXPECT_TRUE(engine_.pointerPressed());
    // Stands for a scene change between down and up. The press must be forgotten here, or the up
    // would tap whatever the new scene has in that place.
    input_.SceneChanged();
    Send(Button(SDL_MOUSEBUTTONUP, kLeftX, kTopY));

    EXPECT_TRUE(Notes().empty());
    Send(Button(SDL_MOUSEBUTTONUP, kLeftX, kTopY));  // no press to end
    EXPECT_TRUE(Notes().empty());
}

TEST_F(WindowInputTest, APressMovedPastTwelvePixelsDragsInScreenPixelsWithYUp) {
    Send(Button(SDL_MOUSEBUTTONDOWN, kListX, kListY));
    // The distance is measured in a straight line: the square root of 7 x 7 + 9 x 9 = 130 is 11.4,
    // within twelve.
    Send(Motion(kListX + 7, kListY - 9));  // 11.4 pixels: still a press
    EXPECT_TRUE(TakeDrags().empty());

    Send(Motion(kListX + 8, kListY - 9));  // 12.04
    // The first drag carries the whole way from the press, not just the last pixel: 8 to the right
    // and 9 up.
    EXPECT_EQ(TakeDrags(), (std::vector<std::string>{"begin", "8 9"}));
    Send(Motion(kListX + 8, kListY - 4));  // any move once dragging, from the last place
    // Pixel y went from 9 above the press to 4 above it, five pixels down, which is -5 with y up.
    // Five is under twelve, but the threshold counts just for the start of a drag.
    EXPECT_EQ(TakeDrags(), (std::vector<std::string>{"0 -5"}));
    // No up was sent, yet a move whose state shows no button held ends the dragging and asks for
    // no frame.
    const desktop::EventResult hover = Send(Motion(kListX, kListY, 0));
    EXPECT_FALSE(hover.frameWanted);
    EXPECT_TRUE(TakeDrags().empty());
}

TEST_F(WindowInputTest, ADragIsNoClickAndAMoveWithoutAPressOrOffTheListDragsNothing) {
    Send(Button(SDL_MOUSEBUTTONDOWN, kLeftX, kTopY));  // no script under it: no drag
    // Forty pixels are well past the threshold. The press still counts as a click, since nothing
    // under it takes drags and the up comes on the button it began on.
    Send(Motion(kLeftX + 40, kTopY));
    Send(Button(SDL_MOUSEBUTTONUP, kLeftX, kTopY));
    EXPECT_EQ(Notes(), std::vector<std::string>{"host.Note1"});
    EXPECT_TRUE(TakeDrags().empty());

    Send(Motion(kListX + 40, kListY));
    EXPECT_TRUE(TakeDrags().empty());

    Send(Button(SDL_MOUSEBUTTONDOWN, kListX, kListY));
    Send(Motion(kListX, kListY - 100));
    Send(Button(SDL_MOUSEBUTTONUP, kListX, kListY - 100));
    EXPECT_EQ(TakeDrags(), (std::vector<std::string>{"begin", "0 100"}));
    EXPECT_TRUE(Notes().empty());
}

TEST_F(WindowInputTest, TheWheelDragsWhatIsUnderThePointerFortyPixelsANotch) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.preciseY = 1.5F;
    e.wheel.mouseX = static_cast<Sint32>(kListX / 2);
    e.wheel.mouseY = static_cast<Sint32>(kListY / 2);

    // One and a half notches of forty pixels make 60. The mouse position is in window points like
    // that of a click, so it is scaled too: (270, 630) becomes (540, 1260), the list's centre.
    Send(e, {2, 2});
    EXPECT_EQ(TakeDrags(), (std::vector<std::string>{"begin", "0 60"}));

    // Now the pointer is at pixel (540, 460), in the gap between the two buttons, where no script
    // takes a drag.
    e.wheel.mouseY = static_cast<Sint32>(kTopY / 2);
    Send(e, {2, 2});
    EXPECT_TRUE(TakeDrags().empty());
}

TEST_F(WindowInputTest, WindowEventsAskTheHostForWhatTheyNeed) {
    struct Case {
        const char* what;
        SDL_Event event;
        bool quit, resized, redraw, drawingLost, screenshot, frameWanted;
    };
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The rows run in this order on one fixture: Enter must come before Tab, which would leave a
    // button focused for it to press. Hovering is the one row that wants no frame. After either
    // reset SDL says that the contents of render targets are gone, hence drawingLost beside
    // redraw. A held F12 takes no second screenshot.
    const Case cases[] = {
        {"quit", OfType(SDL_QUIT), true, false, false, false, false, true},
        {"resized", Window(SDL_WINDOWEVENT_SIZE_CHANGED), false, true, true, false, false, true},
        {"exposed", Window(SDL_WINDOWEVENT_EXPOSED), false, false, true, false, false, true},
        {"targets reset", OfType(SDL_RENDER_TARGETS_RESET), false, false, true, true, false, true},
        {"device reset", OfType(SDL_RENDER_DEVICE_RESET), false, false, true, true, false, true},
        {"F12", Key(SDLK_F12), false, false, false, false, true, true},
        {"F12 held", Key(SDLK_F12, KMOD_NONE, 1), false, false, false, false, false, true},
        {"Enter with nothing focused", Key(SDLK_RETURN), false, false, false, false, false, true},
        {"Tab", Key(SDLK_TAB), false, false, true, false, false, true},
        {"text", text, false, false, false, false, false, true},
        {"hovering", Motion(10, 10, 0), false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);

        const desktop::EventResult r = Send(c.event);

        EXPECT_EQ(r.quit, c.quit);
        EXPECT_EQ(r.resized, c.resized);
        EXPECT_EQ(r.redraw, c.redraw);
        EXPECT_EQ(r.drawingLost, c.drawingLost);
        EXPECT_EQ(r.screenshot, c.screenshot);
        EXPECT_EQ(r.frameWanted, c.frameWanted);
    }
}

TEST_F(WindowInputTest, TabMovesTheFocusInReadingOrderAndEnterOrSpaceTapsIt) {
    struct Case {
        const char* what;
        std::vector<SDL_Event> keys;
        std::vector<std::string> notes;
    };
    // One after another: the focus stays where the case before left it.
    const Case cases[] = {
        {"Tab, Enter", {Key(SDLK_TAB), Key(SDLK_RETURN)}, {"host.Note1"}},
        {"Tab, Space", {Key(SDLK_TAB), Key(SDLK_SPACE)}, {"host.Note2"}},
        {"Tab round, keypad Enter", {Key(SDLK_TAB), Key(SDLK_KP_ENTER)}, {"host.Note1"}},
        {"Shift+Tab back round", {Key(SDLK_TAB, KMOD_LSHIFT), Key(SDLK_RETURN)}, {"host.Note2"}},
        {"a held Tab moves nothing",
         {Key(SDLK_TAB, KMOD_NONE, 1), Key(SDLK_RETURN)},
         {"host.Note2"}},
        {"a held Enter presses nothing", {Key(SDLK_RETURN, KMOD_NONE, 1)}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);

        for (const SDL_Event& e : c.keys) {
            Send(e);
        }

        EXPECT_EQ(Notes(), c.notes);
    }
}

TEST_F(WindowInputTest, RightToLeftTheFocusStartsOnTheRight) {
    // The rule answers Arabic whatever language it is given, so the test does not depend on the
    // system's own. Reading order then runs from the right, and the first Tab finds the right
    // button.
    engine_.SetDisplayLanguageRule(
        [](platform::SystemLanguage) { return platform::SystemLanguage::Arabic; });

    Send(Key(SDLK_TAB));
    Send(Key(SDLK_RETURN));

    EXPECT_TRUE(engine_.pointerPressed());  // as a finger's press would
    EXPECT_EQ(Notes(), std::vector<std::string>{"host.Note2"});
}

TEST_F(WindowInputTest, TheBackKeyGoesToAnOverlayThatTakesItElseToTheScene) {
    Send(Key(SDLK_ESCAPE));
    // The sheet is asked first, and just when it declines does the engine see the key go down.
    EXPECT_EQ(sheet_.asked, std::vector<std::string>{"back"});
    EXPECT_TRUE(engine_.backKeyDown());

    // Put back by hand, or the check at the end would find the key still down from the first
    // Escape.
    engine_.SetBackKeyDown(false);
    sheet_.takesBack = true;
    Send(Key(SDLK_AC_BACK));
    Send(Key(SDLK_ESCAPE, KMOD_NONE, 1));
    // Two entries for three keys: one from the first Escape, one from the back key. The repeat of
    // a held Escape is not passed on.
    EXPECT_EQ(sheet_.asked, (std::vector<std::string>{"back", "back"}));
    EXPECT_FALSE(engine_.backKeyDown());
}

TEST_F(WindowInputTest, AnOverlayThatCoversTheSceneTakesPressesAndTheFocus) {
    sheet_.covers = true;
    sheet_.boxes = {{100, 200, 50, 50}, {-100, 200, 50, 50}};

    Click(kLeftX, kTopY);
    // The press reaches the sheet in layout units, 340 - 540 = -200 and 960 - 460 = 500, and goes
    // no further, so the engine knows of no pointer.
    EXPECT_EQ(sheet_.asked, (std::vector<std::string>{"press -200 500"}));
    EXPECT_FALSE(engine_.pointerPressed());

    Send(Key(SDLK_TAB));
    EXPECT_EQ(keys_.Focused()->cx, 100);
    Send(Key(SDLK_TAB));
    EXPECT_EQ(keys_.Focused()->cx, -100);
    EXPECT_TRUE(Send(Key(SDLK_SPACE)).redraw);
    // The key presses the middle of the focused box, as a click there would.
    EXPECT_EQ(sheet_.asked.back(), "press -100 200");
    // What comes next on the overlay starts unfocused.
    EXPECT_FALSE(keys_.Focused());
    EXPECT_TRUE(Notes().empty());
}

TEST_F(WindowInputTest, TheScenesFocusComesBackWhenTheOverlayGoes) {
    Send(Key(SDLK_TAB));
    Send(Key(SDLK_TAB));
    // The scene's focus is on the right button by now, after two Tabs. The Tab below moves a focus
    // of the overlay's own and leaves that one where it is.
    sheet_.covers = true;
    sheet_.boxes = {{100, 200, 50, 50}};
    Send(Key(SDLK_TAB));
    EXPECT_EQ(keys_.Focused()->cx, 100);

    sheet_.covers = false;
    Send(Key(SDLK_RETURN));

    EXPECT_EQ(Notes(), std::vector<std::string>{"host.Note2"});
}

TEST_F(WindowInputTest, AnOverlayThatDoesNotCoverLeavesTheSceneItsPresses) {
    Click(kRightX, kTopY);

    EXPECT_EQ(sheet_.asked, (std::vector<std::string>{"press 200 500"}));
    EXPECT_EQ(Notes(), std::vector<std::string>{"host.Note2"});
}

TEST_F(WindowInputTest, AfterAKeyAPageThatOpensHasItsFirstControlFocused) {
    for (const SDL_Event& key : {Key(SDLK_TAB), Key(SDLK_ESCAPE)}) {
        // The round before left kPage installed, so the first scene is put back before the next
        // key is tried.
        SetUp();
        Send(key);
        OpenPage();

        ASSERT_TRUE(keys_.Focused());
        // The button "first" has its centre at y 400, "second" at 0. The focus goes by place and
        // not by the order in the scene text.
        EXPECT_EQ(keys_.Focused()->cy, 400);
        EXPECT_EQ(keys_.Ring()->cy, 400);
        Send(Key(SDLK_RETURN));
        EXPECT_EQ(Notes(), std::vector<std::string>{"host.Note3"});
    }
}

TEST_F(WindowInputTest, AfterAClickNothingIsPlacedAndNoRingIsShown) {
    Send(Key(SDLK_TAB));
    ASSERT_TRUE(keys_.Ring());

    Click(kListX, kListY);
    EXPECT_FALSE(keys_.Ring());
    OpenPage();
    // A click puts the keyboard's ring away, and a page opened after it gets no focus at all, so a
    // stray Enter presses nothing.
    EXPECT_FALSE(keys_.Focused());
    // A notice still comes with its default focused, for Enter, but unringed.
    sheet_.covers = true;
    sheet_.boxes = {{100, 200, 50, 50}, {-100, 200, 50, 50}};
    // A default is focused even for a mouse user; without one, nothing on the overlay would be.
    sheet_.defaultFocus = 0;
    keys_.PlaceFocus();
    EXPECT_EQ(keys_.Focused()->cx, 100);
    EXPECT_FALSE(keys_.Ring());
    sheet_.covers = false;

    // The keyboard's user gets the ring back at once.
    Send(Key(SDLK_TAB));
    EXPECT_EQ(keys_.Ring()->cy, 400);
}

TEST_F(WindowInputTest, AfterAKeyAnOverlayThatOpensHasItsDefaultElseItsFirstFocused) {
    Send(Key(SDLK_TAB));
    sheet_.covers = true;
    sheet_.boxes = {{100, 200, 50, 50}, {-100, 200, 50, 50}};
    keys_.PlaceFocus();
    EXPECT_EQ(keys_.Ring()->cx, 100);

    // Gone and come again, now with a default: the default, not where the
    // focus was before.
    Send(Key(SDLK_TAB));
    sheet_.covers = false;
    keys_.PlaceFocus();
    EXPECT_EQ(keys_.Ring()->cx, -200);  // the scene's focus is back
    sheet_.covers = true;
    sheet_.defaultFocus = 1;
    keys_.PlaceFocus();
    EXPECT_EQ(keys_.Ring()->cx, -100);
}

TEST_F(WindowInputTest, TheBannerIsInTheTabOrderWhereItIsDrawnButNoPageStartsOnIt) {
    // A banner across the top, and one over the right button, which it hides.
    sheet_.boxes = {{0, 885, 1080, 150}, {200, 500, 320, 170}};

    std::vector<float> order;
    for (int i = 0; i < 3; ++i) {
        Send(Key(SDLK_TAB));
        order.push_back(keys_.Focused()->cx + keys_.Focused()->cy);
    }
    // The sum of both coordinates tells the stops apart: 0 + 885, -200 + 500 and 200 + 500. There
    // are three stops and not four, as the right button lies wholly under the second banner's 320
    // x 170 box.
    EXPECT_EQ(order, (std::vector<float>{885, 300, 700}));  // top banner, left, the other
    // The fourth Tab comes round to the top banner, and Enter goes to the sheet even though the
    // sheet does not cover the scene.
    Send(Key(SDLK_TAB));
    Send(Key(SDLK_RETURN));
    EXPECT_EQ(sheet_.asked, std::vector<std::string>{"press 0 885"});
    EXPECT_TRUE(Notes().empty());

    Send(Key(SDLK_TAB));
    OpenPage();
    EXPECT_EQ(keys_.Focused()->cy, 400);
}

TEST(KeyRouter, ANoticeComesWithItsFirstButtonFocused) {
    platform::ScriptRegistry registry;
    engine::Engine engine{registry, engine::HostHooks{}};
    std::int64_t now = 0;
    desktop::HostNotices notices{[&now] { return now; }};
    Sheet under;  // an overlay below the notices, covering too
    under.covers = true;
    under.boxes = {{0, 0, 10, 10}};
    under.defaultFocus = 0;
    // The later overlay lies above the earlier one: once a notice is shown, its buttons get the
    // focus although the sheet below covers too.
    std::vector<standins::StandIn*> overlays{&under, &notices};
    desktop::KeyRouter keys{engine, overlays, [&now] { return now; }};
    keys.PlaceFocus();
    ASSERT_EQ(keys.Focused()->cx, 0);  // the sheet's own default, with no notice
    // Pressing drops the focus, so what is found focused below comes from the notice and is not
    // left over from the sheet.
    keys.PressFocused();

    notices.Show({"No app here opens this file",
                  "{} was saved in {}.",
                  {"a.mcpack", "/tmp"},
                  {{"Show in folder", {}}, {"OK", {}}}});
    EXPECT_FALSE(keys.Focused());  // until the frame draws, nothing is
    keys.PlaceFocus();

    const std::vector<host::Box> buttons = notices.FocusTargets(now);
    ASSERT_EQ(buttons.size(), 2U);
    ASSERT_NE(buttons[0].cy, buttons[1].cy);  // one under the other
    ASSERT_TRUE(keys.Focused());
    EXPECT_EQ(keys.Focused()->cy, buttons[0].cy);
    // A focus moved by the user stays where it was put.
    keys.MoveFocus(true);
    keys.PlaceFocus();
    EXPECT_EQ(keys.Focused()->cy, buttons[1].cy);
    EXPECT_EQ(keys.Ring()->cy, buttons[1].cy);
}

TEST(KeyRouter, ADefaultThatIsNoTargetFocusesNothing) {
    platform::ScriptRegistry registry;
    engine::Engine engine{registry, engine::HostHooks{}};
    Sheet sheet;
    sheet.boxes = {{0, 0, 10, 10}};
    // One past the end: the single box has index 0. Such a default must leave the focus empty and
    // must not read beyond the boxes.
    sheet.defaultFocus = 1;
    std::vector<standins::StandIn*> overlays{&sheet};
    desktop::KeyRouter keys{engine, overlays, [] { return std::int64_t{0}; }};

    keys.PlaceFocus();  // not covering: the scene keeps its focus
    EXPECT_FALSE(keys.Focused());
    sheet.covers = true;
    keys.PlaceFocus();
    EXPECT_FALSE(keys.Focused());
}
