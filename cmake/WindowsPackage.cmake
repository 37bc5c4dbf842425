# The zip a Windows user unpacks and starts: catalogue.exe with its DLLs (the
# prefix's and mingw's runtime), the fonts, the packaged files and the content
# folder, all in one folder, no installer.
#
#   cmake --build build/windows --target windows_package   -> build/windows/catalogue-windows.zip
set(package_dir "${CMAKE_BINARY_DIR}/package/catalogue")
set(package_zip "${CMAKE_BINARY_DIR}/catalogue-windows.zip")
file(GLOB prefix_dlls "${CATALOGUE_WINDOWS_PREFIX}/bin/*.dll")
set(mingw_runtime
    /usr/lib/gcc/x86_64-w64-mingw32/12-posix/libstdc++-6.dll
    /usr/lib/gcc/x86_64-w64-mingw32/12-posix/libgcc_s_seh-1.dll
    /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll)
add_custom_command(
    OUTPUT "${package_zip}"
    COMMAND ${CMAKE_COMMAND} -E rm -rf "${CMAKE_BINARY_DIR}/package"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${package_dir}"
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:catalogue> "${package_dir}/"
    COMMAND ${CMAKE_COMMAND} -E copy ${prefix_dlls} ${mingw_runtime} "${package_dir}/"
    COMMAND ${CMAKE_COMMAND} -E copy_directory "${CMAKE_BINARY_DIR}/fonts" "${package_dir}/fonts"
    COMMAND ${CMAKE_COMMAND} -E copy_directory "${CMAKE_BINARY_DIR}/packaged" "${package_dir}/packaged"
    COMMAND ${CMAKE_COMMAND} -E copy_directory "${CATALOGUE_CONTENT_DIR}" "${package_dir}/content"
    COMMAND "${CMAKE_STRIP}" "${package_dir}/catalogue.exe"
    COMMAND ${CMAKE_COMMAND} -E chdir "${CMAKE_BINARY_DIR}/package"
            ${CMAKE_COMMAND} -E tar cf "${package_zip}" --format=zip catalogue
    DEPENDS catalogue desktop_fonts packs
    COMMENT "Packing catalogue-windows.zip"
    VERBATIM)
add_custom_target(windows_package ALL DEPENDS "${package_zip}")
