# The packaged files the app ships: game archives (.mcpack/.mcaddon/.mcworld)
# zipped at build time (packzip, on libzip) from the content folder's packs/,
# checked by packcheck,
# and the pictures (skins and interface pictures) drawn by picgen.
#
#   catalogue_packs(TARGET name CONTENT dir OUTPUT dir)
#
# builds one content folder into OUTPUT (archives and skins at its top,
# interface pictures in OUTPUT/pictures). The main content goes to
# ${CMAKE_BINARY_DIR}/packaged, beside the app.

find_package(libzip REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)

set(_packs_tools "${CMAKE_SOURCE_DIR}/tools")

add_library(picgen_core STATIC
    "${_packs_tools}/picgen/image.cpp" "${_packs_tools}/picgen/draw.cpp"
    "${_packs_tools}/picgen/skin.cpp" "${_packs_tools}/picgen/art.cpp")
target_include_directories(picgen_core PUBLIC "${_packs_tools}/picgen")
target_link_libraries(picgen_core PUBLIC nlohmann_json::nlohmann_json PNG::PNG JPEG::JPEG
    contentrules platform PRIVATE catalogue_warnings)

# The checks themselves (the content folder's from its sources, the archives',
# NBT) live in src/contentrules, below the app, which runs them too.
add_executable(contentcheck "${_packs_tools}/contentcheck/main.cpp")
# The scenes are read with the engine's loader, as the app reads them.
target_link_libraries(contentcheck PRIVATE contentrules engine catalogue_warnings)
add_executable(nbtgen "${_packs_tools}/nbt/nbtgen.cpp")
target_link_libraries(nbtgen PRIVATE contentrules catalogue_warnings)
add_executable(packcheck "${_packs_tools}/packcheck/main.cpp")
target_link_libraries(packcheck PRIVATE contentrules catalogue_warnings)
add_executable(picgen "${_packs_tools}/picgen/main.cpp")
target_link_libraries(picgen PRIVATE picgen_core catalogue_warnings)
add_executable(packzip "${_packs_tools}/packzip/main.cpp")
target_link_libraries(packzip PRIVATE libzip::zip platform catalogue_warnings)
set_target_properties(nbtgen packcheck picgen packzip contentcheck PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tools")

# How many files and bytes a pack may hold (src/contentrules/pack_limits.json,
# which the content check holds to the same numbers).
set(CATALOGUE_PACK_LIMITS "${CMAKE_SOURCE_DIR}/src/contentrules/pack_limits.json" CACHE FILEPATH
    "The pack limits configure holds the packs to (a test lowers them)")
file(READ "${CATALOGUE_PACK_LIMITS}" _packs_limits)
string(JSON _packs_files_per_pack GET "${_packs_limits}" filesPerPack)
string(JSON _packs_bytes_per_pack GET "${_packs_limits}" bytesPerPack)

# Refuses a pack folder of more files or bytes than a pack may hold before
# any rule is made for it: 100,000 files would cost minutes of configure and
# copying before failing.
function(_packs_check_limits source)
    file(GLOB_RECURSE files LIST_DIRECTORIES false "${source}/*")
    list(LENGTH files count)
    if(count GREATER _packs_files_per_pack)
        message(FATAL_ERROR "${source} holds ${count} files: a pack holds at most "
                            "${_packs_files_per_pack} (src/contentrules/pack_limits.json)")
    endif()
    set(bytes 0)
    foreach(f IN LISTS files)
        if(EXISTS "${f}" AND NOT IS_DIRECTORY "${f}")
            file(SIZE "${f}" size)
            math(EXPR bytes "${bytes} + ${size}")
        endif()
    endforeach()
    if(bytes GREATER _packs_bytes_per_pack)
        message(FATAL_ERROR "${source} holds ${bytes} bytes: a pack holds at most "
                            "${_packs_bytes_per_pack} (src/contentrules/pack_limits.json)")
    endif()
endfunction()

# Whether every name a pack's files give can be carried by CMake's lists and
# by Ninja: a ';' splits a name in two, and a control character or a '|' breaks the
# build file. The check names each such file.
function(_packs_names_carried out source files)
    string(ASCII 9 10 13 _controls)
    foreach(rel IN LISTS files)
        if(NOT EXISTS "${source}/${rel}" OR rel MATCHES "[|${_controls}]")
            set(${out} FALSE PARENT_SCOPE)
            return()
        endif()
    endforeach()
    set(${out} TRUE PARENT_SCOPE)
endfunction()

# The files of a list that are what they say: a name holding ';' comes out of
# a glob split in two, and a control character would break the build file.
function(_packs_carried_only out)
    string(ASCII 9 10 13 _controls)
    set(kept "")
    foreach(f IN LISTS ARGN)
        if(EXISTS "${f}" AND NOT f MATCHES "[|${_controls}]")
            list(APPEND kept "${f}")
        endif()
    endforeach()
    set(${out} "${kept}" PARENT_SCOPE)
endfunction()

# A name from the record becomes a file name inside the output folder: it may
# not climb out of it.
function(_packs_check_name what name)
    string(ASCII 9 10 13 controls)
    if(name STREQUAL "" OR name MATCHES "[/\\\\;${controls}]" OR name STREQUAL "." OR
       name STREQUAL "..")
        message(FATAL_ERROR "catalogue.json: ${what} \"${name}\" is not a plain file name")
    endif()
    # What Windows and Android cannot store, and Ninja cannot carry ('|').
    if(name MATCHES "[:*?\"<>|]")
        message(FATAL_ERROR "catalogue.json: ${what} \"${name}\" holds one of : * ? \" < > |, "
                            "which Windows and Android cannot store in a file name")
    endif()
endfunction()

# A JSON string literal of any text (the record's names may hold quotes).
function(_packs_json_string out value)
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    set(${out} "\"${value}\"" PARENT_SCOPE)
endfunction()

function(_packs_record_value out json key)
    string(JSON value ERROR_VARIABLE err GET "${json}" record "${key}")
    if(err)
        message(FATAL_ERROR "catalogue.json: ${err}")
    endif()
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

# Stages one pack source folder (copies, plus *.gen.json made into the file they
# name) and zips it; sets ${out} to the archive.
function(_packs_archive out target source name theme_args checked)
    string(MAKE_C_IDENTIFIER "${name}" id)
    set(stage "${CMAKE_BINARY_DIR}/packs/${target}/stage/${id}")
    set(archive "${CMAKE_BINARY_DIR}/packs/${target}/out/${name}")
    file(GLOB_RECURSE files CONFIGURE_DEPENDS LIST_DIRECTORIES false RELATIVE "${source}"
        "${source}/*")
    list(SORT files)
    set(carried TRUE)
    if(files)
        _packs_names_carried(carried "${source}" "${files}")
    endif()
    if(NOT files OR NOT carried)
        # The check, which runs first, says what is wrong and stops the build.
        if(NOT carried)
            message(STATUS "${target}: ${source} (source of ${name}) holds a name the build "
                           "cannot carry")
        else()
            message(STATUS "${target}: ${source} (source of ${name}) is missing or empty")
        endif()
        add_custom_command(OUTPUT "${archive}" COMMAND "${CMAKE_COMMAND}" -E false
            DEPENDS "${checked}" VERBATIM)
        set(${out} "${archive}" PARENT_SCOPE)
        return()
    endif()
    set(staged "")
    set(entries "")
    foreach(rel IN LISTS files)
        set(src "${source}/${rel}")
        if(rel MATCHES "\\.gen\\.json$")
            string(REGEX REPLACE "\\.gen\\.json$" "" rel_out "${rel}")
            set(dst "${stage}/${rel_out}")
            if(rel_out MATCHES "\\.(png|jpeg|jpg)$")
                add_custom_command(OUTPUT "${dst}"
                    COMMAND picgen ${theme_args} "${src}" "${dst}"
                    DEPENDS picgen "${src}"
                    COMMENT "Drawing ${name}: ${rel_out}" VERBATIM)
            elseif(rel_out MATCHES "\\.(dat|mcstructure)$")
                add_custom_command(OUTPUT "${dst}"
                    COMMAND nbtgen "${src}" "${dst}"
                    DEPENDS nbtgen "${src}"
                    COMMENT "Writing ${name}: ${rel_out}" VERBATIM)
            else()
                # the check names it
                add_custom_command(OUTPUT "${dst}" COMMAND "${CMAKE_COMMAND}" -E false
                    DEPENDS "${checked}" VERBATIM)
            endif()
        else()
            set(rel_out "${rel}")
            set(dst "${stage}/${rel}")
            add_custom_command(OUTPUT "${dst}"
                COMMAND "${CMAKE_COMMAND}" -E copy "${src}" "${dst}"
                DEPENDS "${src}" VERBATIM)
        endif()
        list(APPEND staged "${dst}")
        list(APPEND entries "${rel_out}")
    endforeach()
    list(SORT entries)
    # The list goes in a file: thousands of entries are more than a command
    # line may hold. Written only when it changes, so the archive is not redone.
    set(list_file "${CMAKE_BINARY_DIR}/packs/${target}/lists/${id}.txt")
    string(REPLACE ";" "\n" list_text "${entries}")
    set(old_list "")
    if(EXISTS "${list_file}")
        file(READ "${list_file}" old_list)
    endif()
    if(NOT old_list STREQUAL "${list_text}\n")
        file(WRITE "${list_file}" "${list_text}\n")
    endif()
    # Files only, sorted, with one fixed time and mode: the same sources give
    # the same archive (cmake -E tar stores each file's access and change times).
    add_custom_command(OUTPUT "${archive}"
        COMMAND packzip "${archive}" "${stage}" --list "${list_file}"
        DEPENDS packzip ${staged} "${checked}" "${list_file}"
        COMMENT "Packing ${name}" VERBATIM)
    set(${out} "${archive}" PARENT_SCOPE)
endfunction()

function(catalogue_packs)
    cmake_parse_arguments(ARG "" "TARGET;CONTENT;OUTPUT" "" ${ARGN})
    set(catalogue "${ARG_CONTENT}/catalogue.json")
    if(NOT EXISTS "${catalogue}")
        message(FATAL_ERROR "no catalogue.json in content folder ${ARG_CONTENT}")
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${catalogue}")
    file(READ "${catalogue}" json)
    _packs_record_value(accent "${json}" ButtonColor)
    _packs_record_value(title "${json}" TitleColor)
    foreach(colour IN ITEMS accent title)
        if(NOT ${colour} MATCHES "^#[0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f]$")
            # the app skips a colour it cannot parse; the pictures fall back to the stock theme
            message(STATUS "${ARG_TARGET}: theme colour \"${${colour}}\" is not #RRGGBB; pictures use the default")
            set(${colour} "")
        endif()
    endforeach()
    set(theme_args "")
    if(accent)
        list(APPEND theme_args --accent "${accent}")
    endif()
    if(title)
        list(APPEND theme_args --title "${title}")
    endif()

    set(out "${ARG_OUTPUT}")
    set(outputs "")
    foreach(folder addon1 addon2 addon3 addon4 furn)
        if(IS_DIRECTORY "${ARG_CONTENT}/packs/${folder}")
            _packs_check_limits("${ARG_CONTENT}/packs/${folder}")
        endif()
    endforeach()

    # The whole folder is checked from its sources first, and nothing is
    # packed from a folder with a fault.
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS LIST_DIRECTORIES false "${ARG_CONTENT}/*")
    _packs_carried_only(sources ${sources})
    set(checked "${CMAKE_BINARY_DIR}/packs/${ARG_TARGET}/checked.stamp")
    add_custom_command(OUTPUT "${checked}"
        COMMAND contentcheck "${ARG_CONTENT}" "${checked}"
        DEPENDS contentcheck ${sources}
        COMMENT "Checking the content folder of ${ARG_TARGET}" VERBATIM)
    add_custom_target(${ARG_TARGET}_checked DEPENDS "${checked}")
    # Archives: add-on N from packs/addonN under the record's FileNameN, and furn.mcpack.
    set(built "")
    set(published "")
    set(names "")
    foreach(n RANGE 1 4)
        _packs_record_value(name "${json}" "FileName${n}")
        _packs_check_name("FileName${n}" "${name}")
        _packs_archive(archive ${ARG_TARGET} "${ARG_CONTENT}/packs/addon${n}" "${name}"
                       "${theme_args}" "${checked}")
        list(APPEND built "${archive}")
        list(APPEND published "${out}/${name}")
        list(APPEND names "${name}")
    endforeach()
    _packs_archive(archive ${ARG_TARGET} "${ARG_CONTENT}/packs/furn" "furn.mcpack" "${theme_args}"
                  "${checked}")
    list(APPEND built "${archive}")
    list(APPEND published "${out}/furn.mcpack")
    list(APPEND names "furn.mcpack")
    list(LENGTH names count)
    list(REMOVE_DUPLICATES names)
    list(LENGTH names unique)
    if(NOT count EQUAL unique)
        message(FATAL_ERROR "catalogue.json: two archives share one file name: ${names}")
    endif()
    # Checked together, so a UUID declared by two archives is caught; only
    # archives that pass reach the packaged folder.
    add_custom_command(OUTPUT ${published}
        COMMAND packcheck ${built}
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${out}"
        COMMAND "${CMAKE_COMMAND}" -E copy ${built} "${out}"
        DEPENDS packcheck ${built}
        COMMENT "Checking and publishing the archives of ${ARG_TARGET}" VERBATIM)
    list(APPEND outputs ${published})
    set_property(GLOBAL PROPERTY ${ARG_TARGET}_archives ${published})

    # Skins: the record's Skin1..6, a ready picture pictures/skins/NAME (under
    # exactly the record's name) or drawn from pictures/skins/skinN.json; a
    # name that is only an extension (".png") names no shipped file.
    set(skins "[]")
    set(pictures "[]")
    foreach(n RANGE 1 6)
        _packs_record_value(name "${json}" "Skin${n}")
        if(name MATCHES "^\\.[A-Za-z0-9]*$" OR name STREQUAL "")
            continue()
        endif()
        _packs_check_name("Skin${n}" "${name}")
        set(recipe "${ARG_CONTENT}/pictures/skins/skin${n}.json")
        set(ready "${ARG_CONTENT}/pictures/skins/${name}")
        if(EXISTS "${ready}" AND NOT EXISTS "${recipe}")
            add_custom_command(OUTPUT "${out}/${name}"
                COMMAND "${CMAKE_COMMAND}" -E make_directory "${out}"
                COMMAND "${CMAKE_COMMAND}" -E copy "${ready}" "${out}/${name}"
                DEPENDS "${ready}" "${checked}"
                COMMENT "Copying skin ${n}" VERBATIM)
        elseif(EXISTS "${recipe}" AND NOT EXISTS "${ready}")
            add_custom_command(OUTPUT "${out}/${name}"
                COMMAND "${CMAKE_COMMAND}" -E make_directory "${out}"
                COMMAND picgen ${theme_args} "${recipe}" "${out}/${name}"
                DEPENDS picgen "${recipe}" "${checked}"
                COMMENT "Drawing skin ${n}" VERBATIM)
        else()
            # neither or both: the check says which
            add_custom_command(OUTPUT "${out}/${name}" COMMAND "${CMAKE_COMMAND}" -E false
                DEPENDS "${checked}" VERBATIM)
        endif()
        set(preview "${out}/pictures/skin${n}_preview.png")
        add_custom_command(OUTPUT "${preview}"
            COMMAND "${CMAKE_COMMAND}" -E make_directory "${out}/pictures"
            COMMAND picgen ${theme_args} --preview "${out}/${name}" "${preview}"
            DEPENDS picgen "${out}/${name}"
            COMMENT "Drawing the preview of skin ${n}" VERBATIM)
        list(APPEND outputs "${out}/${name}" "${preview}")
        string(JSON len LENGTH "${skins}")
        _packs_json_string(quoted "${name}")
        string(JSON skins SET "${skins}" ${len} "${quoted}")
        string(JSON len LENGTH "${pictures}")
        string(JSON pictures SET "${pictures}" ${len}
               "{\"name\": \"skin${n}_preview.png\", \"kind\": \"skin_preview\"}")
    endforeach()

    # Interface pictures: pictures/ui/NAME.json -> pictures/NAME.png
    file(GLOB recipes CONFIGURE_DEPENDS "${ARG_CONTENT}/pictures/ui/*.json")
    _packs_carried_only(recipes ${recipes})
    list(SORT recipes)
    foreach(recipe IN LISTS recipes)
        get_filename_component(stem "${recipe}" NAME_WE)
        file(READ "${recipe}" recipe_json)
        string(JSON kind ERROR_VARIABLE err GET "${recipe_json}" kind)
        if(err)
            message(FATAL_ERROR "${recipe}: ${err}")
        endif()
        set(png "${out}/pictures/${stem}.png")
        add_custom_command(OUTPUT "${png}"
            COMMAND "${CMAKE_COMMAND}" -E make_directory "${out}/pictures"
            COMMAND picgen ${theme_args} "${recipe}" "${png}"
            DEPENDS picgen "${recipe}"
            COMMENT "Drawing ${stem}.png" VERBATIM)
        list(APPEND outputs "${png}")
        string(JSON len LENGTH "${pictures}")
        string(JSON pictures SET "${pictures}" ${len}
               "{\"name\": \"${stem}.png\", \"kind\": \"${kind}\"}")
    endforeach()

    # Ready-made interface pictures: pictures/ui/NAME.png is shipped as it is,
    # so a reskinner can use artwork of their own instead of a recipe.
    file(GLOB ready CONFIGURE_DEPENDS "${ARG_CONTENT}/pictures/ui/*.png")
    _packs_carried_only(ready ${ready})
    list(SORT ready)
    foreach(src IN LISTS ready)
        get_filename_component(stem "${src}" NAME_WE)
        if(EXISTS "${ARG_CONTENT}/pictures/ui/${stem}.json")
            message(FATAL_ERROR "${src}: pictures/ui/${stem}.json draws a picture of the same name")
        endif()
        set(png "${out}/pictures/${stem}.png")
        add_custom_command(OUTPUT "${png}"
            COMMAND "${CMAKE_COMMAND}" -E make_directory "${out}/pictures"
            COMMAND "${CMAKE_COMMAND}" -E copy "${src}" "${png}"
            DEPENDS "${src}"
            COMMENT "Copying ${stem}.png" VERBATIM)
        list(APPEND outputs "${png}")
        string(JSON len LENGTH "${pictures}")
        string(JSON pictures SET "${pictures}" ${len}
               "{\"name\": \"${stem}.png\", \"kind\": \"ready\"}")
    endforeach()

    set(archives "[]")
    foreach(name IN LISTS names)
        string(JSON len LENGTH "${archives}")
        _packs_json_string(quoted "${name}")
        string(JSON archives SET "${archives}" ${len} "${quoted}")
    endforeach()
    # What the content tests read: where the files are and which there must be.
    set(manifest "{}")
    _packs_json_string(quoted "${out}")
    string(JSON manifest SET "${manifest}" packaged "${quoted}")
    string(JSON manifest SET "${manifest}" archives "${archives}")
    string(JSON manifest SET "${manifest}" skins "${skins}")
    string(JSON manifest SET "${manifest}" pictures "${pictures}")
    file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/packs/${ARG_TARGET}/manifest.json"
         CONTENT "${manifest}\n")

    add_custom_target(${ARG_TARGET} ALL DEPENDS ${outputs})
    # Nothing of the folder is copied or drawn before the check has passed:
    # a link out of a pack or a name the build cannot carry is named by the
    # check, not met half way through copying.
    add_dependencies(${ARG_TARGET} ${ARG_TARGET}_checked)
endfunction()

catalogue_packs(TARGET packs CONTENT "${CATALOGUE_CONTENT_DIR}" OUTPUT "${CMAKE_BINARY_DIR}/packaged")
