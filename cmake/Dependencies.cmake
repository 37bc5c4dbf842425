# Debian packages, installed by scripts/setup.sh.
find_package(nlohmann_json 3 REQUIRED)
find_package(GTest REQUIRED)
find_package(Threads REQUIRED)
find_package(CURL REQUIRED)
find_package(ZLIB REQUIRED)

# SDL2 (window and renderer), SDL2_ttf (text, HarfBuzz), SDL2_image (pictures)
# and fribidi are optional: without them the app builds without the desktop
# host, and whatever needs them (the desktop tests, the packaged pictures'
# decoding test) is left out. This is the one place that decides it:
# CATALOGUE_HAVE_SDL and the target PkgConfig::SDL.
set(CATALOGUE_HAVE_SDL OFF)
find_package(PkgConfig)
if(NOT PKG_CONFIG_FOUND)
    message(WARNING "pkg-config not found: building without the desktop host")
else()
    pkg_check_modules(SDL IMPORTED_TARGET sdl2 SDL2_ttf SDL2_image fribidi)
    if(SDL_FOUND)
        set(CATALOGUE_HAVE_SDL ON)
    else()
        message(WARNING "SDL2, SDL2_ttf, SDL2_image or fribidi missing (scripts/setup.sh installs "
                        "them): building without the desktop host")
    endif()
endif()
