# Grouped sources for the legs that only need the code compiled once more (the
# sanitizer build, the cross build and the fuzz targets, CATALOGUE_GROUPED in
# their presets): a library's or a test binary's sources compiled a few to
# one translation unit, so the headers they share are read, and the
# templates they share generated, once per group rather than once per file.
# That cuts what the compiler spends on those legs by a third to a half. The
# default build compiles every file alone, and keeps holding each file to
# its own includes.
#
# A file that defines an internal name (in an anonymous namespace, or static)
# that another file of its target defines too cannot share a unit with it:
# it is listed in catalogue_compiled_alone and compiled alone. A new clash shows
# as a redefinition in the sanitizer build; list the file here, or rename.
option(CATALOGUE_GROUPED "Compile each target's sources a few to a translation unit" OFF)

set(catalogue_compiled_alone
    src/host/standins/local_consent.cpp          # Same (house_ads.cpp)
    tests/host/standins/local_consent_test.cpp   # Listener
    tests/host/sim/two_hosts_test.cpp            # kScene
    tests/host/sim/scenario_runner_test.cpp      # Case
    tests/host/desktop/window_input_test.cpp     # kScene
    tests/host/desktop/screenshot_test.cpp       # kScene
    tests/host/desktop/frame_watch_test.cpp      # kScene
    tests/host/desktop/scene_drawer_test.cpp     # kScene (focus_test.cpp)
    tests/tools/untrusted_content_test.cpp       # Edit, Findings (source_check_test.cpp)
    tests/tools/packcheck_test.cpp               # manifest, level_dat, all (pack_rules_test.cpp)
)

if(CATALOGUE_GROUPED)
    set(CMAKE_UNITY_BUILD ON)
    set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
    # g++ takes every file of a unit for a header, and warns of a class that
    # holds a type of an anonymous namespace, as it would in a header.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        add_compile_options(-Wno-subobject-linkage)
    endif()
    # Once every folder has made its targets, in each folder's scope.
    cmake_language(DEFER CALL catalogue_compiled_alone)
endif()

function(catalogue_compiled_alone)
    list(TRANSFORM catalogue_compiled_alone PREPEND "${CMAKE_SOURCE_DIR}/" OUTPUT_VARIABLE files)
    get_property(folders DIRECTORY "${CMAKE_SOURCE_DIR}" PROPERTY SUBDIRECTORIES)
    set_source_files_properties(${files} DIRECTORY "${CMAKE_SOURCE_DIR}" ${folders}
        PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
