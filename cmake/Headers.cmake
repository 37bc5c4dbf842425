# Every header must stand alone: one translation unit per header, including
# only that header, compiled against the libraries of the layer it belongs to
# (so a header that leans on a layer above its own fails too).
#
#   catalogue_header_check(TARGET lib DIRS folder...)
#
# checks the headers of the folders (under src/) against `lib`, as the object
# library lib_headers.
function(catalogue_header_check)
    # The normal build checks them; the sanitizer build and the arm64 build
    # would compile the same headers again for nothing their tests look at.
    if(CATALOGUE_SANITIZE OR (CMAKE_CROSSCOMPILING AND NOT WIN32))
        return()
    endif()
    cmake_parse_arguments(ARG "" "TARGET" "DIRS" ${ARGN})
    # The Windows build checks only the headers of its own system's folders:
    # the others are the same files the normal build checks.
    if(WIN32)
        list(FILTER ARG_DIRS INCLUDE REGEX "/${CATALOGUE_OS}$")
    endif()
    set(units "")
    foreach(dir IN LISTS ARG_DIRS)
        file(GLOB headers CONFIGURE_DEPENDS RELATIVE "${CMAKE_SOURCE_DIR}/src"
            "${CMAKE_SOURCE_DIR}/src/${dir}/*.h")
        foreach(h IN LISTS headers)
            string(MAKE_C_IDENTIFIER "${h}" id)
            set(unit "${CMAKE_BINARY_DIR}/header_check/${ARG_TARGET}/${id}.cpp")
            file(CONFIGURE OUTPUT "${unit}" CONTENT "#include \"${h}\"\n")
            list(APPEND units "${unit}")
        endforeach()
    endforeach()
    if(units)
        add_library(${ARG_TARGET}_headers OBJECT ${units})
        target_link_libraries(${ARG_TARGET}_headers PRIVATE ${ARG_TARGET} catalogue_warnings)
    endif()
endfunction()
