// The baseline of the desktop benchmarks: opens a window of the app's size
// with the renderer the app picks, presents one cleared frame and exits (or,
// with --idle SECONDS, then waits for events that long, as a quiet app would).
// With --draw it also fills the frame with one blended rectangle before the
// present, as the app's first frame begins: with a GL renderer (as
// SDL_RENDER_DRIVER=opengl asks, for app and minimal alike) a clear needs no
// shader, but the first drawing call makes a software GL driver (llvmpipe)
// compile one, and that compiler's code and memory are a cost of drawing
// anything at all; SDL's software renderer has no such cost.
// With CATALOGUE_LAUNCHED_NS set (the launcher's steady clock), it prints how
// long after launch the frame was presented, as the app does.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    int idleSeconds = 0;
    bool draw = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--idle") == 0 && i + 1 < argc) {
            idleSeconds = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--draw") == 0) {
            draw = true;
        } else {
            std::fprintf(stderr, "usage: desktop_minimal [--draw] [--idle SECONDS]\n");
            return 2;
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "desktop_minimal: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 450, 800,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
        std::fprintf(stderr, "desktop_minimal: %s\n", SDL_GetError());
        return 1;
    }
    // The renderer the app picks: SDL's software renderer on the window's own
    // surface, unless SDL_RENDER_DRIVER names another.
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool onSurface = driver == nullptr || SDL_strcasecmp(driver, "software") == 0;
    SDL_Renderer* renderer = nullptr;
    if (onSurface) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        renderer = surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    } else {
        renderer = SDL_CreateRenderer(window, -1, 0);
    }
    if (renderer == nullptr) {
        std::fprintf(stderr, "desktop_minimal: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    if (draw) {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, 20, 24, 29, 255);
        SDL_RenderFillRect(renderer, nullptr);
    }
    if (onSurface) {
        SDL_RenderFlush(renderer);
        SDL_UpdateWindowSurface(window);
    } else {
        SDL_RenderPresent(renderer);
    }
    if (const char* launched = std::getenv("CATALOGUE_LAUNCHED_NS")) {
        const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count();
        std::fprintf(stderr, "first frame presented %.1f ms after launch\n",
                     static_cast<double>(now - std::atoll(launched)) / 1e6);
    }
    const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(idleSeconds) * 1000U;
    while (SDL_GetTicks64() < end) {
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, static_cast<int>(end - SDL_GetTicks64())) != 0 &&
            e.type == SDL_QUIT) {
            break;
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
