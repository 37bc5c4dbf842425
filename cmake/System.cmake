# The operating system's side of the boundary and of the hosts lives in one
# folder per system (posix/, windows/ beside the sources that use it), picked
# here, so that no caller needs to know which system it runs on.
if(WIN32)
    set(CATALOGUE_OS windows)
    # Windows' headers: the wide (UTF-16) entry points, no min and max macros.
    add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
    # Every program of ours runs with UTF-8 as its code page (Windows 10 1903
    # and later, and wine): its arguments, its environment and the C
    # library's file names are UTF-8, as our code holds all text.
    set(utf8_res "${CMAKE_BINARY_DIR}/utf8.res")
    execute_process(
        COMMAND "${CMAKE_RC_COMPILER}" utf8.rc -O coff -o "${utf8_res}"
        WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}/cmake/windows"
        RESULT_VARIABLE utf8_failed)
    if(utf8_failed)
        message(FATAL_ERROR "cannot compile cmake/windows/utf8.rc with ${CMAKE_RC_COMPILER}")
    endif()
    add_link_options("${utf8_res}")
else()
    set(CATALOGUE_OS posix)
endif()
