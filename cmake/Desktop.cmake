# The desktop host: SDL2 window and renderer, text with SDL2_ttf (HarfBuzz)
# and fribidi, pictures with SDL2_image (screenshots written with zlib)
# and the stand-in services. Included only when cmake/Dependencies.cmake
# found SDL.
catalogue_library(host_desktop
    DIRS host/desktop
    DEPS engine host_common host_standins PkgConfig::SDL
    PRIVATE_DEPS contentrules nlohmann_json::nlohmann_json Threads::Threads ZLIB::ZLIB)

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

# The benchmark's baseline: the smallest SDL2 program with the same renderer.
add_executable(desktop_minimal "${CMAKE_SOURCE_DIR}/bench/desktop_minimal.cpp")
target_link_libraries(desktop_minimal PRIVATE PkgConfig::SDL catalogue_warnings)
set_target_properties(desktop_minimal PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
