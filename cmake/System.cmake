# The operating system's side of the boundary and of the hosts lives in one
# folder per system (posix/, windows/ beside the sources that use it), picked
# here, so that no caller needs to know which system it runs on.
if(WIN32)
    set(CATALOGUE_OS windows)
    # Windows' headers: the wide (UTF-16) entry points, no min and max macros.
    add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
else()
    set(CATALOGUE_OS posix)
endif()
