# The phone's Java bridge over JNI (src/host/android) and the Java classes of our
# own, which tests/CMakeLists.txt tests in a real JVM. Nothing here needs Android:
# the Android classes the Java sources use are test doubles under
# tests/host/android/java. Optional where no JDK is found (scripts/setup.sh
# installs one, so CI always builds it).
find_package(Java 11 COMPONENTS Development)
# A cross build compiles the classes with the build machine's javac and links
# the target's JVM, from the JDK its toolchain file names.
if(CMAKE_CROSSCOMPILING AND Java_Development_FOUND)
    if(NOT CATALOGUE_TARGET_JAVA_HOME)
        message(WARNING "No JDK for ${CMAKE_SYSTEM_PROCESSOR} (the toolchain file sets "
                        "CATALOGUE_TARGET_JAVA_HOME): building without the JNI bridge")
        return()
    endif()
    set(JAVA_HOME "${CATALOGUE_TARGET_JAVA_HOME}")
endif()
# Debian has no default-java link without default-jdk: the JDK is the one
# javac belongs to.
if(Java_Development_FOUND AND NOT JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME})
    get_filename_component(javac_real "${Java_JAVAC_EXECUTABLE}" REALPATH)
    get_filename_component(JAVA_HOME "${javac_real}/../.." ABSOLUTE)
endif()
find_package(JNI COMPONENTS JVM)
if(NOT Java_Development_FOUND OR NOT JNI_FOUND)
    message(WARNING "No JDK with jni.h and javac (scripts/setup.sh installs openjdk-17-jdk-headless): "
                    "building without the JNI bridge")
    return()
endif()

set(android_src "${CMAKE_SOURCE_DIR}/src/host/android")
add_library(host_android STATIC "${android_src}/jni_java.cpp" "${android_src}/utf16.cpp")
target_include_directories(host_android PUBLIC "${CMAKE_SOURCE_DIR}/src")
target_include_directories(host_android SYSTEM PUBLIC ${JNI_INCLUDE_DIRS})
target_link_libraries(host_android PUBLIC platform PRIVATE catalogue_warnings)

# The content opener's package is a build setting: its source is written out
# with the configured package (the simple name is fixed).
if(NOT CATALOGUE_CONTENT_OPENER_CLASS MATCHES "^([A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)*)\\.ContentOpener$")
    message(FATAL_ERROR "CATALOGUE_CONTENT_OPENER_CLASS must name a class ContentOpener in a package, "
                        "not \"${CATALOGUE_CONTENT_OPENER_CLASS}\"")
endif()
set(opener_package "${CMAKE_MATCH_1}")
set(java_out "${CMAKE_BINARY_DIR}/java")
function(catalogue_java_opener source destination)
    file(READ "${source}" text)
    string(REGEX REPLACE "package [A-Za-z0-9_.]+;" "package ${opener_package};" text "${text}")
    file(CONFIGURE OUTPUT "${destination}" CONTENT "${text}" @ONLY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${source}")
endfunction()
catalogue_java_opener("${android_src}/java/com/brindlemoor/velun/plugins/ContentOpener.java"
                      "${java_out}/src/ContentOpener.java")

set(java_tests "${CMAKE_SOURCE_DIR}/tests/host/android")
# javac's own JVM with the quick compiler and one collector thread: a third
# less CPU for sources this small, where the optimising compiler never pays.
set(javac_flags --release 11 -Xlint:all -Werror -encoding UTF-8
    -J-XX:TieredStopAtLevel=1 -J-XX:+UseSerialGC)
file(GLOB_RECURSE java_doubles CONFIGURE_DEPENDS "${java_tests}/java/*.java")
set(java_sources "${android_src}/java/org/catalogue/engine/Player.java"
                 "${java_out}/src/ContentOpener.java" ${java_doubles})

# Our classes with the doubles they compile against; the doubles stay out of
# the phone build, where the real classes take their place.
add_custom_command(
    OUTPUT "${java_out}/classes.stamp"
    COMMAND ${CMAKE_COMMAND} -E rm -rf "${java_out}/classes"
    COMMAND ${Java_JAVAC_EXECUTABLE} ${javac_flags} -d "${java_out}/classes" ${java_sources}
    COMMAND ${CMAKE_COMMAND} -E touch "${java_out}/classes.stamp"
    DEPENDS ${java_sources}
    COMMENT "Compiling the Java classes and their Android test doubles")
# The loader of each test case sits alone on the JVM's class path, so that
# everything else is loaded through it.
add_custom_command(
    OUTPUT "${java_out}/loader/org/catalogue/test/CaseLoader.class"
    COMMAND ${Java_JAVAC_EXECUTABLE} ${javac_flags} -d "${java_out}/loader"
            "${java_tests}/loader/org/catalogue/test/CaseLoader.java"
    DEPENDS "${java_tests}/loader/org/catalogue/test/CaseLoader.java"
    COMMENT "Compiling the test cases' class loader")

# Variants that each lack one class member, for the failure cases: they are
# put before the classes on a case's class path.
set(variant_stamps "")
function(catalogue_java_variant name)
    set(dir "${java_out}/variants/${name}")
    add_custom_command(
        OUTPUT "${dir}.stamp"
        COMMAND ${CMAKE_COMMAND} -E rm -rf "${dir}"
        COMMAND ${Java_JAVAC_EXECUTABLE} ${javac_flags} -cp "${java_out}/classes" -d "${dir}" ${ARGN}
        COMMAND ${CMAKE_COMMAND} -E touch "${dir}.stamp"
        DEPENDS ${ARGN} "${java_out}/classes.stamp"
        COMMENT "Compiling the Java test variant ${name}")
    set(variant_stamps ${variant_stamps} "${dir}.stamp" PARENT_SCOPE)
endfunction()

# The variants are written at configure time, so an edit to Intent.java
# configures again.
set(intent_java "${java_tests}/java/android/content/Intent.java")
file(READ "${intent_java}" intent_text)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${intent_java}")
foreach(member ACTION_SEND EXTRA_TEXT init setAction setType putExtra createChooser)
    set(marker "${member}")
    if(member STREQUAL "init")
        set(marker "<init>")
    endif()
    string(REGEX REPLACE "[^\n]*// drop:${marker}\n" "" text "${intent_text}")
    file(CONFIGURE OUTPUT "${java_out}/src/intent-without-${member}/Intent.java" CONTENT "${text}" @ONLY)
    catalogue_java_variant("intent-without-${member}"
                           "${java_out}/src/intent-without-${member}/Intent.java")
endforeach()
catalogue_java_variant(player-without-field
    "${java_tests}/variants/player-without-field/org/catalogue/engine/Player.java")
catalogue_java_opener("${java_tests}/variants/opener-without-method/ContentOpener.java"
                      "${java_out}/src/opener-without-method/ContentOpener.java")
catalogue_java_variant(opener-without-method
    "${java_out}/src/opener-without-method/ContentOpener.java")
add_custom_target(java_classes ALL DEPENDS "${java_out}/classes.stamp"
    "${java_out}/loader/org/catalogue/test/CaseLoader.class" ${variant_stamps})

# Every header of the bridge stands alone.
catalogue_header_check(TARGET host_android DIRS host/android)
