#include "host/desktop/desktop_host.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "engine/content_folder.h"
#include "engine/engine.h"
#include "host/common/home.h"
#include "host/common/layout.h"
#include "host/common/posix_files.h"
#include "host/desktop/canvas.h"
#include "host/desktop/desktop_services.h"
#include "host/desktop/frame_schedule.h"
#include "host/desktop/frame_watch.h"
#include "host/desktop/key_router.h"
#include "host/desktop/locale.h"
#include "host/desktop/notices.h"
#include "host/desktop/offscreen.h"
#include "host/desktop/png_file.h"
#include "host/desktop/scene_drawer.h"
#include "host/desktop/text_renderer.h"
#include "host/desktop/window.h"
#include "host/desktop/window_input.h"
#include "host/standins/overlay_kit.h"
#include "platform/languages.h"
#include "platform/path_text.h"

namespace desktop {
namespace {

constexpr std::int64_t kFrameInterval = 16'666'667;  // 60 frames a second at most

using SteadyClock = std::chrono::steady_clock;

std::int64_t Since(SteadyClock::time_point t0) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now() - t0).count();
}

class DesktopHost {
public:
    DesktopHost(const platform::ScriptRegistry& registry, const DesktopOptions& options);
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    bool Open();
    int Run();

private:
    std::int64_t Now() const { return Since(t0_); }
    void Wake();
    void Handle(const SDL_Event& e);
    // What the opener could not open, told as the phone's system would.
    void TellFailures();
    // Sizes a window made smaller than the smallest (by a window system that
    // ignores its least size) back up to it, once: a window manager that
    // insists gets its way.
    void HoldSmallestSize();
    // Puts an address on the clipboard and says so; true when it did.
    bool CopyLink(const std::string& address);
    void Log(const engine::LogLine& line);
    void RunFrame();
    void Draw();
    void SaveScreenshot();
    void ReportLaunch() const;
    std::optional<std::int64_t> ServiceDue() const;
    void UpdateScreen();
    // Window points (SDL's mouse positions) to renderer pixels.
    PixelScale ToPixels() const;

    DesktopOptions options_;
    const platform::ScriptRegistry& registry_;
    SteadyClock::time_point t0_ = SteadyClock::now();
    Uint32 wakeEvent_ = 0;
    host::LayoutTransform transform_;

    // Taken down in reverse: the frame bookkeeping, the services (once the
    // scripts have ended), the engine, the pictures (textures of the
    // renderer), the window, SDL.
    std::unique_ptr<SdlSession> sdl_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<PictureCache> pictures_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<HostNotices> notices_;
    std::unique_ptr<DesktopServices> services_;
    std::vector<standins::StandIn*> overlays_;  // drawn in this order, pressed in reverse
    std::unique_ptr<FrameWatch> watch_;
    std::unique_ptr<KeyRouter> keys_;
    std::unique_ptr<WindowInput> input_;

    std::ofstream logFile_;
    bool quit_ = false;
    bool frameWanted_ = true;  // input or a wake-up came
    bool deadline_ = false;    // a sleep ran out: something is due
    bool drawWanted_ = true;
    SceneDrawer drawer_;
    std::optional<host::Box> drawnRing_;  // the focus ring as last drawn
    bool refitted_ = false;               // the last present failed and the window was fitted again
    bool sizedBack_ = false;              // the window was last sized back up to the smallest
    long wakeUps_ = 0;                    // returns from waiting for events, for --stats
};

DesktopHost::DesktopHost(const platform::ScriptRegistry& registry, const DesktopOptions& options)
    : options_(options), registry_(registry) {}

DesktopHost::~DesktopHost() {
    // Scripts end first, while every service they may call is still there;
    // the members then go in reverse order.
    if (engine_) {
        engine_->Shutdown();
    }
}

void DesktopHost::Wake() {
    SDL_Event e{};
    e.type = wakeEvent_;
    SDL_PushEvent(&e);
}

bool DesktopHost::Open() {
    if (std::getenv("SDL_VIDEODRIVER") == nullptr && !host::DisplayAvailable()) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    }
    sdl_ = std::make_unique<SdlSession>();
    if (!sdl_->started()) {
        return false;
    }
    wakeEvent_ = SDL_RegisterEvents(1);

    // Smaller, the smallest captions would be too small to read.
    const host::WindowSize least = host::SmallestWindow();
    int w = options_.windowWidth;
    int h = options_.windowHeight;
    std::string raised;
    if (w <= 0 || h <= 0) {
        // Portrait, nine by sixteen, fitting the display's usable height.
        SDL_Rect usable{0, 0, 1280, 800};
        SDL_GetDisplayUsableBounds(0, &usable);
        h = std::clamp(usable.h * 9 / 10, least.height, std::max(1280, least.height));
        w = std::max(h * 9 / 16, least.width);
    } else if (w < least.width || h < least.height) {
        const auto size = [](int x, int y) { return std::to_string(x) + "x" + std::to_string(y); };
        raised = "Window " + size(w, h) + " raised to " +
                 size(std::max(w, least.width), std::max(h, least.height)) +
                 ", the smallest at which every caption's font is at least " +
                 std::to_string(static_cast<int>(host::kSmallestFontPixels)) + " px";
        w = std::max(w, least.width);
        h = std::max(h, least.height);
    }
    pictures_ = std::make_unique<PictureCache>(options_.packaged, [this](const std::string& line) {
        if (engine_) {
            engine_->LogError(line);
        }
    });

    const std::string& packageId = options_.build.packageId;

    engine::HostHooks hooks;
    hooks.scenePath = [this](int n) { return engine::FindScene(options_.content, n); };
    hooks.deliverCallbacks = [this] {
        if (services_->set().Deliver(*engine_, Now())) {
            watch_->Delivered();
        }
        if (notices_->Deliver(*engine_, Now())) {
            watch_->Delivered();
        }
        TellFailures();
    };
    hooks.openUrl = [this](std::string_view address) { services_->opener().OpenAddress(address); };
    if (!options_.logFile.empty()) {
        logFile_.open(options_.logFile, std::ios::app);
        if (!logFile_) {
            std::fprintf(stderr, "catalogue: cannot write the log to %s\n",
                         platform::Utf8Path(options_.logFile).c_str());
        }
    }
    hooks.logSink = [this](const engine::LogLine& l) { Log(l); };
    hooks.keepLog = false;
    engine_ = std::make_unique<engine::Engine>(registry_, std::move(hooks));
    engine_->SetPackageIdentifier(packageId);
    engine_->SetPlatform(options_.platform.value_or(platform::RuntimePlatform::Android));
    engine_->SetSystemLanguage(options_.language.value_or(DesktopLanguage()));
    engine_->SetDisplayLanguageRule(options_.build.displayLanguage);
    if (const auto note = LanguageNote(engine_->systemLanguage(), engine_->displayLanguage())) {
        engine_->Log(*note);
    }
    if (!raised.empty()) {
        engine_->Log(raised);
    }

    const standins::Clock clock = [this] { return Now(); };
    DesktopServices::Setup setup;
    setup.build = options_.build;
    setup.packaged = options_.packaged;
    setup.storage = options_.storage;
    setup.settings = options_.settings;
    setup.clock = clock;
    setup.wake = [this] { Wake(); };
    setup.copyText = [this](const std::string& text) { return CopyLink(text); };
    notices_ = std::make_unique<HostNotices>(clock);
    services_ = std::make_unique<DesktopServices>(engine_->services(), setup);
    overlays_ = services_->set().overlays();
    overlays_.push_back(notices_.get());  // the host's own notices, over everything
    watch_ = std::make_unique<FrameWatch>(*engine_, overlays_, clock);
    keys_ = std::make_unique<KeyRouter>(*engine_, overlays_, clock);
    input_ = std::make_unique<WindowInput>(*engine_, overlays_, *keys_, clock);
    engine_->SetScreen({w, h});
    if (!engine_->Boot(0)) {
        return false;
    }
    // The first scene's pictures decode while the window and its renderer
    // come up, which is most of the start-up time.
    pictures_->Preload(PicturesOf(engine_->scene()->roots()));

    window_ = Window::Open(w, h, options_.exeDir);
    if (!window_) {
        return false;
    }
    UpdateScreen();
    return true;
}

void DesktopHost::UpdateScreen() {
    window_->Fit(*pictures_);
    if (const engine::Scene* scene = engine_->scene()) {
        // Where Fit dropped the pictures, they decode again on other threads.
        pictures_->Preload(PicturesOf(scene->roots()));
    }
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(window_->renderer(), &w, &h);
    transform_ = host::LayoutTransform(w, h);
    input_->SetTransform(transform_);
    drawer_.Reset();
    engine_->SetScreen({w, h});
    watch_->SetPixelSize(w, h);
    for (standins::StandIn* s : overlays_) {
        s->SetScreen(w, h);
    }
}

PixelScale DesktopHost::ToPixels() const {
    int ww = 0;
    int wh = 0;
    SDL_GetWindowSize(window_->window(), &ww, &wh);
    const float sx =
        ww > 0 ? static_cast<float>(transform_.pixelWidth()) / static_cast<float>(ww) : 1;
    const float sy =
        wh > 0 ? static_cast<float>(transform_.pixelHeight()) / static_cast<float>(wh) : 1;
    return {sx, sy};
}

// Debug lines, the scripts' and the engine's, are for developers: on the
// standard error, and in the log file when there is one.
void DesktopHost::Log(const engine::LogLine& l) {
    std::fprintf(stderr, "%s%s\n", l.error ? "E " : "  ", l.text.c_str());
    std::fflush(stderr);
    if (logFile_.is_open()) {
        logFile_ << (l.error ? "E " : "  ") << l.text << '\n' << std::flush;
        if (!logFile_) {
            // Said once: the copy stops, the standard error goes on.
            const int error = errno;
            std::fprintf(stderr, "catalogue: cannot write the log to %s: %s\n",
                         platform::Utf8Path(options_.logFile).c_str(), std::strerror(error));
            logFile_.close();
        }
    }
}

bool DesktopHost::CopyLink(const std::string& address) {
    const bool copied = SDL_SetClipboardText(address.c_str()) == 0;
    if (copied) {
        notices_->Confirm("Link copied");
    }
    return copied;
}

void DesktopHost::TellFailures() {
    using Kind = host::Opener::Kind;
    for (const host::Opener::Failure& f : services_->opener().TakeFailures()) {
        watch_->Delivered();
        if (f.kind == Kind::Address) {
            // The address can still be taken elsewhere.
            notices_->Show(
                {"This address could not be opened",
                 "{}",
                 {f.target},
                 {{"Copy link", [this, address = f.target] { CopyLink(address); }}, {"OK", {}}}});
            continue;
        }
        const std::filesystem::path file = platform::PathFromUtf8(f.target);
        const std::string folder = platform::Utf8Path(file.parent_path());
        const std::string saved = "{} was saved in {}. Open it with Minecraft to import it.";
        if (f.kind == Kind::Folder) {
            // Where the file is stays on the screen: no other way leads there.
            notices_->Show({"No program opens folders here",
                            saved,
                            {platform::Utf8Path(file.filename()), folder},
                            {}});
            continue;
        }
        notices_->Show({"No app here opens this file",
                        saved,
                        {platform::Utf8Path(file.filename()), folder},
                        {{"Show in folder",
                          [this, path = f.target] { services_->opener().ShowInFolder(path); }},
                         {"OK", {}}}});
    }
}

void DesktopHost::HoldSmallestSize() {
    const host::WindowSize least = host::SmallestWindow();
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_->window(), &width, &height);
    if (width >= least.width && height >= least.height) {
        sizedBack_ = false;
        return;
    }
    if (!sizedBack_) {
        sizedBack_ = true;
        SDL_SetWindowSize(window_->window(), std::max(width, least.width),
                          std::max(height, least.height));
    }
}

void DesktopHost::Handle(const SDL_Event& e) {
    const EventResult r = input_->Handle(e, ToPixels());
    quit_ = quit_ || r.quit;
    if (r.resized) {
        HoldSmallestSize();
        UpdateScreen();
    }
    if (r.drawingLost) {
        drawer_.Reset();
    }
    drawWanted_ = drawWanted_ || r.redraw;
    if (r.screenshot) {
        SaveScreenshot();
    }
    frameWanted_ = frameWanted_ || r.frameWanted;
}

std::optional<std::int64_t> DesktopHost::ServiceDue() const {
    const std::optional<std::int64_t> services = services_->set().NextDue();
    const std::optional<std::int64_t> notices = notices_->NextDue();
    if (services && notices) {
        return std::min(*services, *notices);
    }
    return services ? services : notices;
}

void DesktopHost::RunFrame() {
    const bool sceneChanged = watch_->RunFrame(frameWanted_);
    frameWanted_ = false;
    deadline_ = false;
    if (options_.stats) {
        std::fprintf(stderr, "catalogue: frame run at %.1f ms\n",
                     static_cast<double>(watch_->lastFrame()) / 1e6);
    }
    if (sceneChanged) {
        input_->SceneChanged();
    }
}

void DesktopHost::Draw() {
    Canvas canvas(window_->renderer(), transform_, window_->text(), *pictures_);
    canvas.SetLanguage(engine_->displayLanguage());
    canvas.SetPixelExact(window_->keeps());
    keys_->PlaceFocus();
    const std::optional<host::Box> ring = keys_->Ring();
    const auto sameBox = [](const std::optional<host::Box>& a, const std::optional<host::Box>& b) {
        return a.has_value() == b.has_value() &&
               (!a || (a->cx == b->cx && a->cy == b->cy && a->w == b->w && a->h == b->h));
    };
    SceneDrawer::Frame frame;
    engine::Scene* scene = engine_->scene();
    frame.scene = scene;
    if (scene != nullptr) {
        frame.changed = scene->TakeChanged();
    }
    // The overlays draw anywhere: when they change, everything is redrawn.
    frame.whole = drawWanted_ || !window_->keeps() || watch_->overlaysChangedSinceDrawn() ||
                  !sameBox(ring, drawnRing_);
    frame.over = [this, &ring](Canvas& c) {
        // The overlays as of the frame whose look is recorded as drawn.
        for (standins::StandIn* s : overlays_) {
            s->Draw(c, watch_->lastFrame());
        }
        if (ring) {
            standins::kit::DrawFocusRing(c, *ring);
        }
    };
    const PixelBox drawn = drawer_.Draw(canvas, frame);
    drawnRing_ = ring;
    const bool shown = window_->Present(drawn);
    window_->text().Trim();
    pictures_->Trim();
    watch_->Drawn();
    drawWanted_ = false;
    if (!shown && !refitted_) {
        // The window's surface went (a resize not yet told): fit it again
        // and draw all of it in the next frame; once, not a frame a time.
        UpdateScreen();
        drawWanted_ = true;
        frameWanted_ = true;
    }
    refitted_ = !shown;
    if (options_.stats) {
        // With the part redrawn and shown: x, y, width and height in pixels.
        std::fprintf(stderr, "catalogue: frame drawn at %.1f ms, %d %d %d %d shown\n",
                     static_cast<double>(Now()) / 1e6, drawn.x0, drawn.y0, drawn.x1 - drawn.x0,
                     drawn.y1 - drawn.y0);
    }
}

void DesktopHost::SaveScreenshot() {
    if (options_.screenshots.empty()) {
        std::fprintf(stderr, "catalogue: F12 writes screenshots into --screenshots DIR\n");
        return;
    }
    const int w = transform_.pixelWidth();
    const int h = transform_.pixelHeight();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (s == nullptr) {
        return;
    }
    // The back buffer is undefined after a present; what was drawn is kept
    // only in a texture that keeps it.
    if (!window_->keeps()) {
        Draw();
    }
    SDL_RenderReadPixels(window_->renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels,
                         s->pitch);
    std::error_code ec;
    std::filesystem::create_directories(options_.screenshots, ec);
    const auto file =
        options_.screenshots / ("window-" + std::to_string(watch_->framesRun()) + ".png");
    if (const auto err = WritePng(file, ArgbPixels{s->pixels, s->w, s->h, s->pitch})) {
        std::fprintf(stderr, "catalogue: %s\n", err->c_str());
    } else {
        std::fprintf(stderr, "catalogue: wrote %s\n", platform::Utf8Path(file).c_str());
    }
    SDL_FreeSurface(s);
}

void DesktopHost::ReportLaunch() const {
    // The benchmark passes its clock at launch, so that start-up is measured
    // to the first present and not to the end of the process.
    const char* launched = std::getenv("CATALOGUE_LAUNCHED_NS");
    if (launched == nullptr) {
        return;
    }
    const auto now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now().time_since_epoch())
            .count();
    const double ms = static_cast<double>(now - std::atoll(launched)) / 1e6;
    std::fprintf(stderr, "first frame presented %.1f ms after launch\n", ms);
}

int DesktopHost::Run() {
    bool first = true;
    while (!quit_) {
        ScheduleInput in;
        in.now = Now();
        in.lastFrame = watch_->lastFrame();
        in.frameInterval = kFrameInterval;
        in.frameWanted = first || frameWanted_ || deadline_ || watch_->settling();
        in.sequences = NextSequenceDue(&engine_->sequences());
        in.serviceDue = ServiceDue();
        const std::optional<std::int64_t> sleep = first ? 0 : SleepBeforeNextFrame(in);
        if (!sleep || *sleep > 0) {
            SDL_Event e;
            int got = 0;
            if (!sleep) {
                got = SDL_WaitEvent(&e);
            } else {
                const auto ms = static_cast<int>(
                    std::min<std::int64_t>((*sleep + 999'999) / 1'000'000, 60'000));
                got = SDL_WaitEventTimeout(&e, ms);
                // The time something was due for has come: its frame runs, even
                // if what is due, asked again now, has moved on (a countdown's
                // next second). It is no input: the frames after it settle.
                deadline_ = deadline_ || got == 0;
            }
            ++wakeUps_;
            if (options_.stats) {
                std::fprintf(stderr, "catalogue: woke at %.1f ms\n",
                             static_cast<double>(Now()) / 1e6);
            }
            while (got != 0) {
                Handle(e);
                got = SDL_PollEvent(&e);
            }
            continue;
        }
        first = false;
        RunFrame();
        if (engine_->quitRequested()) {
            break;
        }
        if (watch_->DrawDue(drawWanted_)) {
            Draw();
            if (watch_->framesDrawn() == 1) {
                ReportLaunch();
            }
            if (options_.exitAfterFirstFrame) {
                break;
            }
        }
    }
    if (options_.stats) {
        std::fprintf(stderr, "catalogue: %ld frames run, %ld drawn, %ld wake-ups\n",
                     watch_->framesRun(), watch_->framesDrawn(), wakeUps_);
    }
    return 0;
}

}  // namespace

int RunDesktop(const platform::ScriptRegistry& registry, const DesktopOptions& options) {
    DesktopHost host(registry, options);
    if (!host.Open()) {
        return 1;
    }
    return host.Run();
}

}  // namespace desktop
