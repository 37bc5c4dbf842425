#include "app/desktop/shot_command.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <system_error>

#include "app/desktop/stand_ins.h"
#include "host/common/layout.h"
#include "host/desktop/offscreen.h"
#include "host/desktop/png_writer.h"

namespace app {
namespace {

int ParseCoordinate(const std::string& s) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) {
        throw sim::ScenarioError("not a pixel position: \"" + s + "\"");
    }
    return v;
}

float ParseLayout(const std::string& s) {
    float v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars takes "nan" and "inf" too; no press lands there.
    if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) {
        throw sim::ScenarioError("not a layout position: \"" + s + "\"");
    }
    return v;
}

StandIns* FindStandIns(sim::SimHost& host) {
    for (const auto& s : host.services()) {
        if (auto* standIns = dynamic_cast<StandIns*>(s.get())) {
            return standIns;
        }
    }
    return nullptr;
}

bool Matches(const std::string& text, const std::string& want) {
    if (!want.empty() && want.back() == '*') {
        return text.starts_with(std::string_view(want).substr(0, want.size() - 1));
    }
    return text == want;
}

// What a frame shows, drawn with the desktop renderer: the scene, then the
// stand-ins' overlays. Presses follow what is drawn, as a person's do.
class Screen {
public:
    Screen(sim::SimHost& host, const std::filesystem::path& exeDir)
        : host_(host), standIns_(FindStandIns(host)), shot_(host, exeDir), lookup_(host, exeDir) {}

    // The last shot, which `pixel` and `colours` read.
    desktop::OffscreenRenderer& shot() { return shot_.renderer; }
    desktop::PngWriter& writer() { return writer_; }

    void Shoot() {
        const platform::Resolution r = host_.engine().screen();
        Draw(shot_, r.width, r.height);
    }

    // The texts the overlays draw now; `english`, the English of those that
    // are the desktop's own, so that a scenario names them in any language.
    std::vector<std::string> OverlayTexts(bool english = false) {
        Look();
        std::vector<std::string> out;
        const auto& texts = lookup_.renderer.texts();
        for (std::size_t i = lookup_.overlayFrom; i < texts.size(); ++i) {
            if (!english) {
                out.push_back(texts[i].text);
            } else if (!texts[i].english.empty()) {
                out.push_back(texts[i].english);
            }
        }
        return out;
    }

    // A press and release at `p` in layout units: the topmost overlay that
    // takes it, else the topmost shown button of the scene; one frame runs.
    void Press(host::Point p) {
        if (standIns_ != nullptr) {
            standIns_->UpdateScreen();
            const std::vector<standins::StandIn*> overlays = standIns_->Overlays();
            for (auto it = overlays.rbegin(); it != overlays.rend(); ++it) {
                if ((*it)->Press(p, standIns_->Now())) {
                    host_.RunFrame();
                    return;
                }
            }
        }
        const platform::Node* b = host::ButtonAt(host::PlaceNodes(Scene().roots()), p);
        if (b == nullptr || b->id().empty()) {
            throw sim::ScenarioError("nothing takes a press at " + sim::FormatFloat(p.x) + " " +
                                     sim::FormatFloat(p.y));
        }
        host_.engine().SetPointerPressed(true);
        host_.engine().Queue(engine::input::Tap{b->id()});
        host_.RunFrame();
    }

    // The centre of node `id` as it is drawn now; it must be shown.
    host::Point Centre(const std::string& id) {
        for (const host::Placed& p : host::PlaceNodes(Scene().roots())) {
            if (p.node->id() == id) {
                return host::Point{p.box.cx, p.box.cy};
            }
        }
        throw sim::ScenarioError("no node \"" + id + "\" is shown");
    }

    // Where `caption` is drawn now, topmost first.
    host::Point Find(const std::string& caption) {
        Look();
        const auto& texts = lookup_.renderer.texts();
        for (auto it = texts.rbegin(); it != texts.rend(); ++it) {
            if (it->text == caption || it->english == caption) {
                return host::Point{it->box.cx, it->box.cy};
            }
        }
        std::string drawn;
        for (const desktop::DrawnText& t : texts) {
            const std::string shortText =
                t.text.size() > 40 ? t.text.substr(0, 37) + "..." : t.text;
            drawn += "\n  \"" + shortText + "\"";
        }
        throw sim::ScenarioError("no \"" + caption + "\" is drawn; the texts drawn are:" + drawn);
    }

private:
    struct Target {
        Target(sim::SimHost& host, const std::filesystem::path& exeDir)
            : renderer(host.options().packaged, desktop::FindFonts(exeDir),
                       [&host](const std::string& line) { host.engine().LogError(line); }) {}
        desktop::OffscreenRenderer renderer;
        std::size_t overlayFrom = 0;  // the overlays' first text
    };

    engine::Scene& Scene() {
        engine::Scene* scene = host_.engine().scene();
        if (scene == nullptr) {
            throw sim::ScenarioError("no scene loaded yet");
        }
        return *scene;
    }

    // Finding texts needs no detail: a quarter of the screen will do, and
    // the last shot stays as it was.
    void Look() {
        const platform::Resolution r = host_.engine().screen();
        Draw(lookup_, std::max(1, r.width / 4), std::max(1, r.height / 4));
    }

    void Draw(Target& target, int width, int height) {
        const engine::Scene& scene = Scene();
        const auto over = [this, &target](desktop::Canvas& canvas) {
            target.overlayFrom = target.renderer.texts().size();
            canvas.SetLanguage(host_.engine().displayLanguage());
            if (standIns_ != nullptr) {
                standIns_->UpdateScreen();
                for (standins::StandIn* s : standIns_->Overlays()) {
                    s->Draw(canvas, standIns_->Now());
                }
            }
        };
        if (!target.renderer.Render(scene.roots(), width, height, over)) {
            throw sim::ScenarioError("cannot draw at " + std::to_string(width) + "x" +
                                     std::to_string(height) + ": " + SDL_GetError());
        }
    }

    sim::SimHost& host_;
    StandIns* standIns_;
    Target shot_;
    Target lookup_;
    desktop::PngWriter writer_;
};

void ThrowFailures(const std::vector<std::string>& failures) {
    if (!failures.empty()) {
        throw sim::ScenarioError("shot: " + failures.front());
    }
}

std::string Joined(const std::vector<std::string>& items) {
    if (items.empty()) {
        return "(none)";
    }
    std::string out;
    for (const std::string& s : items) {
        out += (out.empty() ? "" : " | ") + s;
    }
    return out;
}

}  // namespace

void AddShotCommands(sim::ScenarioRunner& runner, const std::filesystem::path& screenshots,
                     const std::filesystem::path& exeDir) {
    sim::SimHost& host = runner.host();
    auto screen = std::make_shared<Screen>(host, exeDir);
    runner.AddCommand(
        "shot",
        [screen, screenshots](const sim::ScenarioRunner::Args& a) {
            if (a.size() != 2) {
                throw sim::ScenarioError("usage: shot NAME");
            }
            if (!desktop::IsPlainShotName(a[1])) {
                throw sim::ScenarioError("a shot name is letters, digits, '.', '-' and '_'");
            }
            // A picture an earlier shot could not write fails the next one.
            ThrowFailures(screen->writer().TakeFailures());
            screen->Shoot();
            if (screenshots.empty()) {
                return;
            }
            std::error_code ec;
            std::filesystem::create_directories(screenshots, ec);
            // Written on a worker thread while the scenario goes on.
            if (auto err =
                    screen->shot().SavePng(screenshots / (a[1] + ".png"), screen->writer())) {
                throw sim::ScenarioError("shot: " + *err);
            }
        },
        "shot NAME", sim::Bound::Instant());
    runner.AtEnd([screen] { ThrowFailures(screen->writer().Finish()); });
    runner.AddCommand(
        "press",
        [screen](const sim::ScenarioRunner::Args& a) {
            if (a.size() == 2 && a[1].size() > 1 && a[1][0] == '@') {
                screen->Press(screen->Centre(a[1].substr(1)));
            } else if (a.size() == 2) {
                screen->Press(screen->Find(a[1]));
            } else if (a.size() == 3) {
                screen->Press(host::Point{ParseLayout(a[1]), ParseLayout(a[2])});
            } else {
                throw sim::ScenarioError("usage: press X Y | press CAPTION | press @NODE");
            }
        },
        "press X Y | press CAPTION | press @NODE", sim::Bound::Instant());
    runner.AddPrint(
        "pixel",
        [screen](const sim::ScenarioRunner::Args& a) {
            const auto c = screen->shot().PixelAt(ParseCoordinate(a[0]), ParseCoordinate(a[1]));
            if (!c) {
                throw sim::ScenarioError("no shot covers pixel " + a[0] + " " + a[1]);
            }
            return sim::FormatColor(*c);
        },
        2);
    runner.AddPrint(
        "colours",
        [screen](const sim::ScenarioRunner::Args&) {
            return std::to_string(screen->shot().DistinctColours());
        },
        0);
    // At least N colours: a shot that drew nothing, or one flat box, fails.
    runner.AddExpect("colours", [screen](const sim::ScenarioRunner::Args& a) {
        if (a.size() != 1) {
            throw sim::ScenarioError("usage: expect colours N");
        }
        // A negative count would read as a huge one: a bad line, not a failed check.
        std::size_t want = 0;
        const auto [end, ec] = std::from_chars(a[0].data(), a[0].data() + a[0].size(), want);
        if (ec != std::errc() || end != a[0].data() + a[0].size() || a[0].starts_with('-')) {
            throw sim::ScenarioError("not a colour count (0 or more): \"" + a[0] + "\"");
        }
        // Counting stops at the number asked for: all that the check needs.
        const std::size_t got = screen->shot().DistinctColours(want);
        if (got < want) {
            throw sim::ExpectationFailed("the last shot has " + std::to_string(got) +
                                         " colours, fewer than " + a[0]);
        }
    });
    runner.AddPrint(
        "overlay",
        [screen](const sim::ScenarioRunner::Args&) { return Joined(screen->OverlayTexts()); }, 0);
    const auto overlayCheck = [screen](bool absent) {
        return [screen, absent](const sim::ScenarioRunner::Args& a) {
            if (a.size() != 1) {
                throw sim::ScenarioError(absent ? "usage: expect nooverlay TEXT"
                                                : "usage: expect overlay TEXT");
            }
            const std::vector<std::string> texts = screen->OverlayTexts();
            bool found = false;
            for (const std::string& t : texts) {
                found = found || Matches(t, a[0]);
            }
            for (const std::string& t : screen->OverlayTexts(true)) {
                found = found || Matches(t, a[0]);
            }
            if (found == absent) {
                throw sim::ExpectationFailed(std::string(absent ? "an" : "no") +
                                             " overlay draws \"" + a[0] +
                                             "\"; the overlays draw: " + Joined(texts));
            }
        };
    };
    runner.AddExpect("overlay", overlayCheck(false));
    runner.AddExpect("nooverlay", overlayCheck(true));
    if (FindStandIns(host) == nullptr) {
        runner.AddCommand(
            "services",
            [](const sim::ScenarioRunner::Args&) {
                throw sim::ScenarioError(
                    "this scenario needs the desktop's stand-in services: run it with "
                    "--services desktop");
            },
            "services KEY VALUE ...", sim::Bound::Instant());
    }
}

}  // namespace app
