# The tests of the Windows build, run under wine (scripts/wine-run.sh, the
# toolchain's emulator), and the list of what it leaves out and why.

# Test files that drive POSIX itself, each listed as skipped on Windows with
# what it needs; the behaviour each covers runs in the Linux build. Where a
# file's other cases hold on Windows too, its POSIX cases live apart in
# NAME_posix_test.cpp.
set(catalogue_posix_only_tests
    "contentrules/picture_limits_posix_test.cpp|a FIFO"
    "contentrules/pack_folder_posix_test.cpp|symbolic links (an administrator's or developer mode's on Windows), a FIFO, names with a control character and case twins, which Windows cannot hold"
    "engine/scene_loader_posix_test.cpp|a FIFO and a link to /dev/zero"
    "host/common/atomic_write_posix_test.cpp|POSIX file modes and umask, a file descriptor, a FIFO, a quota's EDQUOT"
    "host/common/gallery_and_java_posix_test.cpp|the XDG folders of the environment (Windows has its known folders: windows_files_test.cpp)"
    "host/common/kill_points_test.cpp|writers killed by signals at each step, mount namespaces"
    "host/common/posix_files_test.cpp|the POSIX file service itself and an HTTP server on POSIX sockets (the Windows service: windows_files_test.cpp)"
    "host/common/sweep_test.cpp|dead writers made with fork, flock (on Windows: windows_files_test.cpp)"
    "host/common/write_protocol_test.cpp|the write's POSIX calls, intercepted through dlsym"
    "host/common/opener_test.cpp|a shell-script opener, posix_spawn, kill and waitpid (the shell's open: windows_files_test.cpp)"
    "app/content_check_posix_test.cpp|FIFOs"
    "host/sim/temporary_folders_test.cpp|dead runs made with fork, flock (a held run folder: windows_files_test.cpp)"
    "host/sim/scenario_runner_posix_test.cpp|FIFOs"
    "host/standins/settings_posix_test.cpp|a FIFO and a link to /dev/zero"
    "host/desktop/desktop_services_test.cpp|setenv for the XDG folders, which Windows does not read"
    "host/desktop/locale_test.cpp|setenv for LANG and LC_*, which Windows does not read"
    "tools/packcheck_posix_test.cpp|a FIFO and a link to /dev/zero"
    "tools/untrusted_content_posix_test.cpp|symbolic links (an administrator's or developer mode's on Windows), a FIFO and case twins, which Windows cannot hold")

# Removes the POSIX-only files from the list of test sources `var` and lists
# each as skipped. Nothing on Linux.
function(catalogue_drop_posix_only var)
    if(NOT WIN32)
        return()
    endif()
    # A listed file that is gone (renamed, split) would leave its skip unsaid.
    foreach(entry IN LISTS catalogue_posix_only_tests)
        string(REGEX REPLACE "\\|.*" "" file "${entry}")
        if(NOT EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${file}")
            message(FATAL_ERROR "tests/windows.cmake lists ${file}, which is not there")
        endif()
    endforeach()
    set(kept "")
    foreach(source IN LISTS ${var})
        file(RELATIVE_PATH rel "${CMAKE_CURRENT_SOURCE_DIR}" "${source}")
        set(skip "")
        foreach(entry IN LISTS catalogue_posix_only_tests)
            string(REPLACE "|" ";" parts "${entry}")
            list(GET parts 0 file)
            list(GET parts 1 reason)
            if(rel STREQUAL file)
                set(skip "${reason}")
            endif()
        endforeach()
        if(skip)
            string(REGEX REPLACE "\\.cpp$" "" id "${rel}")
            string(REPLACE "/" "." id "${id}")
            catalogue_test_not_here("windows.${id}" "not built for Windows: ${skip}")
        else()
            list(APPEND kept "${source}")
        endif()
    endforeach()
    set(${var} "${kept}" PARENT_SCOPE)
endfunction()

# What the Windows build runs besides the unit tests: the scenarios, the
# shipped content's walks, the checker on the packaged archives, the
# storyboard (its pictures against the Linux build's when that build is
# named: -DCATALOGUE_LINUX_BUILD=build/default), and the app's own window
# under wine and Xvfb. The checks of the build itself (layers, the record's
# configure, the docs, the creator's kit, the benchmarks, the monkey) are the
# Linux build's.
function(catalogue_windows_tests)
    get_property(packaged_archives GLOBAL PROPERTY packs_archives)
    add_test(NAME packcheck.packaged_archives COMMAND packcheck ${packaged_archives})

    file(GLOB_RECURSE scenarios CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/scenarios/*.scn")
    foreach(scn IN LISTS scenarios)
        file(RELATIVE_PATH rel "${CMAKE_CURRENT_SOURCE_DIR}/scenarios" "${scn}")
        string(REGEX REPLACE "\\.scn$" "" name "${rel}")
        string(REPLACE "/" "." name "${name}")
        set(services "")
        if(rel MATCHES "^standins/")
            set(services --services desktop)
        endif()
        add_test(NAME "scenario.${name}"
                 COMMAND catalogue --headless --script "${scn}"
                         --content "${CMAKE_CURRENT_SOURCE_DIR}/fixtures" ${services})
        set_tests_properties("scenario.${name}" PROPERTIES TIMEOUT 60)
    endforeach()

    add_test(NAME content.shipped_catalogue_is_sound
             COMMAND catalogue --check-content "${CATALOGUE_CONTENT_DIR}")
    file(GLOB content_scenarios CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/content/*.scn")
    foreach(scn IN LISTS content_scenarios)
        get_filename_component(name "${scn}" NAME_WE)
        add_test(NAME "content.${name}" COMMAND catalogue --headless --script "${scn}")
        set_tests_properties("content.${name}" PROPERTIES TIMEOUT 60)
    endforeach()

    if(TARGET host_desktop)
        set(wine "${CMAKE_SOURCE_DIR}/scripts/wine-run.sh")
        set(linux "")
        if(CATALOGUE_LINUX_BUILD)
            get_filename_component(linux "${CATALOGUE_LINUX_BUILD}/catalogue" ABSOLUTE)
        endif()
        foreach(code IN LISTS catalogue_languages)
            add_test(NAME storyboard.windows_pictures_${code}
                     COMMAND sh "${CMAKE_CURRENT_SOURCE_DIR}/scripts/windows_storyboard.sh"
                             "${wine}" $<TARGET_FILE:catalogue>
                             "${CATALOGUE_CONTENT_DIR}/storyboard.scn"
                             "${CMAKE_CURRENT_BINARY_DIR}/storyboard-${code}" "${code}" "${linux}")
            set_tests_properties(storyboard.windows_pictures_${code} PROPERTIES TIMEOUT 240)
        endforeach()
        add_test(NAME desktop.windows_package_starts_under_wine
                 COMMAND sh "${CMAKE_CURRENT_SOURCE_DIR}/scripts/windows_package_starts.sh"
                         "${wine}" "${CMAKE_BINARY_DIR}/catalogue-windows.zip")
        set_tests_properties(desktop.windows_package_starts_under_wine PROPERTIES TIMEOUT 180)
    endif()

    catalogue_test_not_here(windows.build_checks
        "the layers, the record's configure, the docs, the creator's kit, the benchmarks and "
        "the monkey check the build and the Linux programs; they run in the Linux build")
    catalogue_test_not_here(windows.desktop_window_scripts
        "the window tests drive X with xdotool and a fake xdg-open; on Windows the window is "
        "started from the package under wine (desktop.windows_package_starts_under_wine)")
endfunction()
