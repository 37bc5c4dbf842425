// What a frame costs, and how that grows with the scene: the engine frame with
// live sequences (waiting on WaitSeconds and WaitUntil), with scenes of plain
// nodes, with and without a per-frame script on every node; the desktop frame
// for the same scenes (the engine frame, the change check and the drawing
// decision of the window loop, without drawing), and with one label changed
// before each frame, drawing included (SDL's software renderer drawing only
// what changed onto a screen-sized surface that keeps it, as the window draws
// on its own surface); and the load of every shipped scene and of synthetic
// ones.
//
// Instructions are counted under callgrind (the bench runs itself under
// valgrind, counting only the measured frames or loads); they are exact and
// repeatable, so the limits hold on them alone. Times are the median of
// several runs on this machine and are printed for reading, never checked.
//
//   frame_bench [--content DIR] [--times-only | --instructions-only]
//
// Exit status 1 when, in instructions, a size ten times larger costs more
// than 14 times as much, the frame with a changed label at 10,000 nodes more
// than twice the one at 100, or a cost per node or script is past its limit
// below.
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
// Without valgrind's header nothing is counted, and the bench says so.
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(name) static_cast<void>(name)
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/register_scripts.h"
#include "engine/engine.h"
#include "engine/scene_loader.h"
#include "host/desktop/canvas.h"
#include "host/desktop/frame_watch.h"
#include "host/desktop/scene_drawer.h"
#include "host/desktop/text_renderer.h"
#include "host/standins/house_ads.h"
#include "host/standins/local_consent.h"
#include "host/standins/settings.h"
#include "host/standins/share_sheet.h"
#include "platform/registry.h"
#include "platform/script.h"
#include "platform/sequence.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

constexpr std::int64_t kFrameNanos = 16'666'667;
constexpr double kMaxGrowth = 14.0;            // per ten times the size
constexpr double kMaxChangeCheckPerNode = 30;  // instructions per node per frame
// The engine's own work for a per-frame script (157 when no error text is
// built for it; putting the hook's name together every frame made it 263).
constexpr double kMaxScriptPerFrame = 180;
// A frame with one label changed, drawn, at 10,000 nodes against 100.
constexpr double kMaxChangedDrawGrowth = 2.0;
constexpr int kCountedFrames = 16;  // frames counted under callgrind
constexpr int kWarmFrames = 3;      // start hooks and first sequence steps

// --- the bench's own scripts ------------------------------------------------

int gSequencesToStart = 0;
bool gNever = false;

platform::Sequence WaitLong() {
    co_await platform::WaitSeconds(1e6);
}

platform::Sequence WaitNever() {
    const auto over = [] { return gNever; };
    co_await platform::WaitUntil(over);
}

// Starts gSequencesToStart sequences, half of them on a timed wait and half
// on a condition, none of which ends while the bench runs.
class Waiter final : public platform::Script {
public:
    void Start() override {
        for (int i = 0; i < gSequencesToStart; ++i) {
            StartSequence(i % 2 == 0 ? WaitLong() : WaitNever());
        }
    }
};

// The smallest per-frame hook, so what is measured is the engine's share.
class Ticker final : public platform::Script {
public:
    void Update() override { ++ticks_; }

private:
    long ticks_ = 0;
};

// --- synthetic scenes ---------------------------------------------------------

// `nodes` nodes in the mix of the menu scene: under one root, groups of ten
// (a coloured panel with four pictures, a coloured box and four captions).
std::string SyntheticScene(int nodes, bool scripts) {
    std::ostringstream o;
    int placed = 0;
    const auto scriptOf = [&](int i) {
        return scripts ? R"(,"scripts":[{"type":"Ticker","name":"t)" + std::to_string(i) + "\"}]"
                       : std::string();
    };
    o << R"({"nodes":[{"id":"root","rect":{"x":0,"y":0,"w":1080,"h":1920},)"
      << R"("image":{"color":"#14181D"})" << scriptOf(placed++) << R"(,"children":[)";
    bool firstGroup = true;
    while (placed < nodes) {
        o << (firstGroup ? "" : ",");
        firstGroup = false;
        const int group = placed;
        o << R"({"id":"g)" << group << R"(","rect":{"x":0,"y":)" << (group % 1900) - 950
          << R"(,"w":1000,"h":160},"image":{"color":"#1B1F24"})" << scriptOf(placed++)
          << R"(,"children":[)";
        for (int k = 0; k < 9 && placed < nodes; ++k) {
            o << (k == 0 ? "" : ",") << R"({"id":"n)" << placed << R"(","rect":{"x":)"
              << k * 100 - 450 << R"(,"y":0,"w":90,"h":90},)";
            if (k < 4) {
                o << R"("image":{"sprite":"pictures/button.png"})";
            } else if (k == 4) {
                o << R"("image":{"color":"#E8ECEF","fill":0.5})";
            } else {
                o << R"("label":{"text":"Caption )" << placed
                  << R"( of the list","color":"#FBF7F7","size":36})";
            }
            o << scriptOf(placed++) << "}";
        }
        o << "]}";
    }
    o << "]}]}";
    return o.str();
}

void Register(platform::ScriptRegistry& registry) {
    registry.Add<Waiter>("Waiter");
    registry.Add<Ticker>("Ticker");
}

// --- the measured cases -------------------------------------------------------

// One case: set up, then `step` runs one frame (or one load).
struct Case {
    std::string series;  // cases of one series differ in size only
    std::string name;
    long size = 0;  // sequences or nodes
    std::function<std::function<void()>()> setUp;
    bool load = false;       // a load is counted once, not per frame
    bool timedOnly = false;  // too slow under callgrind: timed, never counted
};

std::unique_ptr<engine::Engine> NewEngine(const platform::ScriptRegistry& registry,
                                          std::function<void()> deliver = {}) {
    engine::HostHooks hooks;
    hooks.keepLog = false;
    hooks.logSink = [](const engine::LogLine& l) {
        std::fprintf(stderr, "frame_bench: engine: %s\n", l.text.c_str());
    };
    hooks.deliverCallbacks = std::move(deliver);
    return std::make_unique<engine::Engine>(registry, std::move(hooks));
}

// The engine and the scene stay alive while the case runs; one case at a
// time, so the last set-up's state is kept here.
struct Live {
    platform::ScriptRegistry registry;
    std::int64_t now = 0;
    std::unique_ptr<standins::HouseAds> ads;
    std::unique_ptr<standins::LocalConsent> consent;
    std::unique_ptr<standins::ShareSheet> share;
    std::vector<standins::StandIn*> services;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<desktop::FrameWatch> watch;
    // Drawing: a software renderer on a screen-sized surface, as the window
    // draws on its own.
    SDL_Surface* screen = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<desktop::TextRenderer> text;
    std::unique_ptr<desktop::PictureCache> pictures;
    std::unique_ptr<desktop::SceneDrawer> drawer;
    long changes = 0;

    Live() { Register(registry); }
    ~Live() { Reset(); }
    void Reset() {
        drawer.reset();
        pictures.reset();
        text.reset();
        if (renderer != nullptr) {
            SDL_DestroyRenderer(renderer);
            renderer = nullptr;
        }
        if (screen != nullptr) {
            SDL_FreeSurface(screen);
            screen = nullptr;
        }
        changes = 0;
        watch.reset();
        engine.reset();
        services.clear();
        share.reset();
        consent.reset();
        ads.reset();
        now = 0;
    }
};

Live& TheLive() {
    static Live live;
    return live;
}

void InstallScene(Live& live, const std::string& text) {
    if (!live.engine->Install(engine::LoadSceneText(text, "synthetic", live.registry))) {
        std::fprintf(stderr, "frame_bench: the synthetic scene did not load\n");
        std::exit(2);
    }
}

std::function<void()> EngineFrames(const std::string& sceneText) {
    Live& live = TheLive();
    live.Reset();
    live.engine = NewEngine(live.registry);
    InstallScene(live, sceneText);
    engine::Engine* e = live.engine.get();
    return [e] { e->Frame(kFrameNanos); };
}

std::function<void()> DesktopFrames(const std::string& sceneText) {
    Live& live = TheLive();
    live.Reset();
    const standins::Clock clock = [&live] { return live.now; };
    live.engine = NewEngine(live.registry, [&live] {
        for (standins::StandIn* s : live.services) {
            if (s->Deliver(*live.engine, live.now)) {
                live.watch->Delivered();
            }
        }
    });
    const standins::ServiceSettings settings;
    live.ads = std::make_unique<standins::HouseAds>(settings, clock);
    live.consent = std::make_unique<standins::LocalConsent>(settings, clock);
    live.share = std::make_unique<standins::ShareSheet>([](const std::string&) { return true; });
    live.services = {live.ads.get(), live.consent.get(), live.share.get()};
    live.watch = std::make_unique<desktop::FrameWatch>(*live.engine, live.services, clock);
    live.watch->SetPixelSize(720, 1280);
    for (standins::StandIn* s : live.services) {
        s->SetScreen(720, 1280);
    }
    InstallScene(live, sceneText);
    return [&live] {
        live.now += kFrameNanos;
        live.watch->RunFrame(false);
        if (live.watch->DrawDue(false)) {
            live.watch->Drawn();  // the window would draw here
        }
    };
}

struct DrawPaths {
    fs::path packaged;
    fs::path build;  // the fonts are beside the app
};

// The desktop frame with the label of the scene's last node (drawn last, so
// seen) changed before each frame, drawn as the window draws.
std::function<void()> DrawnFrames(const std::string& sceneText, int nodes, const DrawPaths& paths,
                                  bool whole) {
    std::function<void()> frame = DesktopFrames(sceneText);
    Live& live = TheLive();
    if (TTF_WasInit() == 0) {
        TTF_Init();
    }
    IMG_Init(IMG_INIT_PNG);
    constexpr int kWidth = 720;
    constexpr int kHeight = 1280;
    live.screen = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    live.renderer = live.screen != nullptr ? SDL_CreateSoftwareRenderer(live.screen) : nullptr;
    if (live.renderer == nullptr) {
        std::fprintf(stderr, "frame_bench: cannot draw: %s\n", SDL_GetError());
        std::exit(2);
    }
    live.text =
        std::make_unique<desktop::TextRenderer>(live.renderer, desktop::FindFonts(paths.build));
    live.pictures = std::make_unique<desktop::PictureCache>(
        paths.packaged,
        [](const std::string& e) { std::fprintf(stderr, "frame_bench: %s\n", e.c_str()); });
    live.pictures->Attach(live.renderer);
    live.drawer = std::make_unique<desktop::SceneDrawer>();
    platform::Node* label = nullptr;
    for (int i = nodes - 1; i >= 0 && label == nullptr; --i) {
        platform::Node* n = live.engine->scene()->Find("n" + std::to_string(i));
        label = n != nullptr && n->label ? n : nullptr;
    }
    if (label == nullptr) {
        std::fprintf(stderr, "frame_bench: the synthetic scene has no label\n");
        std::exit(2);
    }
    return [&live, frame, label, whole] {
        // A text never drawn before, as a counting caption would be.
        const std::string text = "Caption " + std::to_string(++live.changes) + " of the list";
        label->label.Edit([&text](platform::LabelPart& l) { l.text = text; });
        frame();
        desktop::Canvas canvas(live.renderer, host::LayoutTransform(kWidth, kHeight), *live.text,
                               *live.pictures);
        canvas.SetPixelExact(true);
        if (whole) {
            // As the window drew before it kept what it drew: everything,
            // every time, onto a cleared screen.
            SDL_SetRenderDrawColor(live.renderer, 0, 0, 0, 255);
            SDL_RenderClear(live.renderer);
            canvas.SetPixelExact(false);
            desktop::DrawScene(canvas, live.engine->scene()->roots());
        } else {
            desktop::SceneDrawer::Frame f;
            f.scene = live.engine->scene();
            f.changed = live.engine->scene()->TakeChanged();
            live.drawer->Draw(canvas, f);
        }
        // What is drawn is on the surface; the window system's share of a
        // present (sending the part redrawn to the screen) is not ours.
        SDL_RenderFlush(live.renderer);
        live.text->Trim();
        live.pictures->Trim();
    };
}

std::function<void()> Loads(const fs::path& file, const platform::ScriptRegistry& registry) {
    return [file, &registry] {
        auto scene = engine::LoadSceneFile(file.string(), registry);
        if (!scene) {
            std::fprintf(stderr, "frame_bench: %s did not load\n", file.c_str());
            std::exit(2);
        }
    };
}

struct Files {
    fs::path dir;
    ~Files() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

std::vector<Case> Cases(const fs::path& content, Files& files,
                        const platform::ScriptRegistry& appRegistry, const DrawPaths& paths) {
    std::vector<Case> cases;
    for (long n : {10L, 100L, 1000L, 10000L}) {
        cases.push_back({"sequences", "engine frame, live sequences", n, [n] {
                             gSequencesToStart = static_cast<int>(n);
                             return EngineFrames(
                                 R"({"nodes":[{"id":"w","scripts":[{"type":"Waiter"}]}]})");
                         }});
    }
    for (bool scripts : {false, true}) {
        for (long n : {100L, 1000L, 10000L}) {
            cases.push_back({scripts ? "engine+scripts" : "engine",
                             scripts ? "engine frame, a script per node" : "engine frame, nodes", n,
                             [n, scripts] {
                                 return EngineFrames(SyntheticScene(static_cast<int>(n), scripts));
                             }});
        }
    }
    for (bool scripts : {false, true}) {
        for (long n : {100L, 1000L, 10000L}) {
            cases.push_back({scripts ? "desktop+scripts" : "desktop",
                             scripts ? "desktop frame, a script per node" : "desktop frame, nodes",
                             n, [n, scripts] {
                                 return DesktopFrames(SyntheticScene(static_cast<int>(n), scripts));
                             }});
        }
    }
    for (long n : {100L, 1000L, 10000L}) {
        cases.push_back({"desktop+draw", "desktop frame, a label changed, drawn", n, [n, paths] {
                             return DrawnFrames(SyntheticScene(static_cast<int>(n), false),
                                                static_cast<int>(n), paths, false);
                         }});
    }
    for (long n : {100L, 1000L, 10000L}) {
        Case c{"desktop+redraw", "  the same, all redrawn (before)", n, [n, paths] {
                   return DrawnFrames(SyntheticScene(static_cast<int>(n), false),
                                      static_cast<int>(n), paths, true);
               }};
        c.timedOnly = true;
        cases.push_back(c);
    }
    std::vector<fs::path> shipped;
    for (const auto& entry : fs::directory_iterator(content / "scenes")) {
        if (entry.path().extension() == ".json") {
            shipped.push_back(entry.path());
        }
    }
    std::sort(shipped.begin(), shipped.end());
    for (const fs::path& p : shipped) {
        cases.push_back({"load " + p.filename().string(), "load " + p.filename().string(), 0,
                         [p, &appRegistry] { return Loads(p, appRegistry); }, true});
    }
    for (bool scripts : {false, true}) {
        for (long n : {100L, 1000L, 10000L}) {
            const fs::path file = files.dir / ("synthetic-" + std::to_string(n) +
                                               (scripts ? "-scripts" : "") + ".json");
            std::ofstream(file) << SyntheticScene(static_cast<int>(n), scripts);
            cases.push_back({scripts ? "load+scripts" : "load",
                             scripts ? "load synthetic, a script per node" : "load synthetic", n,
                             [file] { return Loads(file, TheLive().registry); }, true});
        }
    }
    return cases;
}

// --- counting under callgrind -------------------------------------------------

// Under valgrind: each case's frames are counted on their own, with
// instrumentation off everywhere else (set-up and loads run uncounted, at
// nearly native speed), and dumped under the case's index.
void CountChild(std::vector<Case>& cases) {
    for (std::size_t i = 0; i < cases.size(); ++i) {
        Case& c = cases[i];
        if (c.timedOnly) {
            continue;
        }
        const std::function<void()> step = c.setUp();
        const int frames = c.load ? 1 : kCountedFrames;
        for (int k = 0; k < (c.load ? 1 : kWarmFrames); ++k) {
            step();
        }
        CALLGRIND_START_INSTRUMENTATION;
        CALLGRIND_ZERO_STATS;
        for (int k = 0; k < frames; ++k) {
            step();
        }
        CALLGRIND_DUMP_STATS_AT(("case " + std::to_string(i)).c_str());
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    TheLive().Reset();
}

std::optional<std::string> FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path != nullptr ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const fs::path v = fs::path(dir) / name;
        if (::access(v.c_str(), X_OK) == 0) {
            return v.string();
        }
    }
    return std::nullopt;
}

// Runs a program to its end; true when it exited with 0.
bool Spawn(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return false;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Instructions per frame (per load for loads) of every case, by index.
std::optional<std::map<std::size_t, double>> Count(const std::vector<Case>& cases,
                                                   const std::string& self, const fs::path& content,
                                                   const DrawPaths& paths, const Files& files) {
    const auto valgrind = FindProgram("valgrind");
    if (!valgrind) {
        std::fprintf(stderr, "frame_bench: no valgrind here: instructions are not counted\n");
        return std::nullopt;
    }
    // Valgrind 3.19 cannot read clang's DWARF 5, and the counts need no
    // symbols: it runs a copy without debug information.
    std::string program = self;
    if (const auto objcopy = FindProgram("objcopy")) {
        const fs::path copy = files.dir / "frame_bench.nodebug";
        if (Spawn({*objcopy, "--strip-debug", self, copy.string()})) {
            program = copy.string();
        }
    }
    const fs::path out = files.dir / "callgrind.out";
    if (!Spawn({*valgrind, "--tool=callgrind", "--instr-atstart=no",
                "--callgrind-out-file=" + out.string(), "--quiet", program, "--count-child",
                "--content", content.string(), "--packaged", paths.packaged.string()})) {
        std::fprintf(stderr, "frame_bench: the run under callgrind failed\n");
        return std::nullopt;
    }
    std::map<std::size_t, double> counts;
    for (const auto& entry : fs::directory_iterator(files.dir)) {
        if (entry.path().filename().string().rfind("callgrind.out", 0) != 0) {
            continue;
        }
        std::ifstream in(entry.path());
        std::string line;
        std::optional<std::size_t> index;
        std::optional<double> total;
        while (std::getline(in, line)) {
            const std::string trigger = "desc: Trigger: Client Request: case ";
            if (line.rfind(trigger, 0) == 0) {
                index = std::stoul(line.substr(trigger.size()));
            } else if (line.rfind("totals: ", 0) == 0 || line.rfind("summary: ", 0) == 0) {
                total = std::stod(line.substr(line.find(' ') + 1));
            }
        }
        if (index && total && *index < cases.size()) {
            counts[*index] = *total / (cases[*index].load ? 1 : kCountedFrames);
        }
    }
    const auto countable = static_cast<std::size_t>(
        std::count_if(cases.begin(), cases.end(), [](const Case& c) { return !c.timedOnly; }));
    if (counts.size() != countable) {
        std::fprintf(stderr, "frame_bench: callgrind gave %zu of %zu counts\n", counts.size(),
                     countable);
        return std::nullopt;
    }
    return counts;
}

// --- timing -------------------------------------------------------------------

// Median time of one step over five runs of at least 20 ms each.
double TimeNanos(Case& c) {
    const std::function<void()> step = c.setUp();
    for (int k = 0; k < (c.load ? 1 : kWarmFrames); ++k) {
        step();
    }
    long reps = 1;
    for (;;) {
        const auto t0 = SteadyClock::now();
        for (long k = 0; k < reps; ++k) {
            step();
        }
        const auto ns = std::chrono::duration<double, std::nano>(SteadyClock::now() - t0).count();
        if (ns >= 20e6 || reps >= (1L << 20)) {
            break;
        }
        reps *= 2;
    }
    std::vector<double> runs;
    for (int r = 0; r < 5; ++r) {
        const auto t0 = SteadyClock::now();
        for (long k = 0; k < reps; ++k) {
            step();
        }
        runs.push_back(std::chrono::duration<double, std::nano>(SteadyClock::now() - t0).count() /
                       static_cast<double>(reps));
    }
    std::sort(runs.begin(), runs.end());
    TheLive().Reset();
    return runs[2];
}

// --- report -------------------------------------------------------------------

std::string Grouped(double v) {
    std::string digits = std::to_string(static_cast<long long>(v + 0.5));
    for (auto i = static_cast<long>(digits.size()) - 3; i > 0; i -= 3) {
        digits.insert(static_cast<std::size_t>(i), ",");
    }
    return digits;
}

std::string Duration(double ns) {
    char b[32];
    if (ns < 1e3) {
        std::snprintf(b, sizeof b, "%.0f ns", ns);
    } else if (ns < 1e6) {
        std::snprintf(b, sizeof b, "%.1f us", ns / 1e3);
    } else {
        std::snprintf(b, sizeof b, "%.2f ms", ns / 1e6);
    }
    return b;
}

std::string Growth(double now, double before, long sizeNow, long sizeBefore) {
    if (before <= 0 || sizeBefore <= 0) {
        return "";
    }
    char b[32];
    std::snprintf(b, sizeof b, "%.1fx/%ldx", now / before, sizeNow / sizeBefore);
    return b;
}

struct Options {
    fs::path content;
    bool times = true;
    bool instructions = true;
    bool countChild = false;
};

}  // namespace

int main(int argc, char** argv) {
    Options o;
    o.content = FRAME_BENCH_CONTENT;
    DrawPaths paths{FRAME_BENCH_PACKAGED, FRAME_BENCH_BUILD};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--content" && i + 1 < argc) {
            o.content = argv[++i];
        } else if (a == "--times-only") {
            o.instructions = false;
        } else if (a == "--instructions-only") {
            o.times = false;
        } else if (a == "--packaged" && i + 1 < argc) {
            paths.packaged = argv[++i];
        } else if (a == "--count-child") {
            o.countChild = true;
        } else {
            std::fprintf(stderr,
                         "usage: frame_bench [--content DIR] [--packaged DIR] [--times-only | "
                         "--instructions-only]\n");
            return 2;
        }
    }
    platform::ScriptRegistry appRegistry;
    RegisterScripts(appRegistry);
    Files files;
    files.dir = fs::temp_directory_path() / ("frame_bench." + std::to_string(::getpid()));
    fs::create_directories(files.dir);
    std::vector<Case> cases = Cases(o.content, files, appRegistry, paths);
    if (o.countChild) {
        CountChild(cases);
        return 0;
    }

    std::optional<std::map<std::size_t, double>> counts;
    if (o.instructions) {
        counts = Count(cases, fs::canonical("/proc/self/exe").string(), o.content, paths, files);
        if (!counts && !o.times) {
            return 2;
        }
    }
    std::vector<double> times(cases.size(), 0.0);
    if (o.times) {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            times[i] = TimeNanos(cases[i]);
        }
    }

    std::printf("%-36s %6s %14s %11s %10s %11s\n", "frame (load: per load)", "size",
                counts ? "instructions" : "", counts ? "growth" : "", o.times ? "time" : "",
                o.times ? "growth" : "");
    bool ok = true;
    std::vector<std::string> failures;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const bool continues = i > 0 && cases[i - 1].series == c.series && c.size > 0;
        const long sizeBefore = continues ? cases[i - 1].size : 0;
        std::string instr;
        std::string instrGrowth;
        if (counts && !c.timedOnly) {
            instr = Grouped(counts->at(i));
            if (continues) {
                const double g = counts->at(i) / counts->at(i - 1);
                instrGrowth = Growth(counts->at(i), counts->at(i - 1), c.size, sizeBefore);
                const double allowed = kMaxGrowth * static_cast<double>(c.size / sizeBefore) / 10.0;
                if (g > allowed) {
                    failures.push_back(c.name + " grows " + instrGrowth + " from " +
                                       std::to_string(sizeBefore) + " to " +
                                       std::to_string(c.size) + " (at most " +
                                       std::to_string(allowed).substr(0, 4) + "x)");
                }
            }
        }
        const std::string time = o.times ? Duration(times[i]) : "";
        const std::string timeGrowth =
            o.times && continues ? Growth(times[i], times[i - 1], c.size, sizeBefore) : "";
        std::printf("%-36s %6s %14s %11s %10s %11s\n", c.name.c_str(),
                    c.size > 0 ? Grouped(static_cast<double>(c.size)).c_str() : "", instr.c_str(),
                    instrGrowth.c_str(), time.c_str(), timeGrowth.c_str());
    }

    // Costs per node at the largest size: what the desktop adds to the engine
    // frame (the change check and the drawing decision), and what a per-frame
    // script costs the engine beyond its own hook.
    const auto at = [&](const std::string& series, long size) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            if (cases[i].series == series && cases[i].size == size) {
                return i;
            }
        }
        return std::nullopt;
    };
    constexpr long kLargest = 10000;
    struct PerNode {
        const char* what;
        const char* with;
        const char* without;
        std::optional<double> limit;
    };
    const PerNode perNode[] = {
        {"desktop change check and drawing decision", "desktop", "engine", kMaxChangeCheckPerNode},
        {"desktop, with a script per node", "desktop+scripts", "engine+scripts",
         kMaxChangeCheckPerNode},
        {"engine, a per-frame script", "engine+scripts", "engine", kMaxScriptPerFrame},
    };
    std::printf("\nper node per frame at %s nodes:\n", Grouped(kLargest).c_str());
    for (const PerNode& p : perNode) {
        const auto w = at(p.with, kLargest);
        const auto wo = at(p.without, kLargest);
        if (!w || !wo) {
            continue;
        }
        std::string instr;
        if (counts) {
            const double v = (counts->at(*w) - counts->at(*wo)) / kLargest;
            char b[96];
            std::snprintf(b, sizeof b, "%.1f instructions", v);
            instr = b;
            if (p.limit) {
                std::snprintf(b, sizeof b, " (at most %.0f)", *p.limit);
                instr += b;
                if (v > *p.limit) {
                    failures.push_back(std::string(p.what) + ": " + instr);
                }
            }
        }
        std::string time;
        if (o.times) {
            time = Duration((times[*w] - times[*wo]) / kLargest);
        }
        std::printf("  %-44s %-36s %s\n", p.what, instr.c_str(), time.c_str());
    }
    // Drawing what changed costs the same at any size: the frame at 10,000
    // nodes within twice the one at 100.
    if (const auto small = at("desktop+draw", 100), large = at("desktop+draw", kLargest);
        small && large) {
        std::string instr;
        if (counts) {
            const double r = counts->at(*large) / counts->at(*small);
            char b[96];
            std::snprintf(b, sizeof b, "%.2fx in instructions (at most %.0fx)", r,
                          kMaxChangedDrawGrowth);
            instr = b;
            if (r > kMaxChangedDrawGrowth) {
                failures.push_back("a label changed, drawn, at " + Grouped(kLargest) +
                                   " nodes against 100: " + instr);
            }
        }
        std::string time;
        if (o.times) {
            char b[160];
            std::snprintf(b, sizeof b, "%.2fx in time", times[*large] / times[*small]);
            time = b;
            if (const auto before = at("desktop+redraw", kLargest)) {
                std::snprintf(b, sizeof b, "; drawing what changed takes %.3f of all redrawn at %s",
                              times[*large] / times[*before], Grouped(kLargest).c_str());
                time += b;
            }
            if (const auto before = at("desktop+redraw", 100)) {
                std::snprintf(b, sizeof b, ", %.3f at 100", times[*small] / times[*before]);
                time += b;
            }
        }
        std::printf("\na label changed, drawn, at %s nodes against 100: %s %s\n",
                    Grouped(kLargest).c_str(), instr.c_str(), time.c_str());
    }
    if (!counts) {
        std::printf("\ninstructions not counted: no limits checked (times are never checked)\n");
        return 0;
    }
    for (const std::string& f : failures) {
        std::printf("PAST THE LIMIT: %s\n", f.c_str());
        ok = false;
    }
    std::printf("%s\n", ok ? "all within the limits (instructions; times are not checked)"
                           : "past the limits");
    return ok ? 0 : 1;
}
