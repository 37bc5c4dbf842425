# Warnings are errors on every target we own.
add_library(catalogue_warnings INTERFACE)
target_compile_options(catalogue_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wconversion -Wshadow -Werror)

if(CATALOGUE_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

if(CATALOGUE_FUZZ)
    # clang 14 cannot emit coverage tables for coroutines with -fsanitize=function
    # ("Cannot represent a difference across sections"); the rest of UBSan stays.
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function
                        -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
