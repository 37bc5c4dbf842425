#include "host/desktop/shot_command.h"

#include <charconv>
#include <memory>
#include <system_error>

#include "host/desktop/offscreen.h"

namespace desktop {
namespace {

int ParseCoordinate(const std::string& s) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) {
        throw sim::ScenarioError("not a pixel position: \"" + s + "\"");
    }
    return v;
}

}  // namespace

void AddShotCommands(sim::ScenarioRunner& runner, const std::filesystem::path& screenshots,
                     const std::filesystem::path& exeDir) {
    sim::SimHost& host = runner.host();
    auto renderer = std::make_shared<OffscreenRenderer>(
        host.options().packaged, FindFonts(exeDir),
        [&host](const std::string& line) { host.engine().LogError(line); });
    runner.AddCommand(
        "shot",
        [&host, renderer, screenshots](const sim::ScenarioRunner::Args& a) {
            if (a.size() != 2) {
                throw sim::ScenarioError("usage: shot NAME");
            }
            if (!IsPlainShotName(a[1])) {
                throw sim::ScenarioError("a shot name is letters, digits, '.', '-' and '_'");
            }
            engine::Scene* scene = host.engine().scene();
            if (scene == nullptr) {
                throw sim::ScenarioError("no scene loaded yet");
            }
            const platform::Resolution r = host.engine().screen();
            if (!renderer->Render(scene->roots(), r.width, r.height)) {
                throw sim::ScenarioError("shot: cannot draw at " + std::to_string(r.width) + "x" +
                                         std::to_string(r.height) + ": " + SDL_GetError());
            }
            if (screenshots.empty()) {
                return;
            }
            std::error_code ec;
            std::filesystem::create_directories(screenshots, ec);
            if (auto err = renderer->SavePng(screenshots / (a[1] + ".png"))) {
                throw sim::ScenarioError("shot: " + *err);
            }
        },
        "shot NAME");
    runner.AddPrint(
        "pixel",
        [renderer](const sim::ScenarioRunner::Args& a) {
            const auto c = renderer->PixelAt(ParseCoordinate(a[0]), ParseCoordinate(a[1]));
            if (!c) {
                throw sim::ScenarioError("no shot covers pixel " + a[0] + " " + a[1]);
            }
            return sim::FormatColor(*c);
        },
        2);
}

}  // namespace desktop
