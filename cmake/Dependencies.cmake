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
        if(WIN32)
            # Our own main, not SDL2main's WinMain: a console program whose
            # standard error stays readable (the log, the tests under wine).
            get_target_property(sdl_libs PkgConfig::SDL INTERFACE_LINK_LIBRARIES)
            get_target_property(sdl_options PkgConfig::SDL INTERFACE_COMPILE_OPTIONS)
            get_target_property(sdl_link_options PkgConfig::SDL INTERFACE_LINK_OPTIONS)
            list(FILTER sdl_libs EXCLUDE REGEX "SDL2main|libmingw32|^-lmingw32$|^-mwindows$")
            list(FILTER sdl_options EXCLUDE REGEX "^-Dmain=SDL_main$")
            set_target_properties(PkgConfig::SDL PROPERTIES INTERFACE_LINK_LIBRARIES "${sdl_libs}"
                INTERFACE_COMPILE_OPTIONS "${sdl_options}")
            if(sdl_link_options)
                list(FILTER sdl_link_options EXCLUDE REGEX "^-mwindows$")
                set_target_properties(PkgConfig::SDL PROPERTIES
                    INTERFACE_LINK_OPTIONS "${sdl_link_options}")
            endif()
            set_property(TARGET PkgConfig::SDL APPEND PROPERTY
                INTERFACE_COMPILE_DEFINITIONS SDL_MAIN_HANDLED)
        endif()
    else()
        message(WARNING "SDL2, SDL2_ttf, SDL2_image or fribidi missing (scripts/setup.sh installs "
                        "them): building without the desktop host")
    endif()
endif()
