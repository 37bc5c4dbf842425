# The desktop host: SDL2 window and renderer, text with SDL2_ttf (HarfBuzz)
# and fribidi, pictures with SDL2_image, and the stand-in services.
find_package(PkgConfig)
if(NOT PKG_CONFIG_FOUND)
    message(WARNING "pkg-config not found: building without the desktop host")
    return()
endif()
pkg_check_modules(DESKTOP_DEPS IMPORTED_TARGET sdl2 SDL2_ttf SDL2_image fribidi)
if(NOT DESKTOP_DEPS_FOUND)
    message(WARNING "SDL2, SDL2_ttf, SDL2_image or fribidi missing (scripts/setup.sh installs them): "
                    "building without the desktop host")
    return()
endif()

file(GLOB desktop_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/host/desktop/*.cpp")
add_library(host_desktop STATIC ${desktop_sources})
target_include_directories(host_desktop PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
target_link_libraries(host_desktop
    PUBLIC engine host_sim host_common app_scripts scripts record PkgConfig::DESKTOP_DEPS
    PRIVATE nlohmann_json::nlohmann_json Threads::Threads catalogue_warnings)

# The fonts travel with the app: copied beside it at build time.
set(CATALOGUE_FONT_SOURCE "/usr/share/fonts/truetype/noto" CACHE PATH
    "Folder holding NotoSans-Regular.ttf and NotoSansArabic-Regular.ttf (fonts-noto-core)")
set(desktop_fonts "")
foreach(font NotoSans-Regular.ttf NotoSansArabic-Regular.ttf)
    add_custom_command(
        OUTPUT "${CMAKE_BINARY_DIR}/fonts/${font}"
        COMMAND ${CMAKE_COMMAND} -E copy_if_different "${CATALOGUE_FONT_SOURCE}/${font}"
                "${CMAKE_BINARY_DIR}/fonts/${font}"
        DEPENDS "${CATALOGUE_FONT_SOURCE}/${font}"
        COMMENT "Copying ${font} beside the app")
    list(APPEND desktop_fonts "${CMAKE_BINARY_DIR}/fonts/${font}")
endforeach()
add_custom_target(desktop_fonts ALL DEPENDS ${desktop_fonts})
add_dependencies(host_desktop desktop_fonts)

# Every desktop header must stand alone too.
file(GLOB desktop_headers CONFIGURE_DEPENDS RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}"
    "${CMAKE_CURRENT_SOURCE_DIR}/host/desktop/*.h")
set(desktop_header_units "")
foreach(h IN LISTS desktop_headers)
    string(MAKE_C_IDENTIFIER "${h}" id)
    set(unit "${CMAKE_CURRENT_BINARY_DIR}/desktop_headers/${id}.cpp")
    file(CONFIGURE OUTPUT "${unit}" CONTENT "#include \"${h}\"\n")
    list(APPEND desktop_header_units "${unit}")
endforeach()
add_library(desktop_header_check OBJECT ${desktop_header_units})
target_link_libraries(desktop_header_check PRIVATE host_desktop catalogue_warnings)

# The benchmark's baseline: the smallest SDL2 program with the same renderer.
add_executable(desktop_minimal "${CMAKE_SOURCE_DIR}/bench/desktop_minimal.cpp")
target_link_libraries(desktop_minimal PRIVATE PkgConfig::DESKTOP_DEPS catalogue_warnings)
set_target_properties(desktop_minimal PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
