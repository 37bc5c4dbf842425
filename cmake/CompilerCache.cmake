# A compiler cache (ccache) in the folder CATALOGUE_COMPILER_CACHE, where one
# is named and ccache is installed (the default preset names build/ccache).
#
# The catalogues the tests build from other content folders
# (tests/scripts/creator_kit.sh, second_catalogue.sh) compile the same
# sources with the same settings as the build that runs them, and take its
# objects from here rather than compiling the app a second time. For that,
# paths are handed to the compiler relative to the build folder (ccache's
# base folder is the source folder) and the build folder's own path is not
# hashed: a build folder at the same depth below the source folder, with the
# same compiler and build type, hits. Depend mode takes the includes from the
# compiler's own dependency file, so a miss costs no extra preprocessor run.
set(CATALOGUE_COMPILER_CACHE "" CACHE PATH "ccache's folder; empty for no compiler cache")
if(CATALOGUE_COMPILER_CACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    find_program(CATALOGUE_CCACHE ccache)
    find_program(CATALOGUE_ENV env)
    if(CATALOGUE_CCACHE AND CATALOGUE_ENV)
        set(_cache_launcher "${CATALOGUE_ENV}" "CCACHE_DIR=${CATALOGUE_COMPILER_CACHE}"
            "CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}" CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1 CCACHE_MAXSIZE=2G
            "${CATALOGUE_CCACHE}")
        set(CMAKE_C_COMPILER_LAUNCHER ${_cache_launcher})
        set(CMAKE_CXX_COMPILER_LAUNCHER ${_cache_launcher})
    else()
        message(STATUS "ccache not found (scripts/setup.sh installs it): no compiler cache")
    endif()
endif()
