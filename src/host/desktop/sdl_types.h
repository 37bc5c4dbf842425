#pragma once

// The SDL types the desktop's headers hold pointers to, declared without
// SDL's headers, so that SDL is included only where it is called. Each is
// declared as SDL2 and SDL2_ttf declare it, so a file that includes both
// sees one type.
struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
// SDL_ttf's own name for its font, reserved or not.
struct _TTF_Font;  // NOLINT(bugprone-reserved-identifier)
using TTF_Font = _TTF_Font;
union SDL_Event;
